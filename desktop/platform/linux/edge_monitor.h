#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <optional>

namespace ostrel {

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

private:
    int m_dwellMs;
    int m_cooldownMs;
    std::optional<qint64> m_restSince;  // set while the pointer stays at the edge
    bool m_restTriggered = false;       // the current rest has already triggered
    std::optional<qint64> m_lastTrigger;
};

// Polls the pointer against the primary screen's edge and emits triggered() as EdgeDwell
// decides. Qt's logical coordinates throughout, so scaled screens need no conversion.
// GUI thread only.
class EdgeMonitor : public QObject {
    Q_OBJECT
public:
    // Short enough that the dwell time is kept to within a frame or so.
    static constexpr int pollIntervalMs = 20;

    explicit EdgeMonitor(QObject *parent = nullptr);

    // (Re)starts with new settings; a running monitor forgets its rest and its last trigger.
    void start(const EdgeMonitorSettings &settings);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void triggered();

private:
    void poll();

    QTimer m_timer;
    QElapsedTimer m_clock;
    EdgeMonitorSettings m_settings;
    EdgeDwell m_dwell{0, 0};
};

}  // namespace ostrel
