#pragma once

#include "core/state/container.h"

#include <QColor>
#include <QStringList>

namespace ostrel {

class PersistenceService;
class ClipboardAccess;
class HostChannel;
class ClipboardNotifier;
class PasteHotkeys;
class HistoryNotifier;
class FilterNotifier;
class FilteredHistoryNotifier;
class SourceAppsNotifier;
class ScreenContext;
class EntryAnnouncer;
class SettingsNotifier;
class EdgeTriggerControl;
class WindowDocking;
class HotkeyRegistration;
class AutoStartControl;

// Supplied at start-up, in this order.
inline const ValueProvider<PersistenceService *> persistenceProvider{"persistenceProvider"};
inline const ValueProvider<QStringList> commandLineArgsProvider{"commandLineArgsProvider",
                                                                QStringList{}};
inline const ValueProvider<std::optional<QColor>> systemAccentColorProvider{
    "systemAccentColorProvider", std::optional<QColor>{}};

// The platform facilities the notifiers work through (supplied by the composition root, fakes in tests).
inline const ValueProvider<ClipboardAccess *> clipboardAccessProvider{"clipboardAccessProvider"};
inline const ValueProvider<HostChannel *> hostChannelProvider{"hostChannelProvider"};

// The user settings over the persistence service's settings store, loaded on first read.
extern const ObjectProvider<SettingsNotifier> settingsProvider;
// The desktop services that settings changes reach (supplied by their services; none: skipped).
inline const ValueProvider<EdgeTriggerControl *> edgeTriggerControlProvider{
    "edgeTriggerControlProvider", std::optional<EdgeTriggerControl *>(nullptr)};
inline const ValueProvider<WindowDocking *> windowDockingProvider{
    "windowDockingProvider", std::optional<WindowDocking *>(nullptr)};
inline const ValueProvider<HotkeyRegistration *> hotkeyRegistrationProvider{
    "hotkeyRegistrationProvider", std::optional<HotkeyRegistration *>(nullptr)};
// The autostart entry, for the settings screen's switch (none: the switch only saves).
inline const ValueProvider<AutoStartControl *> autoStartControlProvider{
    "autoStartControlProvider", std::optional<AutoStartControl *>(nullptr)};

// The current clipboard content; created on first read, which starts the initial read.
extern const ObjectProvider<ClipboardNotifier> clipboardProvider;
// The paste hotkeys with their sequence state, kept for the run.
extern const ObjectProvider<PasteHotkeys> pasteHotkeysProvider;

// The history, newest first, loaded from the persistence service on first read.
extern const ObjectProvider<HistoryNotifier> historyProvider;
// The search filter, its visible part of the history and the history's source applications.
extern const ObjectProvider<FilterNotifier> filterProvider;
extern const ObjectProvider<FilteredHistoryNotifier> filteredHistoryProvider;
extern const ObjectProvider<SourceAppsNotifier> sourceAppsProvider;

// The application's root context for code outside the interface tree (capture, the paste
// hotkeys); none until something stands for it.
inline const ValueProvider<ScreenContext *> rootContextProvider{
    "rootContextProvider", std::optional<ScreenContext *>(nullptr)};
// The new-entry announcement; none while notifications are not built in.
inline const ValueProvider<EntryAnnouncer *> entryAnnouncerProvider{
    "entryAnnouncerProvider", std::optional<EntryAnnouncer *>(nullptr)};

}  // namespace ostrel
