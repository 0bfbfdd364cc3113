#pragma once

#include <QObject>
#include <QRect>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <optional>
#include <vector>

class QSocketNotifier;

namespace ostrel {

// A pointer barrier (XFixes 5) along the left or right edge of one monitor, on a connection of
// its own, with its hit events (XInput 2.3) read on the GUI thread. The program then wakes only
// when the pointer presses against the edge, never while the desktop is idle.
//
// The barrier holds the pointer at the edge while it is pushed there. Where another monitor
// lies beyond the edge, pushing on by releasePush pixels after reaching it lets it through (the
// pointer crosses on), so that a rest at the edge still counts as being there.
// Barriers only stop relative motion (mice, touchpads); pointers that place the pointer where
// they point (tablets, touch screens, a virtual machine's pointer, and the XTest pointer through
// which remote desktops and input sharing move it) pass them unseen, so the raw motion of those
// devices alone is watched instead (movedAbsolutely), following devices as they come and go.
//
// GUI thread only.
class X11EdgeBarrier : public QObject {
    Q_OBJECT
public:
    // Fails with std::runtime_error, saying why, when there is no X server or it lacks XFixes 5
    // or XInput 2.3.
    explicit X11EdgeBarrier(QObject *parent = nullptr);
    ~X11EdgeBarrier() override;
    X11EdgeBarrier(const X11EdgeBarrier &) = delete;
    X11EdgeBarrier &operator=(const X11EdgeBarrier &) = delete;

    // Puts the barrier along the right or left edge of the monitor whose top-left corner is
    // nativeOrigin (server pixels), replacing the one before. Fails with std::runtime_error
    // when the server refuses it or there is no such monitor.
    void place(QPoint nativeOrigin, bool onRight);
    void remove();
    bool isPlaced() const { return m_barrier != 0; }
    // Whether a monitor lies beyond the barrier, so that pushes through it are let go.
    bool hasMonitorBeyond() const { return m_monitorBeyond; }

    static constexpr int releasePush = 24;

signals:
    // The pointer is pressed against the barrier (once per motion that it stops).
    void pushed();
    // The pointer moved away from the barrier, or through it.
    void left();
    // A pointer that the barrier cannot hold moved (anywhere): where it is must be asked.
    void movedAbsolutely();

private:
    void readEvents(bool queuedOnly);
    void handle(const xcb_generic_event_t *event);
    void selectEvents();
    bool isXTestDevice(xcb_input_device_id_t device);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    uint8_t m_inputOpcode = 0;
    xcb_atom_t m_xtestAtom = XCB_ATOM_NONE;
    std::vector<xcb_input_device_id_t> m_absoluteDevices;
    uint32_t m_barrier = 0;
    bool m_monitorBeyond = false;
    // The push of the current hit sequence (one event id while the pointer stays held).
    uint32_t m_eventId = 0;
    double m_push = 0;
    bool m_released = false;
    QSocketNotifier *m_notifier = nullptr;
};

}  // namespace ostrel
