#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWindow;

namespace ostrel {

// The time of a user's action that reached the program from outside X (a click on a toast,
// over D-Bus): Qt asks the window manager for the focus with the time of the last X event it
// saw, which may be older than the user's last click elsewhere, and a window manager that
// prevents focus stealing then shows the window without the focus. `advance` brings Qt's time
// forward, to the action's own time where the sender gave one, otherwise to the X server's
// current time, read from a round trip (a property change on a hidden window of our own, whose
// notice Qt takes its time from), and runs `then` once Qt has it. It never waits long: without
// an answer within a short bound `then` runs all the same. Nothing happens off the xcb platform.
//
// GUI thread only; the application object must outlive it.
class X11EventTime : public QObject, public QAbstractNativeEventFilter {
public:
    explicit X11EventTime(QObject *parent = nullptr);
    ~X11EventTime() override;

    void advance(std::optional<xcb_timestamp_t> actionTime, std::function<void()> then);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void runWaiting();

    std::unique_ptr<QWindow> m_window;  // made on first use
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_windowId = XCB_WINDOW_NONE;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    QTimer *m_bound;
    std::vector<std::function<void()>> m_waiting;
};

// The time that a startup notification id (an activation token on X11) carries at its end,
// "..._TIME<n>"; none without one.
std::optional<xcb_timestamp_t> startupIdTime(const QString &startupId);

}  // namespace ostrel
