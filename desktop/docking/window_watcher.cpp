#include "window_watcher.h"

#include "core/support/logging.h"
#include "desktop/docking/tray_helper.h"
#include "desktop/docking/window_placement_helper.h"

#include <QTimer>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("WindowWatcher"));
}

void logFailure(const QString &message)
{
    log().log(LogLevel::Warning, message, currentExceptionText());
}

}  // namespace

WindowWatcher::WindowWatcher(TrayHelper &tray,
                             std::function<WindowPlacementHelper &()> placementProvider,
                             std::function<void(std::function<void()>)> afterNextFrame,
                             QObject *parent)
    : QObject(parent), m_tray(tray), m_placementProvider(std::move(placementProvider))
{
    m_tray.windowManager().addListener(this);
    auto enable = [this] { enablePreventClose(); };
    if (afterNextFrame)
        afterNextFrame(enable);
    else
        QTimer::singleShot(0, this, enable);
}

WindowWatcher::~WindowWatcher()
{
    m_tray.windowManager().removeListener(this);
}

void WindowWatcher::buildWindowWatcher()
{
    if (!m_windowPlacementInstance && m_placementProvider)
        m_windowPlacementInstance = &m_placementProvider();
}

void WindowWatcher::enablePreventClose()
{
    try {
        m_tray.windowManager().setPreventClose(true);
    } catch (const std::exception &) {
        logFailure(QStringLiteral("Failed to set prevent close"));
    }
}

void WindowWatcher::onWindowEvent(const QString &eventName)
{
    dispatch(eventName);
}

QCoro::Task<void> WindowWatcher::dispatch(QString eventName)
{
    // Started without being awaited: what the handlers do not catch themselves ends here.
    try {
        co_await handleWindowEvent(eventName);
        if (eventName == u"close")
            co_await handleWindowClose();
        else if (eventName == u"blur")
            co_await handleWindowBlur();
        else if (eventName == u"focus")
            co_await handleWindowFocus();
        else if (eventName == u"resized")
            co_await handleWindowResized();
        else if (eventName == u"moved")
            co_await handleWindowMoved();
    } catch (const std::exception &) {
        logFailure(QStringLiteral("Failed to handle window event \"%1\"").arg(eventName));
    }
}

void WindowWatcher::onDisplaysChanged()
{
    [](WindowWatcher *watcher) -> QCoro::Task<void> {
        try {
            co_await watcher->handleDisplaysChanged();
        } catch (const std::exception &) {
            logFailure(QStringLiteral("Failed to dock the window on the changed displays"));
        }
    }(this);
}

QCoro::Task<void> WindowWatcher::handleDisplaysChanged()
{
    if (m_tray.isWindowAnimating() || !m_windowPlacementInstance)
        co_return;
    co_await m_windowPlacementInstance->dockWindow(false);
}

QCoro::Task<void> WindowWatcher::handleWindowEvent(QString eventName)
{
    if (eventName == u"show" && !m_tray.windowManager().isVisible())
        co_await m_tray.showWindow();
}

QCoro::Task<void> WindowWatcher::handleWindowClose()
{
    // Stored before the hide is tried; a failure to store it is not caught here.
    if (m_windowPlacementInstance)
        co_await m_windowPlacementInstance->rememberWindowWidth(getWindowSize(m_tray));
    try {
        co_await m_tray.hideWindow();
    } catch (const std::exception &) {
        logFailure(QStringLiteral("Failed to close window"));
    }
}

QCoro::Task<void> WindowWatcher::handleWindowBlur()
{
    if (m_tray.isWindowAnimating() || m_tray.settings().keepOnTop())
        co_return;
    try {
        co_await m_tray.hideWindow();
    } catch (const std::exception &) {
        logFailure(QStringLiteral("Failed to close window"));
    }
}

QCoro::Task<void> WindowWatcher::handleWindowFocus()
{
    emit rebuildRequested();
    co_return;
}

QCoro::Task<void> WindowWatcher::handleWindowResized()
{
    if (m_tray.isWindowAnimating())
        co_return;
    const QSizeF size = getWindowSize(m_tray);
    if (!m_windowPlacementInstance)
        co_return;
    co_await m_windowPlacementInstance->rememberWindowWidth(size);
    co_await m_windowPlacementInstance->dockWindow(true);
}

QCoro::Task<void> WindowWatcher::handleWindowMoved()
{
    if (m_tray.isWindowAnimating() || !m_windowPlacementInstance)
        co_return;
    co_await m_windowPlacementInstance->dockWindow(true);
}

}  // namespace ostrel
