#pragma once

#include "core/state/container.h"

#include <QColor>
#include <QStringList>

namespace ostrel {

class PersistenceService;
class ClipboardAccess;
class HostChannel;
class ClipboardNotifier;

// Supplied at start-up, in this order.
inline const ValueProvider<PersistenceService *> persistenceProvider{"persistenceProvider"};
inline const ValueProvider<QStringList> commandLineArgsProvider{"commandLineArgsProvider",
                                                                QStringList{}};
inline const ValueProvider<std::optional<QColor>> systemAccentColorProvider{
    "systemAccentColorProvider", std::optional<QColor>{}};

// The platform facilities the notifiers work through (supplied by initApp, fakes in tests).
inline const ValueProvider<ClipboardAccess *> clipboardAccessProvider{"clipboardAccessProvider"};
inline const ValueProvider<HostChannel *> hostChannelProvider{"hostChannelProvider"};

// The current clipboard content; created on first read, which starts the initial read.
extern const ObjectProvider<ClipboardNotifier> clipboardProvider;

}  // namespace ostrel
