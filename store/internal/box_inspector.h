#pragma once

#include "store/debug_service.h"
#include "store/internal/change_notifier.h"
#include "store/internal/key_index.h"
#include "store/store_key.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace quarn {

class Box;
class BoxCore;
class TypeRegistry;

// The extension methods, in this order.
enum class ConnectAction { listBoxes, getBoxFrames, loadValue };
// The event kinds, in this order.
enum class ConnectEvent { boxRegistered, boxUnregistered, boxEvent };

// "ConnectAction.listBoxes", "ConnectEvent.boxEvent".
QString toString(ConnectAction action);
QString toString(ConnectEvent event);

// One frame as the inspection tool sees it.
struct InspectedFrame {
    StoreKey key;
    QByteArray value;  // the inspection encoding of the value
    bool lazy = false;
    bool deleted = false;

    // {"key": ..., "value": [bytes as numbers], "lazy": ..., "deleted": ...}
    QJsonObject toJson() const;
};

// A change of a box as the inspection tool sees it: {"box": name, "frame": {...}}.
struct InspectedBoxEvent {
    QString box;
    InspectedFrame frame;

    QJsonObject toJson() const;
};

// Offers an outside inspection tool a view of the open boxes through the debugging-service
// facility: three extensions "ext.quarn_ce.listBoxes", "...getBoxFrames", "...loadValue" and
// the events "ext.quarn_ce.boxRegistered", "...boxUnregistered", "...boxEvent". The engine
// registers every box it opens. Nothing in the program calls it. GUI thread only.
class BoxInspector {
public:
    static const QString prefix;  // "ext.quarn_ce."

    BoxInspector(DebugService &service, const TypeRegistry &typeRegistry);
    BoxInspector(const BoxInspector &) = delete;
    BoxInspector &operator=(const BoxInspector &) = delete;

    // "ext.quarn_ce." followed by the kind's name.
    static QString eventKind(ConnectEvent event);
    static QString methodName(ConnectAction action);

    // Registers the extensions at the first box, then the box, and posts boxRegistered. A
    // name that is registered to an open box is not registered again.
    void registerBox(std::shared_ptr<Box> box);
    // Forgets the box and its subscription; posts boxUnregistered (also for an unknown name).
    void unregisterBox(const BoxCore &box);
    bool extensionsRegistered() const { return m_extensionsRegistered; }

    // The common handler: decodes "args", runs the action, replies {"result": ...}; every
    // failure becomes an error reply with the failure's text.
    QCoro::Task<ServiceExtensionReply> handleCall(ConnectAction action,
                                                  QMap<QString, QString> parameters);

    // The boxes' names in registration order; subscribes to the changes of those not yet
    // subscribed to (a closed one fails the call).
    QJsonArray listBoxes();
    // The live frames of the box named by "name", in key order; [] for an unknown name.
    QJsonArray getBoxFrames(const QJsonValue &arguments) const;
    // The encoded value of "key" in the box named by "name" (null when absent); null for an
    // unknown name.
    QJsonValue loadValue(const QJsonValue &arguments) const;
    // Posts the boxEvent of a change.
    void postChange(const QString &boxName, const BoxChangeEvent &event) const;
    // The box's live frames in key order, values not yet encoded.
    static QList<FramePtr> framesOf(const Box &box);

private:
    void registerExtensions();
    ServiceExtensionReply reply(ConnectAction action, const QMap<QString, QString> &parameters);
    std::shared_ptr<Box> boxNamed(const QJsonValue &arguments) const;

    DebugService &m_service;
    const TypeRegistry &m_typeRegistry;
    QList<std::pair<QString, std::shared_ptr<Box>>> m_boxes;  // in registration order
    std::map<QString, BoxChangeNotifier::Subscription> m_subscriptions;
    bool m_extensionsRegistered = false;
};

}  // namespace quarn
