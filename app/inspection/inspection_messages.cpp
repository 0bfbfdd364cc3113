#include "app/inspection/inspection_messages.h"

#include <QJsonDocument>

namespace ostrel::inspection {

QByteArray toLine(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject callMessage(const QJsonValue &id, const QString &method,
                        const QMap<QString, QString> &parameters)
{
    QJsonObject params;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        params.insert(it.key(), it.value());
    return QJsonObject{{"id", id}, {"method", method}, {"params", params}};
}

QJsonObject resultMessage(const QJsonValue &id, const QJsonValue &result)
{
    return QJsonObject{{"id", id}, {"result", result}};
}

QJsonObject errorMessage(const QJsonValue &id, int code, const QString &detail)
{
    return QJsonObject{{"id", id}, {"error", QJsonObject{{"code", code}, {"detail", detail}}}};
}

QJsonObject eventMessage(const QString &kind, const QJsonObject &payload)
{
    return QJsonObject{{"event", kind}, {"data", payload}};
}

}  // namespace ostrel::inspection
