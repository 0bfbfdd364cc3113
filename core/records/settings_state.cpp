#include "settings_state.h"

#include <QHashFunctions>

namespace ostrel {

namespace {

template <typename T>
void take(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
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

SettingsState SettingsState::copyWith(const Changes &c) const
{
    SettingsState next = *this;
    take(next.themeMode, c.themeMode);
    take(next.primaryColor, c.primaryColor);
    take(next.locale, c.locale);
    take(next.historyDepth, c.historyDepth);
    take(next.historyEncryption, c.historyEncryption);
    take(next.autostart, c.autostart);
    take(next.showNotifications, c.showNotifications);
    take(next.notificationSound, c.notificationSound);
    take(next.preserveFormatting, c.preserveFormatting);
    take(next.ignoreImages, c.ignoreImages);
    take(next.ignoreFiles, c.ignoreFiles);
    take(next.keepOnTop, c.keepOnTop);
    take(next.edgeTrigger, c.edgeTrigger);
    take(next.slideAnimation, c.slideAnimation);
    take(next.windowOnRight, c.windowOnRight);
    take(next.showHotkeyMain, c.showHotkeyMain);
    take(next.pastePreviousHotkey, c.pastePreviousHotkey);
    take(next.pasteSequentialHotkey, c.pasteSequentialHotkey);
    return next;
}

QString SettingsState::toString() const
{
    const QString color = primaryColor
                              ? QStringLiteral("Color(0x%1)").arg(primaryColor->rgba(), 8, 16,
                                                                  QLatin1Char('0'))
                              : QStringLiteral("null");
    const QStringList fields{
        QStringLiteral("themeMode: ThemeMode.") + themeModeName(themeMode),
        QStringLiteral("primaryColor: ") + color,
        QStringLiteral("locale: ") + (locale ? locale->toString() : QStringLiteral("null")),
        QStringLiteral("historyDepth: ") + QString::number(historyDepth),
        QStringLiteral("historyEncryption: ") + boolText(historyEncryption),
        QStringLiteral("autostart: ") + boolText(autostart),
        QStringLiteral("showNotifications: ") + boolText(showNotifications),
        QStringLiteral("notificationSound: ") + boolText(notificationSound),
        QStringLiteral("preserveFormatting: ") + boolText(preserveFormatting),
        QStringLiteral("ignoreImages: ") + boolText(ignoreImages),
        QStringLiteral("ignoreFiles: ") + boolText(ignoreFiles),
        QStringLiteral("keepOnTop: ") + boolText(keepOnTop),
        QStringLiteral("edgeTrigger: ") + boolText(edgeTrigger),
        QStringLiteral("slideAnimation: ") + boolText(slideAnimation),
        QStringLiteral("windowOnRight: ") + boolText(windowOnRight),
        QStringLiteral("showHotkeyMain: ") + showHotkeyMain,
        QStringLiteral("pastePreviousHotkey: ") + pastePreviousHotkey,
        QStringLiteral("pasteSequentialHotkey: ") + pasteSequentialHotkey,
    };
    return QStringLiteral("SettingsState(") + fields.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

QVariantMap SettingsState::toMap() const
{
    return {
        {QStringLiteral("themeMode"), themeModeName(themeMode)},
        {QStringLiteral("primaryColor"),
         primaryColor ? QVariant(qint64(primaryColor->rgba())) : QVariant()},
        {QStringLiteral("locale"), locale ? QVariant(locale->tag()) : QVariant()},
        {QStringLiteral("historyDepth"), historyDepth},
        {QStringLiteral("historyEncryption"), historyEncryption},
        {QStringLiteral("autostart"), autostart},
        {QStringLiteral("showNotifications"), showNotifications},
        {QStringLiteral("notificationSound"), notificationSound},
        {QStringLiteral("preserveFormatting"), preserveFormatting},
        {QStringLiteral("ignoreImages"), ignoreImages},
        {QStringLiteral("ignoreFiles"), ignoreFiles},
        {QStringLiteral("keepOnTop"), keepOnTop},
        {QStringLiteral("edgeTrigger"), edgeTrigger},
        {QStringLiteral("slideAnimation"), slideAnimation},
        {QStringLiteral("windowOnRight"), windowOnRight},
        {QStringLiteral("showHotkeyMain"), showHotkeyMain},
        {QStringLiteral("pastePreviousHotkey"), pastePreviousHotkey},
        {QStringLiteral("pasteSequentialHotkey"), pasteSequentialHotkey},
    };
}

size_t qHash(const SettingsState &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(s.themeMode));
    seed = combine(seed, s.primaryColor ? qint64(s.primaryColor->rgba()) : qint64(-1));
    seed = combine(seed, s.locale ? s.locale->index() : -1);
    seed = combine(seed, s.historyDepth);
    for (bool flag : {s.historyEncryption, s.autostart, s.showNotifications, s.notificationSound,
                      s.preserveFormatting, s.ignoreImages, s.ignoreFiles, s.keepOnTop,
                      s.edgeTrigger, s.slideAnimation, s.windowOnRight})
        seed = combine(seed, flag);
    seed = combine(seed, s.showHotkeyMain);
    seed = combine(seed, s.pastePreviousHotkey);
    seed = combine(seed, s.pasteSequentialHotkey);
    return seed;
}

}  // namespace ostrel
