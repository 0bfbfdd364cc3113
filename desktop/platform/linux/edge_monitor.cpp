#include "edge_monitor.h"

#include "core/support/logging.h"
#include "desktop/platform/linux/x11_edge_barrier.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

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

EdgeMonitor::EdgeMonitor(QObject *parent, bool usePointerBarrier)
    : QObject(parent), m_useBarrier(usePointerBarrier)
{
    m_timer.setInterval(pollIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &EdgeMonitor::poll);
    m_rest.setInterval(restCheckMs);
    m_rest.setTimerType(Qt::PreciseTimer);
    connect(&m_rest, &QTimer::timeout, this, &EdgeMonitor::checkRest);

    // The barrier follows the primary screen.
    const auto replace = [this] {
        if (m_running && m_barrier && !placeBarrier())
            m_timer.start();
    };
    if (qGuiApp) {
        const auto watch = [this, replace](QScreen *screen) {
            connect(screen, &QScreen::geometryChanged, this, replace);
        };
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [watch, replace](QScreen *screen) {
            watch(screen);
            replace();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, replace);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, replace);
    }
}

EdgeMonitor::~EdgeMonitor() = default;

bool EdgeMonitor::placeBarrier()
{
    if (!m_useBarrier || m_barrierFailed)
        return false;
    try {
        if (!m_barrier) {
            m_barrier = std::make_unique<X11EdgeBarrier>();
            connect(m_barrier.get(), &X11EdgeBarrier::pushed, this, &EdgeMonitor::onPushed);
            connect(m_barrier.get(), &X11EdgeBarrier::left, this, &EdgeMonitor::onLeft);
            connect(m_barrier.get(), &X11EdgeBarrier::movedAbsolutely, this,
                    &EdgeMonitor::onMovedAbsolutely);
        }
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            throw std::runtime_error("no primary screen");
        // Qt keeps a screen's corner in the server's pixels.
        m_barrier->place(screen->geometry().topLeft(), m_settings.onRight);
        return true;
    } catch (const std::exception &e) {
        m_barrierFailed = true;
        m_barrier.reset();
        Logger::named(QStringLiteral("EdgeTriggerHelper"))
            .log(LogLevel::Warning,
                 QStringLiteral("No pointer barrier at the screen edge, polling the pointer instead"),
                 errorText(e));
        return false;
    }
}

void EdgeMonitor::start(const EdgeMonitorSettings &settings)
{
    m_settings = settings;
    m_dwell = EdgeDwell(settings.dwellMs, settings.cooldownMs);
    m_clock.start();
    m_rest.stop();
    m_running = true;
    if (placeBarrier()) {
        m_timer.stop();
        return;
    }
    m_timer.start();
}

void EdgeMonitor::stop()
{
    m_running = false;
    m_timer.stop();
    m_rest.stop();
    if (m_barrier)
        m_barrier->remove();
}

bool EdgeMonitor::pointerAtEdge() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    if (m_timer.isActive())
        return isAtScreenEdge(QCursor::pos(), screen->geometry(), m_settings.onRight, m_settings.threshold);
    // Held by the barrier at the last server pixel, which a fractional scale may round to the
    // logical pixel just beyond the screen.
    return isAtScreenEdge(QCursor::pos(), screen->geometry().adjusted(-1, 0, 1, 0), m_settings.onRight,
                          m_settings.threshold + 1);
}

void EdgeMonitor::poll()
{
    if (m_dwell.sample(pointerAtEdge(), m_clock.elapsed()))
        emit triggered();
}

void EdgeMonitor::onPushed()
{
    if (!m_running || m_timer.isActive())
        return;
    checkRest();
}

void EdgeMonitor::onMovedAbsolutely()
{
    // One look a little later stands for the whole motion (a tablet reports hundreds a second).
    if (m_running && !m_timer.isActive() && !m_rest.isActive())
        m_rest.start();
}

void EdgeMonitor::onLeft()
{
    m_rest.stop();
    m_dwell.sample(false, m_clock.elapsed());
}

void EdgeMonitor::checkRest()
{
    // An absolute pointer (a tablet) leaves the barrier without a word: ask where it is.
    const bool atEdge = pointerAtEdge();
    const bool trigger = m_dwell.sample(atEdge, m_clock.elapsed());
    if (atEdge && m_dwell.isWaiting())
        m_rest.start();
    else
        m_rest.stop();
    if (trigger)
        emit triggered();
}

}  // namespace ostrel
