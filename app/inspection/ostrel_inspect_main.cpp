// ostrel-inspect: the inspection tool of a running Ostrel started with --inspect. It talks to
// the program over the user's private inspection socket (see inspection_messages.h).
//   ostrel-inspect boxes               the open boxes
//   ostrel-inspect frames <box>        one line per frame: key, deleted, value size in bytes
//   ostrel-inspect value <box> <key>   one value, decoded for display
//   ostrel-inspect follow              the boxes followed, then their events, one per line,
//                                      until interrupted
#include "app/inspection/inspected_value.h"
#include "app/inspection/inspection_messages.h"
#include "app/inspection/inspection_socket.h"
#include "core/records/clipboard_entry.h"
#include "core/storage/history_adapters.h"
#include "store/type_registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <cstdio>
#include <optional>

namespace {

using namespace ostrel;

constexpr char usage[] =
    "Usage: ostrel-inspect boxes | frames <box> | value <box> <key> | follow\n";
constexpr int replyWaitMs = 30000;

[[noreturn]] void fail(const QString &message, int code = 1)
{
    std::fprintf(stderr, "ostrel-inspect: %s\n", qPrintable(message));
    std::exit(code);
}

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Connection {
public:
    explicit Connection(const QString &path)
    {
        m_socket.connectToServer(path);
        if (!m_socket.waitForConnected(replyWaitMs))
            fail(QStringLiteral("Cannot connect to %1: %2").arg(path, m_socket.errorString()));
    }

    // The next message, or none when the program closed the socket.
    std::optional<QJsonObject> next(int waitMs)
    {
        while (!m_socket.canReadLine()) {
            if (m_socket.state() != QLocalSocket::ConnectedState)
                return std::nullopt;
            if (!m_socket.waitForReadyRead(waitMs) && !m_socket.canReadLine()) {
                if (m_socket.state() != QLocalSocket::ConnectedState)
                    return std::nullopt;
                if (waitMs >= 0)
                    fail(QStringLiteral("No answer from the program."));
            }
        }
        const QJsonDocument document = QJsonDocument::fromJson(m_socket.readLine());
        if (!document.isObject())
            fail(QStringLiteral("The program sent a line that is not a JSON object."));
        return document.object();
    }

    // The result of a call; an error reply ends the tool with its detail. Events that come
    // in between are handed to `onEvent`.
    QJsonValue call(const QString &method, const std::optional<QJsonObject> &args = std::nullopt)
    {
        const int id = ++m_lastId;
        QMap<QString, QString> parameters;
        if (args)
            parameters.insert(QStringLiteral("args"),
                              QString::fromUtf8(QJsonDocument(*args).toJson(QJsonDocument::Compact)));
        m_socket.write(inspection::toLine(inspection::callMessage(id, method, parameters)));
        for (;;) {
            const std::optional<QJsonObject> message = next(replyWaitMs);
            if (!message)
                fail(QStringLiteral("The program closed the inspection socket."));
            if (message->value(QLatin1String("id")) != QJsonValue(id))
                continue;  // an event
            if (message->contains(QLatin1String("error"))) {
                fail(message->value(QLatin1String("error")).toObject().value(QLatin1String("detail"))
                         .toString());
            }
            return message->value(QLatin1String("result"));
        }
    }

private:
    QLocalSocket m_socket;
    int m_lastId = 0;
};

QString methodName(const char *action)
{
    return QStringLiteral("ext.quarn_ce.") + QLatin1String(action);
}

QString keyText(const QJsonValue &key)
{
    return key.isDouble() ? QString::number(qint64(key.toDouble())) : key.toString();
}

QByteArray bytesOf(const QJsonValue &numbers)
{
    QByteArray bytes;
    for (const QJsonValue &number : numbers.toArray())
        bytes.append(char(number.toInt()));
    return bytes;
}

// A history entry shows all its fields (its own text form names only its id).
QString describe(const QJsonValue &numbers, const quarn::TypeRegistry &registry)
{
    try {
        const quarn::StoreValue value = decodeInspectedValue(bytesOf(numbers), registry);
        if (const ClipboardEntry *entry = value.as<ClipboardEntry>()) {
            return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(entry->toMap()))
                                         .toJson(QJsonDocument::Compact));
        }
        return value.toString();
    } catch (const std::exception &e) {
        return QStringLiteral("<cannot decode: %1>").arg(QString::fromUtf8(e.what()));
    }
}

