#pragma once

#include "core/ports/clipboard_access.h"

#include <memory>

namespace ostrel {

// The clipboard of the platform the program runs on. On X11 it is read off the GUI thread;
// where that reader cannot start (another platform plugin, no XFixes) QClipboard reads it, and
// the reason is logged on "ClipboardInfo".
std::unique_ptr<ClipboardAccess> createClipboardAccess(QObject *parent = nullptr);

}  // namespace ostrel
