#include "desktop/platform/host_channel_methods.h"

#include "core/ports/host_channel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QWindow>

#include <cmath>

namespace ostrel::host_methods {

void failArgument(const QString &method, const char *name, const char *expected)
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

QWindow *programWindow(QWindow *chosen)
{
    if (chosen)
        return chosen;
    QList<QWindow *> windows;
    QList<QWindow *> quickWindows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Window)
            continue;  // menus, tooltips, the tray's helpers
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

void copyImage(const QVariantMap &arguments)
{
    const QString path = textArgument(QStringLiteral("copyImage"), arguments, "imagePath");
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw HostChannelError(
            QStringLiteral("Failed to read image %1: %2").arg(path, reader.errorString()).toStdString());
    }
    // Qt offers a QImage to other programs in the platform's image formats (image/png on X11).
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

bool startEdgeMonitor(EdgeMonitor &monitor, const QVariantMap &arguments)
{
    const QString method = QStringLiteral("startEdgeMonitor");
    EdgeMonitorSettings settings;
    settings.onRight = boolArgument(method, arguments, "onRight");
    settings.threshold = intArgument(method, arguments, "threshold", settings.threshold, 1);
    settings.dwellMs = intArgument(method, arguments, "dwellMs", settings.dwellMs, 0);
    settings.cooldownMs = intArgument(method, arguments, "cooldownMs", settings.cooldownMs, 0);
    if (!QGuiApplication::primaryScreen()) {
        monitor.stop();
        return false;
    }
    monitor.start(settings);
    return true;
}

}  // namespace ostrel::host_methods