// A key as typed: a whole number is an integer key, anything else a text key.
QJsonValue keyArgument(const QString &text)
{
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    return isNumber ? QJsonValue(number) : QJsonValue(text);
}

QString eventLine(const QJsonObject &message, const quarn::TypeRegistry &registry)
{
    const QString kind = message.value(QLatin1String("event")).toString().section('.', -1);
    const QJsonObject data = message.value(QLatin1String("data")).toObject();
    if (kind != QLatin1String("boxEvent"))
        return kind + '\t' + data.value(QLatin1String("name")).toString();
    const QJsonObject frame = data.value(QLatin1String("frame")).toObject();
    const QJsonValue value = frame.value(QLatin1String("value"));
    return QStringList{kind, data.value(QLatin1String("box")).toString(),
                       keyText(frame.value(QLatin1String("key"))),
                       frame.value(QLatin1String("deleted")).toBool() ? QStringLiteral("deleted")
                                                                      : QStringLiteral("put"),
                       QString::number(value.toArray().size()), describe(value, registry)}
        .join('\t');
}

int run(const QStringList &arguments)
{
    const QString command = arguments.value(0);
    const qsizetype wanted = command == QLatin1String("boxes") || command == QLatin1String("follow") ? 1
                             : command == QLatin1String("frames")                                   ? 2
                             : command == QLatin1String("value")                                    ? 3
                                                                                                    : -1;
    if (wanted < 0 || arguments.size() != wanted) {
        std::fputs(usage, stderr);
        return 2;
    }

    QString problem;
    const std::optional<QString> path = inspectionSocketPath(&problem);
    if (!path)
        fail(problem);
    if (!QFileInfo::exists(*path))
        fail(QStringLiteral("No inspection socket at %1: is Ostrel running with --inspect?").arg(*path));

    quarn::TypeRegistry registry;
    registry.registerBuiltInAdapters();
    registerHistoryAdapters(registry);

    Connection connection(*path);
    if (command == QLatin1String("boxes")) {
        for (const QJsonValue &name : connection.call(methodName("listBoxes")).toArray())
            printLine(name.toString());
    } else if (command == QLatin1String("frames")) {
        const QJsonObject args{{"name", arguments[1]}};
        for (const QJsonValue &frame : connection.call(methodName("getBoxFrames"), args).toArray()) {
            const QJsonObject f = frame.toObject();
            printLine(QStringList{keyText(f.value(QLatin1String("key"))),
                                  f.value(QLatin1String("deleted")).toBool() ? QStringLiteral("true")
                                                                             : QStringLiteral("false"),
                                  QString::number(f.value(QLatin1String("value")).toArray().size())}
                          .join('\t'));
        }
    } else if (command == QLatin1String("value")) {
        const QJsonObject args{{"name", arguments[1]}, {"key", keyArgument(arguments[2])}};
        const QJsonValue value = connection.call(methodName("loadValue"), args);
        if (value.isNull())
            fail(QStringLiteral("No open box is named ") + arguments[1]);
        printLine(describe(value, registry));
    } else {
        // Listing the boxes subscribes to their changes; from here on every change shows.
        for (const QJsonValue &name : connection.call(methodName("listBoxes")).toArray())
            printLine(QStringLiteral("following\t") + name.toString());
        while (const std::optional<QJsonObject> message = connection.next(-1)) {
            if (message->contains(QLatin1String("event")))
                printLine(eventLine(*message, registry));
        }
        fail(QStringLiteral("The program closed the inspection socket."));
    }
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return run(QCoreApplication::arguments().mid(1));
}
