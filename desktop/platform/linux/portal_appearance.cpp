#include "desktop/platform/linux/portal_appearance.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>

#include <stdexcept>

namespace ostrel {
namespace {

constexpr int portalTimeoutMs = 1000;

// The value of one setting of the portal's appearance namespace; none when there is no portal.
QCoro::Task<std::optional<QVariant>> readPortalSetting(QString key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::optional<QVariant>{};
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    request << QStringLiteral("org.freedesktop.appearance") << key;
    const QDBusPendingCall call = bus.asyncCall(request, portalTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::optional<QVariant>{};
    // Read answers a variant inside a variant.
    QVariant value = reply.arguments().first();
    for (int depth = 0; depth < 2 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    co_return std::optional<QVariant>(value);
}

std::optional<QColor> rgbTriple(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        channels[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || channels[i] < 0 || channels[i] > 255)
            return std::nullopt;
    }
    return QColor(channels[0], channels[1], channels[2]);
}

}  // namespace

std::optional<QColor> kdeAccentColor(const QString &kdeGlobals)
{
    QString section;
    std::optional<QColor> accent, selection;
    for (const QString &raw : kdeGlobals.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (section == QLatin1String("General") && key == QLatin1String("AccentColor"))
            accent = rgbTriple(value);
        else if (section == QLatin1String("Colors:Selection")
                 && key == QLatin1String("BackgroundNormal"))
            selection = rgbTriple(value);
    }
    return accent ? accent : selection;
}

PortalAppearance::PortalAppearance(QString kdeGlobalsPath)
    : m_kdeGlobalsPath(std::move(kdeGlobalsPath))
{
}

QCoro::Task<std::optional<QColor>> PortalAppearance::dynamicPalettePrimary80()
{
    // Linux desktops publish an accent colour, not a derived palette.
    co_return std::optional<QColor>{};
}

QCoro::Task<std::optional<QColor>> PortalAppearance::dynamicAccentColor()
{
    const std::optional<QVariant> value = co_await readPortalSetting(QStringLiteral("accent-color"));
    if (!value || !value->canConvert<QDBusArgument>())
        co_return std::optional<QColor>{};
    // (ddd): red, green and blue in 0..1; anything outside means "not set".
    const QDBusArgument argument = value->value<QDBusArgument>();
    double rgb[3] = {-1, -1, -1};
    argument.beginStructure();
    argument >> rgb[0] >> rgb[1] >> rgb[2];
    argument.endStructure();
    for (double c : rgb) {
        if (!(c >= 0.0 && c <= 1.0))
            co_return std::optional<QColor>{};
    }
    co_return std::optional<QColor>(QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2])));
}

QCoro::Task<std::optional<QColor>> PortalAppearance::systemThemeAccentColor()
{
    QString path = m_kdeGlobalsPath;
    if (path.isEmpty())
        path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                      QStringLiteral("kdeglobals"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no desktop colour theme");
    co_return kdeAccentColor(QString::fromUtf8(file.readAll()));
}

QCoro::Task<std::optional<bool>> PortalAppearance::prefersDark()
{
    const std::optional<QVariant> value = co_await readPortalSetting(QStringLiteral("color-scheme"));
    if (!value)
        co_return std::optional<bool>{};
    // 0: no preference, 1: dark, 2: light.
    const uint scheme = value->toUInt();
    if (scheme == 1)
        co_return std::optional<bool>(true);
    if (scheme == 2)
        co_return std::optional<bool>(false);
    co_return std::optional<bool>{};
}

}  // namespace ostrel
