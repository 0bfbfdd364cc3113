#include "providers.h"

#include "core/history/add_entry.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/paste_hotkeys.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/ports/screen_context.h"
#include "core/support/logging.h"
#include "core/storage/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"

namespace ostrel {

namespace {

// Capture's hand-over: addToHistory while the application's root context exists and is
// mounted; nothing, and none, otherwise. The root context and the announcer are looked up at
// each addition, since either may be supplied after the clipboard notifier exists; nothing else
// is read while the root is missing.
QCoro::Task<std::optional<qint64>> addToHistoryWhenMounted(Container &c, ClipboardState state,
                                                           std::optional<QString> appName)
{
    const ScreenContext *root = c.read(rootContextProvider);
    if (!root || !root->isMounted())
        co_return std::optional<qint64>{};
    const AddEntryServices services{c.read(historyProvider), c.read(settingsProvider),
                                    *c.read(persistenceProvider), c.read(entryAnnouncerProvider)};
    co_return co_await addToHistory(services, std::move(state), std::move(appName));
}

}  // namespace

const ObjectProvider<ClipboardNotifier> clipboardProvider{
    "clipboardProvider", [](Container &c) {
        auto notifier = std::make_unique<ClipboardNotifier>(*c.read(clipboardAccessProvider),
                                                            *c.read(hostChannelProvider));
        // Set before the first read, which may complete at once.
        notifier->setEntryAdder([&c](const ClipboardState &state,
                                     const std::optional<QString> &appName) {
            return addToHistoryWhenMounted(c, state, appName);
        });
        notifier->setRootMounted([&c] {
            const ScreenContext *root = c.read(rootContextProvider);
            return root && root->isMounted();
        });
        // The content on the clipboard at start is captured too.
        detach(notifier->dispatch(ReadClipboardAction{}),
               Logger::named(QStringLiteral("ClipboardInfo")),
               QStringLiteral("Failed to refresh clipboard: "));
        return notifier;
    }};

const ObjectProvider<PasteHotkeys> pasteHotkeysProvider{
    "pasteHotkeysProvider", [](Container &c) {
        const WriteBackServices writeBack{*c.read(clipboardAccessProvider),
                                          *c.read(hostChannelProvider), c.read(settingsProvider),
                                          *c.read(persistenceProvider)};
        return std::make_unique<PasteHotkeys>([&c] { return c.read(rootContextProvider); },
                                              c.read(historyProvider), c.read(clipboardProvider),
                                              writeBack);
    }};

const ObjectProvider<SettingsNotifier> settingsProvider{
    "settingsProvider", [](Container &c) {
        const SettingsEffects effects{c.read(edgeTriggerControlProvider),
                                      c.read(windowDockingProvider),
                                      c.read(hotkeyRegistrationProvider)};
        return std::make_unique<SettingsNotifier>(
            SettingsAccess(c.read(persistenceProvider)->settings()), effects);
    }};

const ObjectProvider<HistoryNotifier> historyProvider{
    "historyProvider",
    [](Container &c) { return std::make_unique<HistoryNotifier>(*c.read(persistenceProvider)); }};

const ObjectProvider<FilterNotifier> filterProvider{
    "filterProvider", [](Container &) { return std::make_unique<FilterNotifier>(); }};

const ObjectProvider<FilteredHistoryNotifier> filteredHistoryProvider{
    "filteredHistoryProvider", [](Container &c) {
        return std::make_unique<FilteredHistoryNotifier>(c.read(historyProvider),
                                                         c.read(filterProvider));
    }};

const ObjectProvider<SourceAppsNotifier> sourceAppsProvider{
    "sourceAppsProvider",
    [](Container &c) { return std::make_unique<SourceAppsNotifier>(c.read(historyProvider)); }};

}  // namespace ostrel
