#include "desktop/platform/clipboard_access_factory.h"

#include "core/clipboard/qt_clipboard_access.h"
#include "core/support/logging.h"
#include "desktop/platform/desktop_session.h"
#include "desktop/platform/linux/x11_clipboard_access.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ostrel {

std::unique_ptr<ClipboardAccess> createClipboardAccess(QObject *parent)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        try {
            // On XWayland, a Wayland program's copies may need the compositor's data control.
            std::optional<WaylandSelectionReader::Options> wayland;
            if (currentDesktopSession().wayland)
                wayland.emplace();
            return std::make_unique<X11ClipboardAccess>(clipboard, X11SelectionReader::Options{},
                                                        parent, wayland);
        } catch (const std::exception &e) {
            Logger::named(QStringLiteral("ClipboardInfo"))
                .warning(QStringLiteral("Reading the clipboard on the interface thread: ")
                         + QString::fromUtf8(e.what()));
        }
    }
    return std::make_unique<QtClipboardAccess>(clipboard, parent);
}

}  // namespace ostrel
