#include "ui/controllers/qml_dialog.h"

#include "core/support/logging.h"

#include <QCoro/QCoroSignal>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace ostrel {

namespace {

// Turns the dialog's one answer, or its end without one, into a signal to await.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void take(const QVariant &result)
    {
        if (m_taken)
            return;
        m_taken = true;
        emit taken(result);
    }
    void gone() { take(QVariant()); }
signals:
    void taken(QVariant result);

private:
    bool m_taken = false;
};

// A JavaScript value as a plain variant; JavaScript's null as an invalid variant.
QVariant plainAnswer(QVariant value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (!value.isValid() || value.isNull() || value.metaType().id() == QMetaType::Nullptr)
        return QVariant();
    return value;
}

}  // namespace

QCoro::Task<QVariant> openQmlDialog(QQuickItem *rootItem, QString file, QVariantMap properties)
{
    const QPointer<QQuickItem> root(rootItem);
    QQmlEngine *engine = root ? qmlEngine(root) : nullptr;
    if (!engine)
        co_return QVariant();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Ostrel/qml/") + file));
    properties.insert(QStringLiteral("scope"), root->property("scope"));
    QObject *dialog = component.createWithInitialProperties(properties, qmlContext(root));
    if (!dialog) {
        Logger::named(QStringLiteral("Interface"))
            .warning(QStringLiteral("Failed to open the dialog ") + file + QStringLiteral(": ")
                     + component.errorString());
        co_return QVariant();
    }
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(root);
    dialog->setProperty("parent", QVariant::fromValue<QObject *>(root.data()));
    root->setProperty("currentDialog", QVariant::fromValue<QObject *>(dialog));

    DialogAnswer answer;
    QObject::connect(dialog, SIGNAL(finished(QVariant)), &answer, SLOT(take(QVariant)));
    QObject::connect(dialog, &QObject::destroyed, &answer, &DialogAnswer::gone);
    QMetaObject::invokeMethod(dialog, "open");
    const QPointer<QObject> open(dialog);
    const QVariant result = co_await qCoro(&answer, &DialogAnswer::taken);

    if (root && open && root->property("currentDialog").value<QObject *>() == open)
        root->setProperty("currentDialog", QVariant::fromValue<QObject *>(nullptr));
    if (open)
        open->deleteLater();
    co_return plainAnswer(result);
}

}  // namespace ostrel

#include "qml_dialog.moc"
