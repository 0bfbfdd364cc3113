#include "providers.h"

#include "core/clipboard_notifier.h"
#include "core/logging.h"
#include "core/state/async.h"

namespace ostrel {

const ObjectProvider<ClipboardNotifier> clipboardProvider{
    "clipboardProvider", [](Container &c) {
        auto notifier = std::make_unique<ClipboardNotifier>(*c.read(clipboardAccessProvider),
                                                            *c.read(hostChannelProvider));
        // The content on the clipboard at start is captured too.
        detach(notifier->dispatch(ReadClipboardAction{}),
               Logger::named(QStringLiteral("ClipboardInfo")),
               QStringLiteral("Failed to refresh clipboard: "));
        return notifier;
    }};

}  // namespace ostrel
