#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <memory>
#include <optional>

namespace ostrel {

class X11EdgeBarrier;

// What the program asks the monitor to watch.
struct EdgeMonitorSettings {
    bool onRight = false;
    int threshold = 1;     // pixels from the edge that still count as at the edge, at least 1
    int dwellMs = 200;     // how long the pointer must rest there
    int cooldownMs = 800;  // the least time between two triggers
};

// Whether the pointer is within threshold pixels of the screen's left or right edge. A pointer
// beyond the screen (on a display next to it) is not at the edge.
bool isAtScreenEdge(QPoint pointer, QRect screen, bool onRight, int threshold);

// Turns samples of "at the edge or not" into triggers: one per rest at the edge, once the rest
// has lasted the dwell time and the cool-down since the last trigger has passed. A rest that is
// still going on when the cool-down ends triggers then. Times are milliseconds of one monotonic
// clock.
class EdgeDwell {
public:
    EdgeDwell(int dwellMs, int cooldownMs) : m_dwellMs(dwellMs), m_cooldownMs(cooldownMs) {}

    // True when this sample is a trigger.
    bool sample(bool atEdge, qint64 nowMs);
    // The pointer rests at the edge and that rest has not triggered yet.
    bool isWaiting() const { return m_restSince && !m_restTriggered; }

private:
    int m_dwellMs;
    int m_cooldownMs;
    std::optional<qint64> m_restSince;  // set while the pointer stays at the edge
    bool m_restTriggered = false;       // the current rest has already triggered
    std::optional<qint64> m_lastTrigger;
};

// Watches the primary screen's edge and emits triggered() as EdgeDwell decides. A pointer
// barrier along the edge (X11EdgeBarrier) tells when the pointer is pressed against it and when
// it leaves, so the program sleeps while the pointer is elsewhere; only during a rest at the
// edge does a short timer run until the dwell time has passed. A pointer the barrier cannot
// hold (a tablet, a remote desktop's) is looked at once after each of its motions. Where no
// barrier can be made (no XFixes 5 or XInput 2.3, as under some nested servers), it polls the
// pointer every pollIntervalMs instead and says so once on "EdgeTriggerHelper". The barrier follows the
// primary screen as screens come, go and change. Qt's logical coordinates for the polling,
// the server's pixels for the barrier. GUI thread only.
class EdgeMonitor : public QObject {
    Q_OBJECT
public:
    // Short enough that the dwell time is kept to within a frame or so.
    static constexpr int pollIntervalMs = 20;
    // How often a rest at the barrier is looked at until the dwell time has passed.
    static constexpr int restCheckMs = 20;

    // usePointerBarrier false: polls from the start.
    explicit EdgeMonitor(QObject *parent = nullptr, bool usePointerBarrier = true);
    ~EdgeMonitor() override;

    // (Re)starts with new settings; a running monitor forgets its rest and its last trigger.
    void start(const EdgeMonitorSettings &settings);
    void stop();
    bool isRunning() const { return m_running; }
    // Whether it polls (no barrier could be made).
    bool isPolling() const { return m_timer.isActive(); }

signals:
    void triggered();

private:
    void poll();
    bool placeBarrier();
    void onPushed();
    void onLeft();
    void onMovedAbsolutely();
    void checkRest();
    bool pointerAtEdge() const;

    QTimer m_timer;
    QTimer m_rest;  // runs only while the pointer rests at the barrier
    QElapsedTimer m_clock;
    EdgeMonitorSettings m_settings;
    EdgeDwell m_dwell{0, 0};
    bool m_running = false;
    bool m_useBarrier;
    bool m_barrierFailed = false;
    std::unique_ptr<X11EdgeBarrier> m_barrier;
};

}  // namespace ostrel
