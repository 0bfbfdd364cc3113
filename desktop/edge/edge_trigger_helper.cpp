#include "edge_trigger_helper.h"

#include "core/ports/host_channel.h"
#include "core/ports/window_control.h"
#include "core/state/async.h"
#include "core/support/logging.h"

#include <chrono>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("EdgeTriggerHelper"));
}

qint64 steadyMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EdgeTriggerHelper::EdgeTriggerHelper(HostChannel &host, WindowControl &window, Clock clock)
    : m_host(host), m_window(window), m_clock(clock ? std::move(clock) : Clock(steadyMicroseconds))
{
}

QCoro::Task<void> EdgeTriggerHelper::updateEdgeTrigger(bool enabled, bool windowOnRight)
{
    installEdgeTriggerHandler();
    if (!enabled) {
        if (m_edgeMonitorRunning)
            co_await stopEdgeMonitorCall();
        m_edgeMonitorRunning = false;
        co_return;
    }
    // A change of side while the monitor runs is a second start, without a stop before it.
    if (!m_edgeMonitorRunning || m_edgeMonitorOnRight != windowOnRight) {
        m_edgeMonitorRunning = co_await startEdgeMonitorCall(windowOnRight);
        if (m_edgeMonitorRunning)
            m_edgeMonitorOnRight = windowOnRight;
    }
}

void EdgeTriggerHelper::installEdgeTriggerHandler()
{
    if (m_edgeHandlerInstalled)
        return;
    m_edgeHandlerInstalled = true;
    m_host.setMethodCallHandler([this](const QString &method, const QVariantMap &arguments) {
        handleEdgeTriggerCall(method, arguments);
    });
}

void EdgeTriggerHelper::handleEdgeTriggerCall(const QString &method, const QVariantMap &)
{
    if (method != u"edgeTrigger" || !m_edgeMonitorRunning || m_window.isWindowAnimating())
        return;
    const qint64 now = m_clock();
    if (m_lastEdgeTrigger && now - *m_lastEdgeTrigger < triggerGuardMicroseconds)
        return;
    m_lastEdgeTrigger = now;
    detach(m_window.showWindow(), log(), QStringLiteral("Failed to show window: "));
}

QCoro::Task<bool> EdgeTriggerHelper::startEdgeMonitorCall(bool onRight)
{
    try {
        const std::optional<bool> started = co_await m_host.startEdgeMonitor(onRight, 1, 200, 800);
        co_return started.value_or(false);
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to start edge monitor"), errorText(e));
    }
    co_return false;
}

QCoro::Task<void> EdgeTriggerHelper::stopEdgeMonitorCall()
{
    try {
        co_await m_host.stopEdgeMonitor();
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to stop edge monitor"), errorText(e));
    }
}

}  // namespace ostrel
