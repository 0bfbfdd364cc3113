#include "edge_monitor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ostrel {

bool isAtScreenEdge(QPoint pointer, QRect screen, bool onRight, int threshold)
{
    if (!screen.contains(pointer))
        return false;
    if (onRight)
        return pointer.x() > screen.right() - threshold;
    return pointer.x() < screen.left() + threshold;
}

bool EdgeDwell::sample(bool atEdge, qint64 nowMs)
{
    if (!atEdge) {
        m_restSince.reset();
        m_restTriggered = false;
        return false;
    }
    if (!m_restSince)
        m_restSince = nowMs;
    if (m_restTriggered || nowMs - *m_restSince < m_dwellMs)
        return false;
    if (m_lastTrigger && nowMs - *m_lastTrigger < m_cooldownMs)
        return false;
    m_restTriggered = true;
    m_lastTrigger = nowMs;
    return true;
}

EdgeMonitor::EdgeMonitor(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(pollIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &EdgeMonitor::poll);
}

void EdgeMonitor::start(const EdgeMonitorSettings &settings)
{
    m_settings = settings;
    m_dwell = EdgeDwell(settings.dwellMs, settings.cooldownMs);
    m_clock.start();
    m_timer.start();
}

void EdgeMonitor::stop()
{
    m_timer.stop();
}

void EdgeMonitor::poll()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool atEdge = screen && isAtScreenEdge(QCursor::pos(), screen->geometry(),
                                                 m_settings.onRight, m_settings.threshold);
    if (m_dwell.sample(atEdge, m_clock.elapsed()))
        emit triggered();
}

}  // namespace ostrel
