#pragma once

#include "desktop/platform/share_sheet.h"

#include <QDBusConnection>

#include <optional>

namespace ostrel {

// Shares through the desktop portal on the bus: one file through OpenURI's OpenFile with the
// application chooser; several files as the attachments of a new mail (Email's ComposeEmail),
// a text as its body. Files travel as descriptors opened here, read-only, so the portal never
// resolves a path of ours, and a path that is not a regular file fails before anything is
// sent. The portal points its dialogs at the parent window only; the anchor's rectangle is not
// used. Available while the bus has the portal running or can start it (asked once, then
// kept). The bus must outlive the object.
class PortalShareSheet : public ShareSheet {
public:
    explicit PortalShareSheet(QDBusConnection bus);

    bool isAvailable() override;
    QCoro::Task<void> shareFiles(QStringList paths, ShareAnchor anchor) override;
    QCoro::Task<void> shareText(QString text, ShareAnchor anchor) override;

private:
    QDBusConnection m_bus;
    std::optional<bool> m_available;
};

}  // namespace ostrel
