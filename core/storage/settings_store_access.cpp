#include "settings_store_access.h"

#include "i18n/locale_settings.h"

namespace ostrel {

namespace {

const QString themeModeKey = QStringLiteral("theme_mode");
const QString primaryColorKey = QStringLiteral("primary_color");
const QString localeKey = QStringLiteral("locale");
const QString historyDepthKey = QStringLiteral("history_depth");
const QString historyEncryptionKey = QStringLiteral("history_encryption");
const QString autostartKey = QStringLiteral("autostart");
const QString showNotificationsKey = QStringLiteral("show_notifications");
const QString notificationSoundKey = QStringLiteral("notification_sound");
const QString preserveFormattingKey = QStringLiteral("preserve_formatting");
const QString ignoreImagesKey = QStringLiteral("ignore_images");
const QString ignoreFilesKey = QStringLiteral("ignore_files");
const QString keepOnTopKey = QStringLiteral("keep_on_top");
const QString edgeTriggerKey = QStringLiteral("edge_trigger");
const QString slideAnimationKey = QStringLiteral("slide_animation");
const QString windowSideKey = QStringLiteral("window_side");
const QString showHotkeyMainKey = QStringLiteral("show_hotkey_main");
const QString pastePreviousHotkeyKey = QStringLiteral("paste_previous_hotkey");
const QString pasteSequentialHotkeyKey = QStringLiteral("paste_sequential_hotkey");
const QString windowWidthKey = QStringLiteral("window_width");
const QString versionKey = QStringLiteral("version");

// The defaults of absent settings.
const SettingsState &defaults()
{
    static const SettingsState state;
    return state;
}

}  // namespace

ThemeMode SettingsAccess::readThemeMode() const
{
    const std::optional<QString> name = m_store->getString(themeModeKey);
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
        if (name == themeModeName(mode))
            return mode;
    return ThemeMode::system;
}

std::optional<QColor> SettingsAccess::readPrimaryColor() const
{
    const std::optional<qint64> argb = m_store->getInt(primaryColorKey);
    if (!argb)
        return std::nullopt;
    return QColor::fromRgba(QRgb(quint64(*argb) & 0xFFFFFFFFu));
}

std::optional<AppLocale> SettingsAccess::readLocale() const
{
    const std::optional<QString> tag = m_store->getString(localeKey);
    return tag ? AppLocale::fromTag(*tag) : std::nullopt;
}

qint64 SettingsAccess::readHistoryDepth() const
{
    return m_store->getInt(historyDepthKey).value_or(defaults().historyDepth);
}

bool SettingsAccess::readHistoryEncryption() const
{
    return m_store->getBool(historyEncryptionKey).value_or(defaults().historyEncryption);
}

bool SettingsAccess::readAutostart() const
{
    return m_store->getBool(autostartKey).value_or(defaults().autostart);
}

bool SettingsAccess::readShowNotifications() const
{
    return m_store->getBool(showNotificationsKey).value_or(defaults().showNotifications);
}

bool SettingsAccess::readNotificationSound() const
{
    return m_store->getBool(notificationSoundKey).value_or(defaults().notificationSound);
}

bool SettingsAccess::readPreserveFormatting() const
{
    return m_store->getBool(preserveFormattingKey).value_or(defaults().preserveFormatting);
}

bool SettingsAccess::readIgnoreImages() const
{
    return m_store->getBool(ignoreImagesKey).value_or(defaults().ignoreImages);
}

bool SettingsAccess::readIgnoreFiles() const
{
    return m_store->getBool(ignoreFilesKey).value_or(defaults().ignoreFiles);
}

bool SettingsAccess::readKeepOnTop() const
{
    return m_store->getBool(keepOnTopKey).value_or(defaults().keepOnTop);
}

bool SettingsAccess::readEdgeTrigger() const
{
    return m_store->getBool(edgeTriggerKey).value_or(defaults().edgeTrigger);
}

bool SettingsAccess::readSlideAnimation() const
{
    return m_store->getBool(slideAnimationKey).value_or(defaults().slideAnimation);
}

bool SettingsAccess::readWindowOnRight() const
{
    // Computed at each read, so that until the user picks a side it follows the language.
    if (const std::optional<bool> right = m_store->getBool(windowSideKey))
        return *right;
    return defaultWindowOnRight();
}

QString SettingsAccess::readShowHotkeyMain() const
{
    return m_store->getString(showHotkeyMainKey).value_or(defaults().showHotkeyMain);
}

QString SettingsAccess::readPastePreviousHotkey() const
{
    return m_store->getString(pastePreviousHotkeyKey).value_or(defaults().pastePreviousHotkey);
}

QString SettingsAccess::readPasteSequentialHotkey() const
{
    return m_store->getString(pasteSequentialHotkeyKey).value_or(defaults().pasteSequentialHotkey);
}

std::optional<double> SettingsAccess::readWindowWidth() const
{
    return m_store->getDouble(windowWidthKey);
}

QCoro::Task<void> SettingsAccess::saveThemeMode(ThemeMode mode)
{
    return m_store->setString(themeModeKey, themeModeName(mode));
}

QCoro::Task<void> SettingsAccess::savePrimaryColor(std::optional<QColor> color)
{
    if (!color)
        return m_store->remove(primaryColorKey);
    return m_store->setInt(primaryColorKey, qint64(color->rgba()));
}

QCoro::Task<void> SettingsAccess::saveLocale(std::optional<AppLocale> locale)
{
    if (!locale)
        return m_store->remove(localeKey);
    return m_store->setString(localeKey, locale->tag());
}

QCoro::Task<void> SettingsAccess::saveHistoryDepth(qint64 depth)
{
    return m_store->setInt(historyDepthKey, depth);
}

QCoro::Task<void> SettingsAccess::saveHistoryEncryption(bool value)
{
    return m_store->setBool(historyEncryptionKey, value);
}

QCoro::Task<void> SettingsAccess::saveAutostart(bool value)
{
    return m_store->setBool(autostartKey, value);
}

QCoro::Task<void> SettingsAccess::saveShowNotifications(bool value)
{
    return m_store->setBool(showNotificationsKey, value);
}

QCoro::Task<void> SettingsAccess::saveNotificationSound(bool value)
{
    return m_store->setBool(notificationSoundKey, value);
}

QCoro::Task<void> SettingsAccess::savePreserveFormatting(bool value)
{
    return m_store->setBool(preserveFormattingKey, value);
}

QCoro::Task<void> SettingsAccess::saveIgnoreImages(bool value)
{
    return m_store->setBool(ignoreImagesKey, value);
}

QCoro::Task<void> SettingsAccess::saveIgnoreFiles(bool value)
{
    return m_store->setBool(ignoreFilesKey, value);
}

QCoro::Task<void> SettingsAccess::saveKeepOnTop(bool value)
{
    return m_store->setBool(keepOnTopKey, value);
}

QCoro::Task<void> SettingsAccess::saveEdgeTrigger(bool value)
{
    return m_store->setBool(edgeTriggerKey, value);
}

QCoro::Task<void> SettingsAccess::saveSlideAnimation(bool value)
{
    return m_store->setBool(slideAnimationKey, value);
}

QCoro::Task<void> SettingsAccess::saveWindowOnRight(bool value)
{
    return m_store->setBool(windowSideKey, value);
}

QCoro::Task<void> SettingsAccess::saveShowHotkeyMain(QString json)
{
    return m_store->setString(showHotkeyMainKey, std::move(json));
}

QCoro::Task<void> SettingsAccess::savePastePreviousHotkey(QString json)
{
    return m_store->setString(pastePreviousHotkeyKey, std::move(json));
}

QCoro::Task<void> SettingsAccess::savePasteSequentialHotkey(QString json)
{
    return m_store->setString(pasteSequentialHotkeyKey, std::move(json));
}

QCoro::Task<void> SettingsAccess::saveWindowWidth(double width)
{
    return m_store->setDouble(windowWidthKey, width);
}

QCoro::Task<void> applyStoredLanguage(const SettingsStore &store)
{
    // A value of another type holds no text either.
    std::optional<QString> tag;
    try {
        tag = store.getString(localeKey);
    } catch (const SettingsTypeError &) {
    }
    if (tag)
        co_await applyLocaleTag(*tag);
    else
        co_await followDeviceLocale();
}

QCoro::Task<void> writeMissingDefaults(SettingsStore &store)
{
    if (!store.contains(versionKey))
        co_await store.setInt(versionKey, 1);
    if (!store.contains(historyEncryptionKey))
        co_await store.setBool(historyEncryptionKey, true);
    if (!store.contains(showHotkeyMainKey))
        co_await store.setString(showHotkeyMainKey, defaultShowHotkeyJson);
    if (!store.contains(pastePreviousHotkeyKey))
        co_await store.setString(pastePreviousHotkeyKey, defaultPastePreviousHotkeyJson);
    if (!store.contains(pasteSequentialHotkeyKey))
        co_await store.setString(pasteSequentialHotkeyKey, defaultPasteSequentialHotkeyJson);
}

QCoro::Task<std::unique_ptr<SettingsStore>> openSettings(QString supportFolder)
{
    std::unique_ptr<SettingsStore> store =
        openSettingsStoreWithRecovery(settingsFilePath(supportFolder));
    co_await applyStoredLanguage(*store);
    co_await writeMissingDefaults(*store);
    co_return std::move(store);
}

}  // namespace ostrel
