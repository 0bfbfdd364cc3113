#include "hotkey_helper.h"

#include "core/state/async.h"
#include "core/support/logging.h"
#include "desktop/platform/global_hotkeys.h"
#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("HotkeyHelper"));
}

void run(const std::function<QCoro::Task<void>()> &action, const char *what)
{
    if (action)
        detach(action(), log(), QLatin1String(what));
}

// What an action does, in the interface's language, for a desktop that shows it to the user.
QString descriptionOf(const QString &action)
{
    const std::shared_ptr<const AppTranslations> texts = currentTexts();
    const HotkeyNameTexts &names = texts->hotkeyNames();
    if (action == HotkeyHelper::pastePreviousAction())
        return names.pastePrevious();
    if (action == HotkeyHelper::pasteSequentialAction())
        return names.pasteSequentially();
    return names.showApp();
}

}  // namespace

HotkeyHelper::HotkeyHelper(GlobalHotkeys &facility, Actions actions)
    : m_facility(facility), m_actions(std::move(actions))
{
}

QCoro::Task<void> HotkeyHelper::unregisterAllHotkeysOnce()
{
    if (m_hotkeyResetDone)
        co_return;
    m_hotkeyResetDone = true;
    try {
        co_await m_facility.unregisterAll();
    } catch (const std::exception &e) {
        log().log(LogLevel::Warning, QStringLiteral("Failed to unregister hotkeys on init"),
                  errorText(e));
    }
}

QCoro::Task<void> HotkeyHelper::applyHotkeys(QString pastePreviousJson, QString pasteSequentialJson,
                                             QString showMainJson)
{
    co_await unregisterAllHotkeysOnce();
    const Hotkey show = parseHotkey(showMainJson, defaultShowHotkey());
    const Hotkey prev = parseHotkey(pastePreviousJson, defaultPastePreviousHotkey());
    const Hotkey seq = parseHotkey(pasteSequentialJson, defaultPasteSequentialHotkey());

    co_await updateHotkeyRegistration(m_showMain, &HotkeyHelper::onShowMainHotkey, show,
                                      showMainAction());

    std::optional<Hotkey> prevWanted;
    if (!sameHotkey(show, prev))
        prevWanted = prev;
    co_await updateHotkeyRegistration(m_pastePrevious, &HotkeyHelper::onPastePreviousHotkey,
                                      prevWanted, pastePreviousAction());

    // Against what paste previous wants, not whether its registration worked.
    std::optional<Hotkey> seqWanted;
    if (!sameHotkey(show, seq) && !(prevWanted && sameHotkey(prev, seq)))
        seqWanted = seq;
    co_await updateHotkeyRegistration(m_pasteSequential, &HotkeyHelper::onPasteSequentialHotkey,
                                      seqWanted, pasteSequentialAction());

    // A combination left to another action is not refused; one the system would not give is.
    const Refusals refusals{!m_showMain, prevWanted && !m_pastePrevious,
                            seqWanted && !m_pasteSequential};
    if (refusals != m_refusals) {
        m_refusals = refusals;
        if (m_refusalsChanged)
            m_refusalsChanged();
    }
}

QCoro::Task<void> HotkeyHelper::suspendHotkeys()
{
    // Before anything was registered the facility may still hold a previous run's hotkeys.
    co_await unregisterAllHotkeysOnce();
    co_await updateHotkeyRegistration(m_showMain, &HotkeyHelper::onShowMainHotkey, std::nullopt,
                                      showMainAction());
    co_await updateHotkeyRegistration(m_pastePrevious, &HotkeyHelper::onPastePreviousHotkey,
                                      std::nullopt, pastePreviousAction());
    co_await updateHotkeyRegistration(m_pasteSequential, &HotkeyHelper::onPasteSequentialHotkey,
                                      std::nullopt, pasteSequentialAction());
}

QCoro::Task<void> HotkeyHelper::updateHotkeyRegistration(std::optional<Hotkey> &current,
                                                         void (HotkeyHelper::*handler)(),
                                                         std::optional<Hotkey> wanted,
                                                         QString action)
{
    if (current && (!wanted || !sameHotkey(*current, *wanted))) {
        const Hotkey old = *current;
        try {
            auto unregistered = m_facility.unregisterHotkey(old);
            co_await std::move(unregistered);
        } catch (const std::exception &e) {
            log().log(LogLevel::Warning,
                      QStringLiteral("Failed to unregister hotkey: ") + hotkeyText(old),
                      errorText(e));
        }
        current.reset();
    }
    if (wanted && (!current || !sameHotkey(*current, *wanted))) {
        try {
            GlobalHotkeys::KeyDownHandler onKeyDown = [this, handler] { (this->*handler)(); };
            const QString description = descriptionOf(action);
            auto registered = m_facility.registerActionHotkey(action, description, *wanted,
                                                              std::move(onKeyDown));
            co_await std::move(registered);
            current = *wanted;
        } catch (const std::exception &e) {
            log().log(LogLevel::Warning,
                      QStringLiteral("Failed to register hotkey: ") + hotkeyText(*wanted),
                      errorText(e));
        }
    }
}

void HotkeyHelper::onShowMainHotkey()
{
    // Also while the window slides: the toggle decides what a press during a slide means.
    run(m_actions.toggleWindow, "Failed to toggle window: ");
}

void HotkeyHelper::onPastePreviousHotkey()
{
    run(m_actions.pastePrevious, "Failed to paste previous: ");
}

void HotkeyHelper::onPasteSequentialHotkey()
{
    run(m_actions.pasteSequentially, "Failed to paste sequentially: ");
}

}  // namespace ostrel
