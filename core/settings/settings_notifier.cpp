#include "settings_notifier.h"

#include "core/support/logging.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "i18n/locale_settings.h"

namespace ostrel {

namespace {

// A stored value of the wrong type must not keep the program from showing its settings.
template <typename T>
T readOrDefault(T (SettingsAccess::*read)() const, const SettingsAccess &settings, T fallback)
{
    try {
        return (settings.*read)();
    } catch (const SettingsTypeError &e) {
        Logger::named(QStringLiteral("PersistenceService"))
            .warning(QStringLiteral("Failed to read a setting, using its default: ")
                     + errorText(e));
        return fallback;
    }
}

}  // namespace

SettingsState loadSettingsState(const SettingsAccess &s)
{
    const SettingsState d;
    using A = SettingsAccess;
    return SettingsState{
        readOrDefault(&A::readThemeMode, s, d.themeMode),
        readOrDefault(&A::readPrimaryColor, s, d.primaryColor),
        readOrDefault(&A::readLocale, s, d.locale),
        readOrDefault(&A::readHistoryDepth, s, d.historyDepth),
        readOrDefault(&A::readHistoryEncryption, s, d.historyEncryption),
        readOrDefault(&A::readAutostart, s, d.autostart),
        readOrDefault(&A::readShowNotifications, s, d.showNotifications),
        readOrDefault(&A::readNotificationSound, s, d.notificationSound),
        readOrDefault(&A::readPreserveFormatting, s, d.preserveFormatting),
        readOrDefault(&A::readIgnoreImages, s, d.ignoreImages),
        readOrDefault(&A::readIgnoreFiles, s, d.ignoreFiles),
        readOrDefault(&A::readKeepOnTop, s, d.keepOnTop),
        readOrDefault(&A::readEdgeTrigger, s, d.edgeTrigger),
        readOrDefault(&A::readSlideAnimation, s, d.slideAnimation),
        readOrDefault(&A::readWindowOnRight, s, defaultWindowOnRight()),
        readOrDefault(&A::readShowHotkeyMain, s, d.showHotkeyMain),
        readOrDefault(&A::readPastePreviousHotkey, s, d.pastePreviousHotkey),
        readOrDefault(&A::readPasteSequentialHotkey, s, d.pasteSequentialHotkey),
    };
}

SettingsNotifier::SettingsNotifier(SettingsAccess settings, SettingsEffects effects,
                                   QObject *parent)
    : StateNotifier(loadSettingsState(settings), parent), m_settings(settings), m_effects(effects)
{
}

QCoro::Task<void> SettingsNotifier::setThemeMode(ThemeMode value)
{
    co_await m_settings.saveThemeMode(value);
    set(state().copyWith({.themeMode = value}));
}

QCoro::Task<void> SettingsNotifier::setPrimaryColor(std::optional<QColor> value)
{
    // Equal colours compare equal only in one colour model.
    if (value)
        value = QColor::fromRgba(value->rgba());
    co_await m_settings.savePrimaryColor(value);
    set(state().copyWith({.primaryColor = value}));
}

QCoro::Task<void> SettingsNotifier::setLocale(std::optional<AppLocale> value)
{
    co_await m_settings.saveLocale(value);
    set(state().copyWith({.locale = value}));
}

QCoro::Task<void> SettingsNotifier::setHistoryDepth(qint64 value)
{
    co_await m_settings.saveHistoryDepth(value);
    set(state().copyWith({.historyDepth = value}));
}

QCoro::Task<void> SettingsNotifier::setHistoryEncryption(bool value)
{
    co_await m_settings.saveHistoryEncryption(value);
    set(state().copyWith({.historyEncryption = value}));
}

QCoro::Task<void> SettingsNotifier::setAutostart(bool value)
{
    co_await m_settings.saveAutostart(value);
    set(state().copyWith({.autostart = value}));
}

QCoro::Task<void> SettingsNotifier::setShowNotifications(bool value)
{
    co_await m_settings.saveShowNotifications(value);
    set(state().copyWith({.showNotifications = value}));
}

QCoro::Task<void> SettingsNotifier::setNotificationSound(bool value)
{
    co_await m_settings.saveNotificationSound(value);
    set(state().copyWith({.notificationSound = value}));
}

QCoro::Task<void> SettingsNotifier::setPreserveFormatting(bool value)
{
    co_await m_settings.savePreserveFormatting(value);
    set(state().copyWith({.preserveFormatting = value}));
}

QCoro::Task<void> SettingsNotifier::setIgnoreImages(bool value)
{
    co_await m_settings.saveIgnoreImages(value);
    set(state().copyWith({.ignoreImages = value}));
}

QCoro::Task<void> SettingsNotifier::setIgnoreFiles(bool value)
{
    co_await m_settings.saveIgnoreFiles(value);
    set(state().copyWith({.ignoreFiles = value}));
}

QCoro::Task<void> SettingsNotifier::setKeepOnTop(bool value)
{
    co_await m_settings.saveKeepOnTop(value);
    set(state().copyWith({.keepOnTop = value}));
}

QCoro::Task<void> SettingsNotifier::setEdgeTrigger(bool value)
{
    co_await m_settings.saveEdgeTrigger(value);
    set(state().copyWith({.edgeTrigger = value}));
    if (m_effects.edgeTrigger)
        co_await m_effects.edgeTrigger->updateEdgeTrigger(value, state().windowOnRight);
}

QCoro::Task<void> SettingsNotifier::setSlideAnimation(bool value)
{
    co_await m_settings.saveSlideAnimation(value);
    set(state().copyWith({.slideAnimation = value}));
}

QCoro::Task<void> SettingsNotifier::setWindowOnRight(bool value)
{
    if (value == state().windowOnRight)
        co_return;
    co_await m_settings.saveWindowOnRight(value);
    set(state().copyWith({.windowOnRight = value}));
    if (m_effects.windowDocking)
        co_await m_effects.windowDocking->dockWindow(true);
    if (m_effects.edgeTrigger)
        co_await m_effects.edgeTrigger->updateEdgeTrigger(state().edgeTrigger, value);
}

QCoro::Task<void> SettingsNotifier::setShowHotkeyMain(Hotkey hotkey)
{
    const QString json = hotkeyToJson(withSystemScope(hotkey));
    co_await m_settings.saveShowHotkeyMain(json);
    set(state().copyWith({.showHotkeyMain = json}));
    co_await applyHotkeys();
}

QCoro::Task<void> SettingsNotifier::setPastePreviousHotkey(Hotkey hotkey)
{
    const QString json = hotkeyToJson(withSystemScope(hotkey));
    co_await m_settings.savePastePreviousHotkey(json);
    set(state().copyWith({.pastePreviousHotkey = json}));
    co_await applyHotkeys();
}

QCoro::Task<void> SettingsNotifier::setPasteSequentialHotkey(Hotkey hotkey)
{
    const QString json = hotkeyToJson(withSystemScope(hotkey));
    co_await m_settings.savePasteSequentialHotkey(json);
    set(state().copyWith({.pasteSequentialHotkey = json}));
    co_await applyHotkeys();
}

QCoro::Task<void> SettingsNotifier::applyHotkeys()
{
    if (!m_effects.hotkeys)
        co_return;
    const SettingsState &now = state();
    co_await m_effects.hotkeys->applyHotkeys(now.pastePreviousHotkey, now.pasteSequentialHotkey,
                                             now.showHotkeyMain);
}

namespace {

bool rootMounted(Container &container)
{
    const ScreenContext *root = container.read(rootContextProvider);
    return root && root->isMounted();
}

}  // namespace

bool isSlideAnimationEnabled(Container &container)
{
    return !rootMounted(container) || container.read(settingsProvider).state().slideAnimation;
}

bool isWindowOnRight(Container &container)
{
    return !rootMounted(container) || container.read(settingsProvider).state().windowOnRight;
}

}  // namespace ostrel
