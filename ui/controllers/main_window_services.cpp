#include "ui/controllers/main_window_services.h"

#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/support/logging.h"

#include <QCoro/QCoroTimer>
#include <QQuickWindow>
#include <QTimer>

#include <exception>
#include <memory>

namespace ostrel {
namespace {

Logger &mainWindowLog() { return Logger::named(QStringLiteral("MainWindow")); }

}  // namespace

MainWindowServices::MainWindowServices(QObject *parent) : QObject(parent) {}

MainWindowServices::MainWindowServices(MainWindowPorts ports, SettingsNotifier *settings,
                                       QObject *parent)
    : QObject(parent), m_ports(std::move(ports)), m_settings(settings)
{
    if (m_settings) {
        connect(m_settings, &NotifierBase::stateChanged, this, [this, last = keepOnTop()]() mutable {
            if (keepOnTop() == last)
                return;
            last = keepOnTop();
            emit keepOnTopChanged();
        });
    }
}

MainWindowServices::~MainWindowServices()
{
    disposeMainWindow();
}

bool MainWindowServices::keepOnTop() const
{
    return m_settings ? m_settings->state().keepOnTop : m_ownKeepOnTop;
}

void MainWindowServices::setKeepOnTop(bool value)
{
    if (m_settings) {
        detach(m_settings->set<&SettingsState::keepOnTop>(value), mainWindowLog(),
               QStringLiteral("Saving keep on top failed: "));
        return;
    }
    if (m_ownKeepOnTop == value)
        return;
    m_ownKeepOnTop = value;
    emit keepOnTopChanged();
}

void MainWindowServices::initMainWindow(QQuickItem *screen)
{
    m_screen = screen;
    if (!m_listening) {
        m_listening = true;
        if (m_ports.startClipboardListener)
            m_ports.startClipboardListener();
    }
    if (!m_firstFrameScheduled && screen) {
        m_firstFrameScheduled = true;
        const auto runFirstFrameWork = [this] {
            if (m_ports.onFirstFrame)
                m_ports.onFirstFrame();
            emit firstFrameShown();
        };
        // A window kept hidden at a start at logon has no frame to wait for: the hotkeys, the
        // edge trigger, the notifications and the start task must not wait for the user to
        // find the window. Queued, so that the set-up that builds the window finishes first.
        if (m_ports.windowHiddenAtStart)
            QTimer::singleShot(0, this, runFirstFrameWork);
        else
            runAfterNextFrame(runFirstFrameWork);
    }
    if (m_ports.watchBrightness)
        m_ports.watchBrightness([this] { onBrightnessChanged(); });
}

void MainWindowServices::disposeMainWindow()
{
    if (m_ports.stopBrightnessWatch)
        m_ports.stopBrightnessWatch();
    if (m_listening) {
        m_listening = false;
        if (m_ports.stopClipboardListener)
            m_ports.stopClipboardListener();
    }
    m_screen = nullptr;
}

void MainWindowServices::runAfterNextFrame(std::function<void()> run)
{
    // A window that is never shown has no frame: the work waits for its first one (a start at
    // logon runs it when the window first slides in).
    const auto whenWindow = [this, run = std::move(run)](QQuickWindow *window) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(window, &QQuickWindow::frameSwapped, this,
                        [once, run] {
                            QObject::disconnect(*once);
                            run();
                        },
                        Qt::QueuedConnection);
        // An idle window draws no frame on its own.
        window->update();
    };
    if (!m_screen)
        return;
    if (QQuickWindow *window = m_screen->window()) {
        whenWindow(window);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_screen, &QQuickItem::windowChanged, this,
                    [once, whenWindow](QQuickWindow *window) {
                        if (!window)
                            return;
                        QObject::disconnect(*once);
                        whenWindow(window);
                    });
}

void MainWindowServices::runAfterFrame(const QJSValue &callback)
{
    runAfterNextFrame([callback]() mutable {
        if (callback.isCallable())
            callback.call();
    });
}

void MainWindowServices::hideWindow()
{
    emit hideWindowRequested();
    if (m_ports.hideWindow)
        detach(m_ports.hideWindow(), mainWindowLog(), QStringLiteral("Hiding the window failed: "));
}

void MainWindowServices::clearHistory()
{
    emit clearHistoryRequested();
    if (m_ports.clearHistory)
        detach(m_ports.clearHistory(), mainWindowLog(), QStringLiteral("Clearing failed: "));
}

void MainWindowServices::onBrightnessChanged()
{
    runAfterNextFrame([this] { reactToBrightness(); });
}

QCoro::Task<void> MainWindowServices::reactToBrightness()
{
    QPointer<MainWindowServices> self(this);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(1000);
    co_await wait;
    if (!self)
        co_return;
    try {
        if (m_ports.initTray)
            co_await m_ports.initTray();
        if (self && m_screen && m_screen->window() && m_ports.applyWindowTheme)
            co_await m_ports.applyWindowTheme();
    } catch (const std::exception &) {
        // The tray's colour and the frame's look are cosmetic; a failure leaves them as they were.
    }
    if (self)
        emit brightnessHandled();
}

}  // namespace ostrel
