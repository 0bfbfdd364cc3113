#include "settings_notifier.h"

#include "core/support/logging.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "i18n/locale_settings.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace ostrel {

namespace {

// A stored value of the wrong type must not keep the program from showing its settings.
template <typename T>
T readOrDefault(const SettingsAccess &settings, const SettingField<T> &setting)
{
    return settings.readOrDefault(setting);
}

template <auto Field>
QCoro::Task<void> setFromVariant(SettingsNotifier &notifier, const QVariant &value)
{
    std::optional<SettingType<Field>> typed =
        fromSettingVariant(value, std::type_identity<SettingType<Field>>());
    if (!typed)
        throw std::invalid_argument("Setting \"" + settingOf<Field>().name.toString().toStdString()
                                    + "\" cannot take a value of type "
                                    + std::string(value.typeName() ? value.typeName() : "null"));
    return notifier.set<Field>(std::move(*typed));
}

// The setter of the named setting, started; none for a name of no setting.
template <std::size_t... I>
std::optional<QCoro::Task<void>> startSetter(SettingsNotifier &notifier, QStringView name,
                                             const QVariant &value, std::index_sequence<I...>)
{
    std::optional<QCoro::Task<void>> started;
    ((std::get<I>(settingFields).name == name
          ? void(started.emplace(setFromVariant<std::get<I>(settingFields).field>(notifier, value)))
          : void()),
     ...);
    return started;
}

}  // namespace

SettingsState loadSettingsState(const SettingsAccess &settings)
{
    SettingsState state;
    forEachSetting([&](const auto &setting) {
        state.*setting.field = readOrDefault(settings, setting);
    });
    return state;
}

SettingsNotifier::SettingsNotifier(SettingsAccess settings, SettingsEffects effects,
                                   QObject *parent)
    : StateNotifier(loadSettingsState(settings), parent), m_settings(settings), m_effects(effects)
{
}

QCoro::Task<void> SettingsNotifier::setValue(QString name, QVariant value)
{
    std::optional<QCoro::Task<void>> started =
        startSetter(*this, name, value, std::make_index_sequence<settingCount>());
    if (!started)
        throw std::invalid_argument("No setting is named \"" + name.toStdString() + '"');
    co_await std::move(*started);
}

QCoro::Task<void> SettingsNotifier::setEdgeTrigger(bool value)
{
    co_await setPlain(settingOf<&SettingsState::edgeTrigger>(), value);
    if (m_effects.edgeTrigger)
        co_await m_effects.edgeTrigger->updateEdgeTrigger(value, state().windowOnRight);
}

QCoro::Task<void> SettingsNotifier::setWindowOnRight(bool value)
{
    if (value == state().windowOnRight)
        co_return;
    co_await setPlain(settingOf<&SettingsState::windowOnRight>(), value);
    if (m_effects.windowDocking)
        co_await m_effects.windowDocking->dockWindow(true);
    if (m_effects.edgeTrigger)
        co_await m_effects.edgeTrigger->updateEdgeTrigger(state().edgeTrigger, value);
}

QCoro::Task<void> SettingsNotifier::setShowHotkeyMain(Hotkey hotkey)
{
    return setHotkey(settingOf<&SettingsState::showHotkeyMain>(), std::move(hotkey));
}

QCoro::Task<void> SettingsNotifier::setPastePreviousHotkey(Hotkey hotkey)
{
    return setHotkey(settingOf<&SettingsState::pastePreviousHotkey>(), std::move(hotkey));
}

QCoro::Task<void> SettingsNotifier::setPasteSequentialHotkey(Hotkey hotkey)
{
    return setHotkey(settingOf<&SettingsState::pasteSequentialHotkey>(), std::move(hotkey));
}

QCoro::Task<void> SettingsNotifier::setHotkey(const SettingField<QString> &setting, Hotkey hotkey)
{
    const QString json = hotkeyToJson(withSystemScope(hotkey));
    co_await setPlain(setting, json);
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
