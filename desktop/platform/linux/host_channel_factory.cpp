#include "desktop/platform/host_channel_factory.h"

#include "desktop/platform/linux/x11_clipboard_access.h"
#include "desktop/platform/linux/x11_host_channel.h"

namespace ostrel {

std::unique_ptr<HostChannel> createHostChannel(QObject *parent)
{
    return std::make_unique<X11HostChannel>(parent);
}

void setHostChannelWindow(HostChannel &channel, QWindow *window)
{
    if (auto *x11 = qobject_cast<X11HostChannel *>(&channel))
        x11->setWindow(window);
}

void setHostChannelClipboard(HostChannel &channel, ClipboardAccess &clipboard)
{
    if (auto *x11 = qobject_cast<X11HostChannel *>(&channel))
        x11->setClipboard(qobject_cast<X11ClipboardAccess *>(&clipboard));
}

}  // namespace ostrel
