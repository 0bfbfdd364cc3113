#include "store/internal/box_inspector.h"

#include "store/box.h"
#include "store/internal/inspector_writer.h"
#include "store/quarn_error.h"

#include <QJsonDocument>

namespace quarn {

namespace {

QString actionName(ConnectAction action)
{
    switch (action) {
    case ConnectAction::listBoxes: return QStringLiteral("listBoxes");
    case ConnectAction::getBoxFrames: return QStringLiteral("getBoxFrames");
    case ConnectAction::loadValue: return QStringLiteral("loadValue");
    }
    return {};
}

QString eventName(ConnectEvent event)
{
    switch (event) {
    case ConnectEvent::boxRegistered: return QStringLiteral("boxRegistered");
    case ConnectEvent::boxUnregistered: return QStringLiteral("boxUnregistered");
    case ConnectEvent::boxEvent: return QStringLiteral("boxEvent");
    }
    return {};
}

QJsonValue keyToJson(const StoreKey &key)
{
    return key.isInt() ? QJsonValue(key.intKey()) : QJsonValue(key.stringKey());
}

QJsonArray bytesToJson(const QByteArray &bytes)
{
    QJsonArray numbers;
    for (char byte : bytes)
        numbers.append(int(quint8(byte)));
    return numbers;
}

// A missing value (a deletion of nothing) encodes as null: the single byte 0.
QByteArray encodeOptional(const TypeRegistry &registry, const std::optional<StoreValue> &value)
{
    return encodeValue(registry, value ? *value : StoreValue());
}

QString textArgument(const QJsonValue &arguments, const QString &member)
{
    const QJsonValue value = arguments.toObject().value(member);
    if (!value.isString()) {
        throw QuarnError(
            QStringLiteral("The argument \"%1\" must be a text.").arg(member));
    }
    return value.toString();
}

StoreKey keyArgument(const QJsonValue &arguments)
{
    const QJsonValue value = arguments.toObject().value(QLatin1String("key"));
    if (value.isString())
        return StoreKey(value.toString());
    if (value.isDouble())
        return StoreKey(qint64(value.toDouble()));
    throw QuarnError(QStringLiteral("The argument \"key\" must be an integer or a text."));
}

}  // namespace

const QString BoxInspector::prefix = QStringLiteral("ext.quarn_ce.");

QString toString(ConnectAction action)
{
    return QStringLiteral("ConnectAction.") + actionName(action);
}

QString toString(ConnectEvent event)
{
    return QStringLiteral("ConnectEvent.") + eventName(event);
}

QJsonObject InspectedFrame::toJson() const
{
    return QJsonObject{{"key", keyToJson(key)},
                       {"value", bytesToJson(value)},
                       {"lazy", lazy},
                       {"deleted", deleted}};
}

QJsonObject InspectedBoxEvent::toJson() const
{
    return QJsonObject{{"box", box}, {"frame", frame.toJson()}};
}

BoxInspector::BoxInspector(DebugService &service, const TypeRegistry &typeRegistry)
    : m_service(service), m_typeRegistry(typeRegistry)
{
}

QString BoxInspector::eventKind(ConnectEvent event)
{
    return prefix + eventName(event);
}

QString BoxInspector::methodName(ConnectAction action)
{
    return prefix + actionName(action);
}

void BoxInspector::registerBox(std::shared_ptr<Box> box)
{
    const QString name = box->name();
    for (auto &[registeredName, registered] : m_boxes) {
        if (registeredName != name)
            continue;
        // A box whose files were deleted while it was open stays registered, closed; a new
        // open of its name takes its place so that listBoxes keeps working.
        if (registered->isOpen())
            return;
        registered = std::move(box);
        m_subscriptions.erase(name);
        m_service.postEvent(eventKind(ConnectEvent::boxRegistered), {{"name", name}});
        return;
    }
    if (!m_extensionsRegistered) {
        registerExtensions();
        m_extensionsRegistered = true;
    }
    m_boxes.append({name, std::move(box)});
    m_service.postEvent(eventKind(ConnectEvent::boxRegistered), {{"name", name}});
}

void BoxInspector::unregisterBox(const BoxCore &box)
{
    const QString name = box.name();
    m_boxes.removeIf([&](const auto &entry) { return entry.first == name; });
    m_subscriptions.erase(name);  // destroying the subscription cancels it
    m_service.postEvent(eventKind(ConnectEvent::boxUnregistered), {{"name", name}});
}

void BoxInspector::registerExtensions()
{
    for (ConnectAction action :
         {ConnectAction::listBoxes, ConnectAction::getBoxFrames, ConnectAction::loadValue}) {
        m_service.registerExtension(
            methodName(action),
            [this, action](const QString &, const QMap<QString, QString> &parameters) {
                return handleCall(action, parameters);
            });
    }
}

QCoro::Task<ServiceExtensionReply> BoxInspector::handleCall(ConnectAction action,
                                                            QMap<QString, QString> parameters)
{
    // The actions themselves never wait; the reply is ready at once.
    co_return reply(action, parameters);
}

ServiceExtensionReply BoxInspector::reply(ConnectAction action,
                                          const QMap<QString, QString> &parameters)
{
    try {
        QJsonValue arguments;  // undefined: no arguments
        if (parameters.contains(QStringLiteral("args"))) {
            QJsonParseError error{};
            const QByteArray text = parameters.value(QStringLiteral("args")).toUtf8();
            // Wrapped, so that any JSON value (not only objects and arrays) decodes.
            const QJsonDocument document =
                QJsonDocument::fromJson("[" + text + "]", &error);
            if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
                throw QuarnError(QStringLiteral("The argument \"args\" is not JSON: ")
                                 + error.errorString());
            }
            arguments = document.array().at(0);
        }
        QJsonValue result;
        switch (action) {
        case ConnectAction::listBoxes:
            result = listBoxes();
            break;
        case ConnectAction::getBoxFrames:
            result = getBoxFrames(arguments);
            break;
        case ConnectAction::loadValue:
            result = loadValue(arguments);
            break;
        }
        const QJsonObject answer{{"result", result}};
        return ServiceExtensionReply::success(
            QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    } catch (const QuarnError &error) {
        return ServiceExtensionReply::error(error.toString());
    } catch (const std::exception &error) {
        return ServiceExtensionReply::error(QString::fromUtf8(error.what()));
    }
}

QJsonArray BoxInspector::listBoxes()
{
    for (const auto &[name, box] : m_boxes) {
        const auto found = m_subscriptions.find(name);
        if (found != m_subscriptions.end() && found->second.isActive())
            continue;
        box->checkOpen();
        const QString boxName = name;
        m_subscriptions[name] = box->keyIndex().watchChanges().listen(
            [this, boxName](const BoxChangeEvent &event) { postChange(boxName, event); });
    }
    QJsonArray names;
    for (const auto &entry : m_boxes)
        names.append(entry.first);
    return names;
}

std::shared_ptr<Box> BoxInspector::boxNamed(const QJsonValue &arguments) const
{
    const QString name = textArgument(arguments, QStringLiteral("name"));
    for (const auto &[registeredName, box] : m_boxes) {
        if (registeredName == name)
            return box;
    }
    return nullptr;
}

QJsonArray BoxInspector::getBoxFrames(const QJsonValue &arguments) const
{
    QJsonArray frames;
    const std::shared_ptr<Box> box = boxNamed(arguments);
    if (!box)
        return frames;
    for (const FramePtr &frame : framesOf(*box)) {
        frames.append(InspectedFrame{frame->key, encodeValue(m_typeRegistry, frame->value),
                                     false, frame->deleted}
                          .toJson());
    }
    return frames;
}

QJsonValue BoxInspector::loadValue(const QJsonValue &arguments) const
{
    const std::shared_ptr<Box> box = boxNamed(arguments);
    if (!box)
        return QJsonValue::Null;
    const StoreValue value = box->get(keyArgument(arguments));
    return bytesToJson(encodeValue(m_typeRegistry, value));
}

void BoxInspector::postChange(const QString &boxName, const BoxChangeEvent &event) const
{
    // With no inspector the event would be dropped: the value is not encoded for nothing.
    if (!m_service.isInspectorAttached())
        return;
    const InspectedBoxEvent inspected{
        boxName, InspectedFrame{event.key, encodeOptional(m_typeRegistry, event.value), false,
                                event.deleted}};
    m_service.postEvent(eventKind(ConnectEvent::boxEvent), inspected.toJson());
}

QList<FramePtr> BoxInspector::framesOf(const Box &box)
{
    return box.keyIndex().frames().toList();
}

}  // namespace quarn
