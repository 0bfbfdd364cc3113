#pragma once

#include "core/ports/settings_notifier_effects.h"
#include "core/records/settings_state.h"
#include "core/storage/settings_store_access.h"
#include "core/state/notifier.h"

#include <QCoro/QCoroTask>
#include <QVariant>

namespace ostrel {

class Container;

// The settings as the 18 reads of the store give them, in field order. A read that fails
// (a stored value of another type) is logged on "PersistenceService" and gives that
// setting's default.
SettingsState loadSettingsState(const SettingsAccess &settings);

// Holds the SettingsState; its setters are the only way the interface changes a setting.
// Each setter saves the new value and waits for the save, then replaces the state by a copy
// with that one field changed, then runs its side effect, if any. A save that fails ends the
// setter with that failure and keeps the old state. GUI thread only.
class SettingsNotifier : public StateNotifier<SettingsState> {
    Q_OBJECT
public:
    // The settings store must outlive the notifier; the effects' services too, where supplied.
    SettingsNotifier(SettingsAccess settings, SettingsEffects effects, QObject *parent = nullptr);

    // The setter of any field: set<&SettingsState::keepOnTop>(true). The fields with a side
    // effect go through their own setters below; the others are only saved and replaced. A
    // colour is kept as its 8-bit ARGB value; none removes the stored colour or language.
    // Switching the interface language after a new locale is the caller's. A hotkey field takes
    // its JSON text here, read as setShowHotkeyMain's hotkey (an unreadable text keeps the
    // current hotkey).
    template <auto Field>
    QCoro::Task<void> set(SettingType<Field> value);

    // The setter by name, from a value in the map form (settingValue); fails with
    // std::invalid_argument for a name of no setting or a value of another type.
    QCoro::Task<void> setValue(QString name, QVariant value);

    // Then updateEdgeTrigger(value, windowOnRight).
    QCoro::Task<void> setEdgeTrigger(bool value);
    // Nothing at all when the side is the current one; else dockWindow (animated), then
    // updateEdgeTrigger(edgeTrigger, value).
    QCoro::Task<void> setWindowOnRight(bool value);
    // Store hotkeyToJson of the hotkey made system-wide, then applyHotkeys with the three
    // texts of the new state.
    QCoro::Task<void> setShowHotkeyMain(Hotkey hotkey);
    QCoro::Task<void> setPastePreviousHotkey(Hotkey hotkey);
    QCoro::Task<void> setPasteSequentialHotkey(Hotkey hotkey);

private:
    template <typename T>
    QCoro::Task<void> setPlain(const SettingField<T> &setting, T value);
    QCoro::Task<void> setHotkey(const SettingField<QString> &setting, Hotkey hotkey);
    QCoro::Task<void> applyHotkeys();

    SettingsAccess m_settings;
    SettingsEffects m_effects;
};

// The settings whose setters reach a desktop service: set<Field> sends them to their own.
template <auto Field>
QCoro::Task<void> SettingsNotifier::set(SettingType<Field> value)
{
    using S = SettingsState;
    if constexpr (sameSetting<Field, &S::edgeTrigger>)
        return setEdgeTrigger(value);
    else if constexpr (sameSetting<Field, &S::windowOnRight>)
        return setWindowOnRight(value);
    else if constexpr (sameSetting<Field, &S::showHotkeyMain>)
        return setShowHotkeyMain(parseHotkey(value, parseHotkey(state().showHotkeyMain, {})));
    else if constexpr (sameSetting<Field, &S::pastePreviousHotkey>)
        return setPastePreviousHotkey(
            parseHotkey(value, parseHotkey(state().pastePreviousHotkey, {})));
    else if constexpr (sameSetting<Field, &S::pasteSequentialHotkey>)
        return setPasteSequentialHotkey(
            parseHotkey(value, parseHotkey(state().pasteSequentialHotkey, {})));
    else
        return setPlain(settingOf<Field>(), std::move(value));
}

template <typename T>
QCoro::Task<void> SettingsNotifier::setPlain(const SettingField<T> &setting, T value)
{
    value = keptSettingValue(std::move(value));
    co_await m_settings.save(setting, value);
    SettingsState next = state();
    next.*setting.field = std::move(value);
    StateNotifier::set(std::move(next));
}

// slideAnimation and windowOnRight of the current settings, for the window slide, which has
// no reference into the container of its own; true while the root context is not mounted.
bool isSlideAnimationEnabled(Container &container);
bool isWindowOnRight(Container &container);

}  // namespace ostrel
