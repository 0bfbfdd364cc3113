#include "desktop/platform/linux/portal_appearance.h"

#include "desktop/platform/linux/freedesktop_services.h"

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

// The settings portal answers within this or counts as absent: the accent is asked on the way
// to the first frame.
constexpr int portalTimeoutMs = 1000;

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

PortalAppearance::PortalAppearance(QString kdeGlobalsPath, QDBusConnection bus)
    : m_kdeGlobalsPath(std::move(kdeGlobalsPath)), m_bus(std::move(bus))
{
}

PortalAppearance::~PortalAppearance() = default;

void PortalAppearance::watchColorScheme(std::function<void()> onChange)
{
    // High contrast turns the backdrop off, so it counts as a change of the look too.
    m_watch = std::make_unique<AppearanceChangeWatch>(
        m_bus, [onChange = std::move(onChange)](const QString &key) {
            if (key == u"color-scheme" || key == u"contrast")
                onChange();
        });
}

void PortalAppearance::stopWatching() { m_watch.reset(); }

QCoro::Task<std::optional<QColor>> PortalAppearance::dynamicPalettePrimary80()
{
    // Linux desktops publish an accent colour, not a derived palette.
    co_return std::optional<QColor>{};
}

QCoro::Task<std::optional<QColor>> PortalAppearance::dynamicAccentColor()
{
    const std::optional<QVariant> value = co_await readAppearanceValue(m_bus, QStringLiteral("accent-color"), portalTimeoutMs);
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
    const std::optional<QVariant> value = co_await readAppearanceValue(m_bus, QStringLiteral("color-scheme"), portalTimeoutMs);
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
