#pragma once

#include "core/ports/notifications_dialog.h"

class QQuickItem;

namespace ostrel {

class RootScreenContext;

// The notifications-disabled dialog of the interface (dialogs/NotificationsDisabledDialog.qml)
// over the root: true from "Open Settings"; false from "Not now", Escape, a tap outside or a
// root that is gone. The root context must outlive it.
class QmlNotificationsDisabledDialog : public NotificationsDisabledDialog {
public:
    explicit QmlNotificationsDisabledDialog(RootScreenContext &root) : m_root(root) {}
    QCoro::Task<bool> ask(ScreenContext &context) override;

private:
    RootScreenContext &m_root;
};

}  // namespace ostrel
