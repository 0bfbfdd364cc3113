#pragma once

#include "core/records/clipboard_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace ostrel {

class Container;

// The history depth as it applies: historyDepth limited to 10..10000.
int effectiveHistoryDepth(qint64 historyDepth);

// Adds captured content to the history (historyProvider) under the settings in force: ignored
// images and files add nothing and take no id; the text is cut to 1,048,576 code units (then
// without HTML), HTML is kept only when formatting is preserved; the hash covers the content as
// read. Gives the id of the added or moved entry, none when nothing was added. Errors of the
// id counter or of the save reach the caller.
QCoro::Task<std::optional<qint64>> addToHistory(Container &container, ClipboardState state,
                                                std::optional<QString> appName);

// Capture's hand-over: addToHistory while the application's root context (rootContextProvider)
// exists and is mounted; nothing, and none, otherwise.
QCoro::Task<std::optional<qint64>> addToHistoryWhenMounted(Container &container,
                                                           ClipboardState state,
                                                           std::optional<QString> appName);

}  // namespace ostrel
