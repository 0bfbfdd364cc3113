#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

namespace ostrel {

// Makes Qt take the X server's present time as the time of the user's latest action, for an
// action that reached the program without an X event of Qt's own (a rest at the screen edge,
// seen on another connection): the next activation request of the program's window
// (_NET_ACTIVE_WINDOW, source 1) then carries it. A window manager that keeps windows from
// stealing the focus refuses a request older than the user's last action in another program,
// and Qt otherwise sends the time of the last event it saw, which may well be older.
//
// The present time comes as ICCCM has it: an empty append to a property of the window, whose
// PropertyNotify the server stamps; Qt takes each such time as its latest. `then` runs once Qt
// has handled that event, or at once when there is no native window, or after 200 ms when the
// event does not come. `stampAt` gives Qt an action's own time instead (a click whose sender
// named its time), through a notice of that time sent to the window itself; Qt keeps the newer
// of its time and that one. GUI thread only.
class X11UserTime : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11UserTime(QObject *parent = nullptr);
    ~X11UserTime() override;

    void stampNow(QWindow *window, std::function<void()> then);
    void stampAt(QWindow *window, xcb_timestamp_t time, std::function<void()> then);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void stamp(QWindow *window, std::optional<xcb_timestamp_t> time, std::function<void()> then);
    void finish();

    xcb_atom_t m_atom = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;  // the one whose stamp is awaited
    std::vector<std::function<void()>> m_waiting;
    QTimer m_deadline;
};

// The time that a startup notification id (an activation token on X11) carries at its end,
// "..._TIME<n>"; none without one.
std::optional<xcb_timestamp_t> startupIdTime(const QString &startupId);

}  // namespace ostrel
