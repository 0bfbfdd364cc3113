#include "desktop/platform/win32/win32_host_channel.h"

#include "desktop/platform/host_channel_factory.h"
#include "desktop/platform/linux/edge_monitor.h"
#include "desktop/platform/win32/host_services.h"
#include "desktop/platform/win32/window_frame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QWindow>

#include <cmath>

namespace ostrel {

namespace {

[[noreturn]] void failArgument(const QString &method, const char *name, const char *expected)
{
    throw HostChannelError(QStringLiteral("%1: argument \"%2\" must be %3")
                               .arg(method, QLatin1String(name), QLatin1String(expected))
                               .toStdString());
}

double realArgument(const QString &method, const QVariantMap &arguments, const char *name)
{
    bool isNumber = false;
    const double number = arguments.value(QLatin1String(name)).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        failArgument(method, name, "a number");
    return number;
}

int intArgument(const QString &method, const QVariantMap &arguments, const char *name,
                int fallback, int minimum)
{
    const QVariant value = arguments.value(QLatin1String(name));
    if (!value.isValid() || value.isNull())
        return fallback;
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (!isNumber || number < minimum)
        failArgument(method, name, minimum > 0 ? "a positive integer" : "a non-negative integer");
    return number;
}

bool boolArgument(const QString &method, const QVariantMap &arguments, const char *name)
{
    const QVariant value = arguments.value(QLatin1String(name));
    if (value.metaType() != QMetaType::fromType<bool>())
        failArgument(method, name, "a boolean");
    return value.toBool();
}

QString textArgument(const QString &method, const QVariantMap &arguments, const char *name)
{
    const QVariant value = arguments.value(QLatin1String(name));
    if (value.metaType() != QMetaType::fromType<QString>() || value.toString().isEmpty())
        failArgument(method, name, "a non-empty text");
    return value.toString();
}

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
        const QString path = textArgument(method, arguments, "imagePath");
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            throw HostChannelError(QStringLiteral("Failed to read image %1: %2")
                                       .arg(path, reader.errorString())
                                       .toStdString());
        }
        QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
        return {};
    }
    if (method == u"isDarkTaskbar")
        return optionalBool(win32::isDarkTaskbar());
    if (method == u"startEdgeMonitor") {
        EdgeMonitorSettings settings;
        settings.onRight = boolArgument(method, arguments, "onRight");
        settings.threshold = intArgument(method, arguments, "threshold", settings.threshold, 1);
        settings.dwellMs = intArgument(method, arguments, "dwellMs", settings.dwellMs, 0);
        settings.cooldownMs = intArgument(method, arguments, "cooldownMs", settings.cooldownMs, 0);
        if (!QGuiApplication::primaryScreen()) {
            m_edgeMonitor->stop();
            return false;
        }
        m_edgeMonitor->start(settings);
        return true;
    }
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
    if (m_window)
        return m_window;
    QList<QWindow *> windows;
    QList<QWindow *> quickWindows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Window)
            continue;
        windows << window;
        if (window->inherits("QQuickWindow"))
            quickWindows << window;
    }
    if (quickWindows.size() == 1)
        return quickWindows.constFirst();
    if (windows.size() == 1)
        return windows.constFirst();
    throw HostChannelError("The program's window is not known");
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

}  // namespace ostrel
