#pragma once

#include "core/ports/settings_notifier_effects.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace ostrel {

class HostChannel;
class WindowControl;

// The screen-edge trigger: starts, moves and stops the host's edge monitor as the setting and
// the window's side change, and turns each trigger of the host into showWindow, at most once
// per 600 ms and never while the window slides. Logs on "EdgeTriggerHelper".
//
// GUI thread only; the host channel and the window must outlive this object.
class EdgeTriggerHelper : public EdgeTriggerControl {
public:
    // Microseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    static constexpr qint64 triggerGuardMicroseconds = 600000;

    EdgeTriggerHelper(HostChannel &host, WindowControl &window, Clock clock = {});
    EdgeTriggerHelper(const EdgeTriggerHelper &) = delete;
    EdgeTriggerHelper &operator=(const EdgeTriggerHelper &) = delete;

    QCoro::Task<void> updateEdgeTrigger(bool enabled, bool windowOnRight) override;

    // The first call makes handleEdgeTriggerCall the host's incoming handler.
    void installEdgeTriggerHandler();
    void handleEdgeTriggerCall(const QString &method, const QVariantMap &arguments);

    bool edgeMonitorRunning() const { return m_edgeMonitorRunning; }

private:
    QCoro::Task<bool> startEdgeMonitorCall(bool onRight);
    QCoro::Task<void> stopEdgeMonitorCall();

    HostChannel &m_host;
    WindowControl &m_window;
    Clock m_clock;
    bool m_edgeHandlerInstalled = false;
    bool m_edgeMonitorRunning = false;
    std::optional<bool> m_edgeMonitorOnRight;
    std::optional<qint64> m_lastEdgeTrigger;
};

}  // namespace ostrel
