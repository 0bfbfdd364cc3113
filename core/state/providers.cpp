#include "providers.h"

#include "core/history/add_entry.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/support/logging.h"
#include "core/storage/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"

namespace ostrel {

const ObjectProvider<ClipboardNotifier> clipboardProvider{
    "clipboardProvider", [](Container &c) {
        auto notifier = std::make_unique<ClipboardNotifier>(*c.read(clipboardAccessProvider),
                                                            *c.read(hostChannelProvider));
        // Set before the first read, which may complete at once; whether the root context is
        // mounted is asked at each addition.
        notifier->setEntryAdder([&c](const ClipboardState &state,
                                     const std::optional<QString> &appName) {
            return addToHistoryWhenMounted(c, state, appName);
        });
        // The content on the clipboard at start is captured too.
        detach(notifier->dispatch(ReadClipboardAction{}),
               Logger::named(QStringLiteral("ClipboardInfo")),
               QStringLiteral("Failed to refresh clipboard: "));
        return notifier;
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
