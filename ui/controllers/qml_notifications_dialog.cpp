#include "ui/controllers/qml_notifications_dialog.h"

#include "ui/controllers/qml_dialog.h"
#include "ui/controllers/root_context.h"

namespace ostrel {

QCoro::Task<bool> QmlNotificationsDisabledDialog::ask(ScreenContext &)
{
    const QVariant answer = co_await openQmlDialog(
        m_root.root(), QStringLiteral("dialogs/NotificationsDisabledDialog.qml"));
    co_return answer.isValid() && answer.toBool();
}

}  // namespace ostrel
