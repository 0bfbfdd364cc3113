#include "settings_state.h"

#include <QHashFunctions>

#include <cmath>

namespace ostrel {

namespace {

// The text form of one value, as toString shows it.
QString settingText(ThemeMode mode)
{
    return QStringLiteral("ThemeMode.") + themeModeName(mode);
}

QString settingText(const std::optional<QColor> &color)
{
    return color ? QStringLiteral("Color(0x%1)").arg(color->rgba(), 8, 16, QLatin1Char('0'))
                 : QStringLiteral("null");
}

QString settingText(const std::optional<AppLocale> &locale)
{
    return locale ? locale->toString() : QStringLiteral("null");
}

QString settingText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString settingText(qint64 value)
{
    return QString::number(value);
}

QString settingText(const QString &value)
{
    return value;
}

// What qHash combines for one value; none hashes apart from every colour and every locale.
int hashed(ThemeMode mode)
{
    return int(mode);
}

qint64 hashed(const std::optional<QColor> &color)
{
    return color ? qint64(color->rgba()) : qint64(-1);
}

int hashed(const std::optional<AppLocale> &locale)
{
    return locale ? locale->index() : -1;
}

template <typename T>
const T &hashed(const T &value)
{
    return value;
}

}  // namespace

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
    }
    return QStringLiteral("system");
}

SettingsState SettingsState::copyWith(const Changes &changes) const
{
    SettingsState next = *this;
    forEachSetting([&](const auto &setting) {
        if (const auto &change = changes.*setting.change)
            next.*setting.field = *change;
    });
    return next;
}

QString SettingsState::toString() const
{
    QStringList fields;
    forEachSetting([&](const auto &setting) {
        fields << setting.name.toString() + QStringLiteral(": ")
                      + settingText(this->*setting.field);
    });
    return QStringLiteral("SettingsState(") + fields.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

QVariantMap SettingsState::toMap() const
{
    QVariantMap map;
    forEachSetting([&](const auto &setting) {
        map.insert(setting.name.toString(), settingVariant(this->*setting.field));
    });
    return map;
}

size_t qHash(const SettingsState &state, size_t seed)
{
    QtPrivate::QHashCombine combine;
    forEachSetting(
        [&](const auto &setting) { seed = combine(seed, hashed(state.*setting.field)); });
    return seed;
}

QVariant settingValue(const SettingsState &state, QStringView name)
{
    QVariant value;
    forEachSetting([&](const auto &setting) {
        if (setting.name == name)
            value = settingVariant(state.*setting.field);
    });
    return value;
}

QVariant settingValueAt(const SettingsState &state, std::size_t index)
{
    QVariant value;
    std::size_t at = 0;
    forEachSetting([&](const auto &setting) {
        if (at++ == index)
            value = settingVariant(state.*setting.field);
    });
    return value;
}

QStringView settingNameAt(std::size_t index)
{
    QStringView name;
    std::size_t at = 0;
    forEachSetting([&](const auto &setting) {
        if (at++ == index)
            name = setting.name;
    });
    return name;
}

std::optional<QColor> keptSettingValue(std::optional<QColor> value)
{
    if (value)
        value = QColor::fromRgba(value->rgba());
    return value;
}

QVariant settingVariant(ThemeMode value)
{
    return themeModeName(value);
}

QVariant settingVariant(const std::optional<QColor> &value)
{
    return value ? QVariant(qint64(value->rgba())) : QVariant();
}

QVariant settingVariant(const std::optional<AppLocale> &value)
{
    return value ? QVariant(value->tag()) : QVariant();
}

QVariant settingVariant(bool value)
{
    return value;
}

QVariant settingVariant(qint64 value)
{
    return value;
}

QVariant settingVariant(const QString &value)
{
    return value;
}

std::optional<ThemeMode> fromSettingVariant(const QVariant &v, std::type_identity<ThemeMode>)
{
    if (v.typeId() == QMetaType::QString)
        for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
            if (v.toString() == themeModeName(mode))
                return mode;
    return std::nullopt;
}

std::optional<std::optional<QColor>> fromSettingVariant(const QVariant &v,
                                                        std::type_identity<std::optional<QColor>>)
{
    if (v.isNull())
        return std::optional<QColor>();
    bool ok = false;
    const qint64 argb = v.toLongLong(&ok);
    if (!ok || argb < 0 || argb > qint64(0xFFFFFFFFu))
        return std::nullopt;
    return std::optional<QColor>(QColor::fromRgba(QRgb(argb)));
}

std::optional<std::optional<AppLocale>> fromSettingVariant(
    const QVariant &v, std::type_identity<std::optional<AppLocale>>)
{
    if (v.isNull())
        return std::optional<AppLocale>();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    if (const std::optional<AppLocale> locale = AppLocale::fromTag(v.toString()))
        return std::optional<std::optional<AppLocale>>(std::in_place, locale);
    return std::nullopt;
}

std::optional<bool> fromSettingVariant(const QVariant &v, std::type_identity<bool>)
{
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> fromSettingVariant(const QVariant &v, std::type_identity<qint64>)
{
    // Whole numbers only: no text, no truth value, no fraction.
    if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QString)
        return std::nullopt;
    if (v.typeId() == QMetaType::Double
        && (std::trunc(v.toDouble()) != v.toDouble() || std::abs(v.toDouble()) > 9.0e18))
        return std::nullopt;
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> fromSettingVariant(const QVariant &v, std::type_identity<QString>)
{
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

}  // namespace ostrel
