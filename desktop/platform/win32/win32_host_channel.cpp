#include "desktop/platform/win32/win32_host_channel.h"

#include "desktop/platform/host_channel_factory.h"
#include "desktop/platform/host_channel_methods.h"
#include "desktop/platform/linux/edge_monitor.h"
#include "desktop/platform/win32/host_services.h"
#include "desktop/platform/win32/window_frame.h"

#include <QWindow>

namespace ostrel {

using namespace host_methods;

namespace {

QVariant optionalBool(const std::optional<bool> &value)
{
    return value ? QVariant(*value) : QVariant();
}

HWND nativeHandle(QWindow *window)
{
    return reinterpret_cast<HWND>(window->winId());
}

}  // namespace

Win32HostChannel::Win32HostChannel(QObject *parent)
    : HostChannel(parent), m_edgeMonitor(new EdgeMonitor(this))
{
    connect(m_edgeMonitor, &EdgeMonitor::triggered, this,
            [this] { deliverIncoming(QStringLiteral("edgeTrigger")); });
}

Win32HostChannel::~Win32HostChannel() = default;

QCoro::Task<QVariant> Win32HostChannel::invokeMethod(QString method, QVariantMap arguments)
{
    // Every Win32 failure reaches the caller as the channel's error.
    try {
        co_return invoke(method, arguments);
    } catch (const HostChannelError &) {
        throw;
    } catch (const std::exception &error) {
        throw HostChannelError(method.toStdString() + ": " + error.what());
    }
}

QVariant Win32HostChannel::invoke(const QString &method, const QVariantMap &arguments)
{
    if (method == u"showActivate") {
        QWindow *window = programWindow();
        window->show();
        win32::showAndActivate(nativeHandle(window));
        return {};
    }
    if (method == u"getDwmBounds") {
        QWindow *window = programWindow();
        if (!window->handle())
            return qint64{0};  // no native window yet, so no frame
        return qint64{win32::frameMarginsOf(nativeHandle(window))};
    }
    if (method == u"moveWindowNA") {
        const double x = realArgument(method, arguments, "x");
        const double y = realArgument(method, arguments, "y");
        const double scale = realArgument(method, arguments, "scaleFactor");
        win32::moveWindowNoActivate(nativeHandle(programWindow()),
                                    win32::physicalPosition(x, y, scale));
        return {};
    }
    if (method == u"copyImage") {
        host_methods::copyImage(arguments);
        return {};
    }
    if (method == u"isDarkTaskbar")
        return optionalBool(win32::isDarkTaskbar());
    if (method == u"startEdgeMonitor")
        return host_methods::startEdgeMonitor(*m_edgeMonitor, arguments);
    if (method == u"stopEdgeMonitor") {
        m_edgeMonitor->stop();
        return {};
    }
    if (method == u"simulatePaste") {
        win32::sendPasteKeystroke();
        return {};
    }
    if (method == u"isHighContrast")
        return win32::isHighContrast();
    if (method == u"setDmwBorderColor") {
        bool isNumber = false;
        const uint rgb = arguments.value(QStringLiteral("color")).toUInt(&isNumber);
        if (!isNumber)
            failArgument(method, "color", "an integer 0xRRGGBB");
        win32::setBorderColor(nativeHandle(programWindow()), rgb);
        return {};
    }
    if (method == u"isNotificationsEnabled") {
        const QString id = textArgument(method, arguments, "appUserModelId");
        return win32::notificationsEnabledFor(id.toStdWString());
    }
    if (method == u"getFrontAppName") {
        const std::optional<std::wstring> name = win32::frontApplicationName();
        return name ? QVariant(QString::fromStdWString(*name)) : QVariant();
    }
    throw HostChannelError("No implementation found for method " + method.toStdString());
}

QWindow *Win32HostChannel::programWindow() const
{
    return host_methods::programWindow(m_window);
}

std::unique_ptr<HostChannel> createHostChannel(QObject *parent)
{
    return std::make_unique<Win32HostChannel>(parent);
}

void setHostChannelWindow(HostChannel &channel, QWindow *window)
{
    if (auto *win32 = qobject_cast<Win32HostChannel *>(&channel))
        win32->setWindow(window);
}

void setHostChannelClipboard(HostChannel &, ClipboardAccess &)
{
    // The Windows clipboard reaches every program: the toolkit's write is all it needs.
}

}  // namespace ostrel
