#pragma once

#include "core/records/settings_state.h"
#include "core/storage/settings_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ostrel {

// The typed reads and saves of the settings, one pair per key, over the open settings store
// (which the persistence service owns for the run; this is a view and must not outlive it).
// Reads answer the stored value or the key's default and fail with SettingsTypeError when the
// stored value has another type; saves complete once the store has written the file.
class SettingsAccess {
public:
    explicit SettingsAccess(SettingsStore &store) : m_store(&store) {}

    SettingsStore &settings() const { return *m_store; }

    ThemeMode readThemeMode() const;            // "theme_mode": a mode's name, else system
    std::optional<QColor> readPrimaryColor() const;   // "primary_color": 32-bit ARGB
    std::optional<AppLocale> readLocale() const;      // "locale": a tag of ours, else none
    qint64 readHistoryDepth() const;
    bool readHistoryEncryption() const;
    bool readAutostart() const;
    bool readShowNotifications() const;
    bool readNotificationSound() const;
    bool readPreserveFormatting() const;
    bool readIgnoreImages() const;
    bool readIgnoreFiles() const;
    bool readKeepOnTop() const;
    bool readEdgeTrigger() const;
    bool readSlideAnimation() const;
    // "window_side"; while absent, follows the current interface language.
    bool readWindowOnRight() const;
    QString readShowHotkeyMain() const;
    QString readPastePreviousHotkey() const;
    QString readPasteSequentialHotkey() const;
    // None when absent; the window placement applies its own default.
    std::optional<double> readWindowWidth() const;

    QCoro::Task<void> saveThemeMode(ThemeMode mode);
    QCoro::Task<void> savePrimaryColor(std::optional<QColor> color);  // none removes the key
    QCoro::Task<void> saveLocale(std::optional<AppLocale> locale);    // none removes the key
    QCoro::Task<void> saveHistoryDepth(qint64 depth);
    QCoro::Task<void> saveHistoryEncryption(bool value);
    QCoro::Task<void> saveAutostart(bool value);
    QCoro::Task<void> saveShowNotifications(bool value);
    QCoro::Task<void> saveNotificationSound(bool value);
    QCoro::Task<void> savePreserveFormatting(bool value);
    QCoro::Task<void> saveIgnoreImages(bool value);
    QCoro::Task<void> saveIgnoreFiles(bool value);
    QCoro::Task<void> saveKeepOnTop(bool value);
    QCoro::Task<void> saveEdgeTrigger(bool value);
    QCoro::Task<void> saveSlideAnimation(bool value);
    QCoro::Task<void> saveWindowOnRight(bool value);
    QCoro::Task<void> saveShowHotkeyMain(QString json);
    QCoro::Task<void> savePastePreviousHotkey(QString json);
    QCoro::Task<void> savePasteSequentialHotkey(QString json);
    QCoro::Task<void> saveWindowWidth(double width);

private:
    SettingsStore *m_store;
};

// Applies the interface language of the stored "locale" text, or follows the system's
// language when it holds no text.
QCoro::Task<void> applyStoredLanguage(const SettingsStore &store);

// Writes, each only when its key is absent and in this order, "version" = 1,
// "history_encryption" = true and the three default hotkey texts. Nothing else.
QCoro::Task<void> writeMissingDefaults(SettingsStore &store);

// The settings part of the start: opens the settings store of the support folder with its one
// recovery, applies the interface language, writes the missing defaults. Fails when the store
// cannot be opened even after deleting its file.
QCoro::Task<std::unique_ptr<SettingsStore>> openSettings(QString supportFolder);

}  // namespace ostrel
