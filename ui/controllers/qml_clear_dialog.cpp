#include "ui/controllers/qml_clear_dialog.h"

#include "ui/controllers/qml_dialog.h"
#include "ui/controllers/root_context.h"

namespace ostrel {

QCoro::Task<std::optional<int>> QmlClearDialog::ask(ScreenContext &)
{
    QVariantMap ticks{{QStringLiteral("clipboardChecked"), true},
                      {QStringLiteral("historyChecked"), true},
                      {QStringLiteral("favoritesChecked"), false}};
    const QVariant answer =
        co_await openQmlDialog(m_root.root(), QStringLiteral("dialogs/ClearDialog.qml"), ticks);
    bool ok = false;
    const int bits = answer.toInt(&ok);
    if (!answer.isValid() || !ok)
        co_return std::optional<int>{};
    co_return std::optional<int>{bits};
}

}  // namespace ostrel
