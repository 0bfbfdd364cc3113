#pragma once

// The messages of the inspection socket, shared by the program's server and the inspector.
// One compact JSON object per line (UTF-8, ended by "\n"):
//   call   {"id": any, "method": "ext.quarn_ce.getBoxFrames", "params": {"args": "<JSON text>"}}
//          "params" is a map of texts and may be left out; "id" comes back in the reply.
//   reply  {"id": the call's id, "result": the extension's result}
//          {"id": the call's id or null, "error": {"code": number, "detail": text}}
//   event  {"event": "ext.quarn_ce.boxEvent", "data": the event's payload}

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

namespace ostrel::inspection {

// Error codes of replies that the transport gives itself (the extensions' own errors carry
// theirs).
inline constexpr int parseErrorCode = -32700;      // the line is not a JSON object
inline constexpr int invalidRequestCode = -32600;  // no method, or parameters that are not texts
inline constexpr int lineTooLongCode = -32001;     // a line longer than maxLineBytes

// A line longer than this is refused rather than buffered without end.
inline constexpr qsizetype maxLineBytes = 1 << 20;
// A client with more than this of our output not yet taken is dropped: one that never reads
// would otherwise keep every event in the program's memory.
inline constexpr qsizetype maxUnsentBytes = 64 << 20;

// The object as one line, "\n" included.
QByteArray toLine(const QJsonObject &message);

QJsonObject callMessage(const QJsonValue &id, const QString &method,
                        const QMap<QString, QString> &parameters = {});
QJsonObject resultMessage(const QJsonValue &id, const QJsonValue &result);
QJsonObject errorMessage(const QJsonValue &id, int code, const QString &detail);
QJsonObject eventMessage(const QString &kind, const QJsonObject &payload);

}  // namespace ostrel::inspection
