#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QQuickItem;

namespace ostrel {

// Opens the module's dialog (an AppDialogFrame, by its path under qml/, e.g.
// "dialogs/ClearDialog.qml") over the root item, as the root's openDialog does, and answers its
// result: null when it was closed with Escape or a tap outside, or when the root is gone.
// `properties` are set on the dialog beside the root's scope. GUI thread only.
QCoro::Task<QVariant> openQmlDialog(QQuickItem *root, QString file, QVariantMap properties = {});

}  // namespace ostrel
