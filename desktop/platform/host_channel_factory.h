#pragma once

#include "core/ports/host_channel.h"

#include <memory>

class QWindow;

namespace ostrel {

class ClipboardAccess;

// The host channel of the platform the program runs on.
std::unique_ptr<HostChannel> createHostChannel(QObject *parent = nullptr);

// Names the program's window to a channel made by createHostChannel, for the methods that show
// and move it. Without it the channel takes the application's only top-level window.
void setHostChannelWindow(HostChannel &channel, QWindow *window);

// Names the clipboard made by createClipboardAccess to a channel made by createHostChannel, for
// "copyImage" where an image needs more than the toolkit's clipboard (a Wayland session).
void setHostChannelClipboard(HostChannel &channel, ClipboardAccess &clipboard);

}  // namespace ostrel
