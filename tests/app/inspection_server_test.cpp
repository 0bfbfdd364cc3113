#include "app/inspection/inspected_value.h"
#include "app/inspection/inspection_server.h"
#include "app/inspection/inspection_socket.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "store/type_adapter.h"
#include "tests/support/coro_test.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace ostrel {
namespace {

using ostrel::test::runTask;

constexpr int waitMs = 20000;  // generous: the machine may be loaded

// A value whose adapter counts its writes: the box file's and the inspection encoding's.
struct Counted {
    qint64 n = 0;
    bool operator==(const Counted &) const = default;
};

int countedWrites = 0;

class CountedAdapter final : public quarn::TypeAdapterFor<Counted> {
public:
    int typeId() const override { return 7; }
    Counted readObject(quarn::BinaryReader &reader) const override { return {reader.readInt()}; }
    void writeObject(quarn::BinaryWriter &writer, const Counted &value) const override
    {
        ++countedWrites;
        writer.writeInt(value.n);
    }
};

// A client of the socket, read without blocking the event loop the server runs on.
class Client {
public:
    explicit Client(const QString &path)
    {
        socket.connectToServer(path);
        EXPECT_TRUE(socket.waitForConnected(waitMs)) << socket.errorString().toStdString();
    }

    void send(const QByteArray &line) { socket.write(line + '\n'); }

    QJsonObject next()
    {
        if (!QTest::qWaitFor([this] { return socket.canReadLine(); }, waitMs)) {
            ADD_FAILURE() << "no message came";
            return {};
        }
        return QJsonDocument::fromJson(socket.readLine()).object();
    }

    // The reply to a call, events before it skipped.
    QJsonObject call(const QByteArray &line)
    {
        send(line);
        for (;;) {
            const QJsonObject message = next();
            if (!message.contains("event"))
                return message;
        }
    }

    QLocalSocket socket;
};

QByteArray call(int id, const QString &method, const QString &args = {})
{
    QJsonObject message{{"id", id}, {"method", "ext.quarn_ce." + method}};
    if (!args.isNull())
        message.insert("params", QJsonObject{{"args", args}});
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QString compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

class InspectionServerTest : public ::testing::Test {
protected:
    InspectionServerTest() : engine(quarn::FileLayer::platform(), debug)
    {
        engine.init(storeDir.path());
        engine.types().registerAdapter(std::make_shared<CountedAdapter>());
        socketPath = runtimeDir.filePath("inspect.socket");
        server.listen(socketPath);
        box = runTask(engine.openBox("a"));
        runTask(box->put(1, "one"));
    }

    ~InspectionServerTest() override { runTask(box->close()); }

    bool waitForClients(qsizetype n)
    {
        return QTest::qWaitFor([&] { return server.clientCount() == n; }, waitMs);
    }

    QTemporaryDir storeDir;
    QTemporaryDir runtimeDir;
    quarn::DebugService debug;
    quarn::Quarn engine;
    InspectionServer server{debug};
    QString socketPath;
    std::shared_ptr<quarn::Box> box;
};

TEST_F(InspectionServerTest, CallsOfTheExtensionsGetTheirResults)
{
    Client client(socketPath);
    EXPECT_EQ(compact(client.call(call(1, "listBoxes"))), R"({"id":1,"result":["a"]})");
    EXPECT_EQ(compact(client.call(call(2, "getBoxFrames", R"({"name":"a"})"))),
              R"({"id":2,"result":[{"deleted":false,"key":1,"lazy":false,"value":[4,3,0,0,0,111,110,101]}]})");
    const QJsonObject value = client.call(call(3, "loadValue", R"({"name":"a","key":1})"));
    EXPECT_EQ(compact(value), R"({"id":3,"result":[4,3,0,0,0,111,110,101]})");
    EXPECT_EQ(compact(client.call(call(4, "loadValue", R"({"name":"none","key":1})"))),
              R"({"id":4,"result":null})");
}

struct BadLine {
    const char *line;
    int code;
    const char *detail;  // the start of the error's detail
};

TEST_F(InspectionServerTest, BadLinesGetErrorRepliesAndTheClientStays)
{
    const BadLine cases[] = {
        {"this is not json", -32700, "Not JSON: "},
        {"[1,2]", -32700, "Not a JSON object."},
        {R"({"id":7})", -32600, "The member \"method\" must be a text."},
        {R"({"id":7,"method":"ext.quarn_ce.listBoxes","params":[1]})", -32600,
         "The member \"params\" must be an object."},
        {R"({"id":7,"method":"ext.quarn_ce.listBoxes","params":{"args":5}})", -32600,
         "The parameter \"args\" must be a text."},
        {R"({"id":7,"method":"ext.quarn_ce.dropBox"})", -32000, "Unknown method: ext.quarn_ce.dropBox"},
        {R"({"id":7,"method":"ext.quarn_ce.getBoxFrames"})", -32000,
         "QuarnError: The argument \"name\" must be a text."},
        {R"({"id":7,"method":"ext.quarn_ce.loadValue","params":{"args":"{\"name\":\"a\"}"}})", -32000,
         "QuarnError: The argument \"key\" must be an integer or a text."},
        {R"({"id":7,"method":"ext.quarn_ce.loadValue","params":{"args":"{nope"}})", -32000,
         "QuarnError: The argument \"args\" is not JSON: "},
    };
    Client client(socketPath);
    for (const BadLine &c : cases) {
        const QJsonObject reply = client.call(c.line);
        const QJsonObject error = reply.value("error").toObject();
        EXPECT_EQ(error.value("code").toInt(), c.code) << c.line;
        EXPECT_TRUE(error.value("detail").toString().startsWith(QString::fromUtf8(c.detail)))
            << c.line << " -> " << error.value("detail").toString().toStdString();
        EXPECT_FALSE(reply.contains("result")) << c.line;
        // The call's id comes back when there is one.
        if (c.code != -32700) {
            EXPECT_EQ(reply.value("id").toInt(), 7) << c.line;
        }
    }
    EXPECT_EQ(compact(client.call(call(8, "listBoxes"))), R"({"id":8,"result":["a"]})");
    EXPECT_EQ(client.socket.state(), QLocalSocket::ConnectedState);
}

TEST_F(InspectionServerTest, ALineWithoutEndIsRefusedAndTheClientStays)
{
    Client client(socketPath);
    // Refused once, however much more of it comes.
    client.socket.write(QByteArray(3 << 20, 'x'));
    EXPECT_EQ(client.next().value("error").toObject().value("code").toInt(), -32001);
    client.socket.write(QByteArray(1 << 20, 'y'));
    EXPECT_EQ(compact(client.call("\n" + call(1, "listBoxes"))), R"({"id":1,"result":["a"]})");
}

TEST_F(InspectionServerTest, AClientThatLeavesMidReplyCostsNothing)
{
    // Replies far larger than the socket's buffer, so that the client is gone while they are
    // still being written.
    runTask(box->put(2, QString(1 << 18, QLatin1Char('v'))));
    {
        Client leaving(socketPath);
        ASSERT_TRUE(waitForClients(1));
        for (int i = 0; i < 4; ++i)
            leaving.send(call(i, "getBoxFrames", R"({"name":"a"})"));
        leaving.socket.flush();
        QTest::qWait(50);  // the server has begun to answer
        leaving.socket.abort();
    }
    ASSERT_TRUE(waitForClients(0));
    EXPECT_FALSE(debug.isInspectorAttached());

    Client next(socketPath);
    EXPECT_EQ(compact(next.call(call(1, "listBoxes"))), R"({"id":1,"result":["a"]})");
    runTask(box->put(3, "after"));
    EXPECT_EQ(next.next().value("data").toObject().value("frame").toObject().value("key").toInt(), 3);
}

TEST_F(InspectionServerTest, AClientThatStopsReadingIsDroppedAndTheOthersStay)
{
    test::LogCapture log;
    InspectionServer small(debug, nullptr, 256 << 10);
    const QString smallPath = runtimeDir.filePath("small.socket");
    small.listen(smallPath);
    // A client that never reads: a bare socket, beside one that reads.
    const int stuck = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(stuck, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(smallPath);
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(::connect(stuck, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    Client reading(smallPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return small.clientCount() == 2; }, waitMs));
    reading.call(call(1, "listBoxes"));  // subscribes to the box's changes

    // Far more events than the kernel's buffer and the limit hold together.
    const QString big(16 << 10, QLatin1Char('v'));
    int seen = 0;
    for (int i = 0; i < 256 && small.clientCount() == 2; ++i) {
        runTask(box->put(100 + i, big));
        while (reading.socket.canReadLine() || reading.socket.waitForReadyRead(0)) {
            if (!reading.socket.canReadLine())
                continue;
            reading.socket.readLine();
            ++seen;
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return small.clientCount() == 1; }, waitMs));
    EXPECT_GT(seen, 0);
    const QStringList warnings = log.messages(QStringLiteral("Inspection"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Dropped an inspection client that does not read"));
    ::close(stuck);
    // The reading client still gets its answers.
    EXPECT_EQ(compact(reading.call(call(2, "listBoxes"))), R"({"id":2,"result":["a"]})");
}

TEST_F(InspectionServerTest, EventsStreamToEveryAttachedClient)
{
    Client first(socketPath);
    Client second(socketPath);
    ASSERT_TRUE(waitForClients(2));
    first.call(call(1, "listBoxes"));  // subscribes to the box's changes
    runTask(box->put("k", true));
    const QString expected =
        R"({"data":{"box":"a","frame":{"deleted":false,"key":"k","lazy":false,"value":[3,1]}},"event":"ext.quarn_ce.boxEvent"})";
    EXPECT_EQ(compact(first.next()), expected);
    EXPECT_EQ(compact(second.next()), expected);

    auto other = runTask(engine.openBox("b"));
    for (Client *client : {&first, &second}) {
        EXPECT_EQ(compact(client->next()),
                  R"({"data":{"name":"b"},"event":"ext.quarn_ce.boxRegistered"})");
    }
    runTask(other->close());
    EXPECT_EQ(compact(second.next()),
              R"({"data":{"name":"b"},"event":"ext.quarn_ce.boxUnregistered"})");
}

TEST_F(InspectionServerTest, NothingIsEncodedWhileNoClientIsAttached)
{
    {
        Client client(socketPath);
        client.call(call(1, "listBoxes"));
        const int before = countedWrites;
        runTask(box->put(5, quarn::StoreValue::object(Counted{1})));
        EXPECT_EQ(client.next().value("event").toString(), "ext.quarn_ce.boxEvent");
        // The box file's write and the inspection encoding's.
        EXPECT_EQ(countedWrites - before, 2);
    }
    ASSERT_TRUE(waitForClients(0));
    EXPECT_FALSE(debug.isInspectorAttached());
    // The box stays subscribed, but its changes are no longer encoded: only the file's write.
    const int before = countedWrites;
    runTask(box->put(6, quarn::StoreValue::object(Counted{2})));
    QCoreApplication::processEvents();
    EXPECT_EQ(countedWrites - before, 1);
}

TEST_F(InspectionServerTest, ValuesDecodeForDisplayFromTheInspectionEncoding)
{
    Client client(socketPath);
    runTask(box->put(9, quarn::StoreList{quarn::StoreValue::object(Counted{41}), "x", 2.5}));
    const QJsonArray numbers = client.call(call(1, "loadValue", R"({"name":"a","key":9})"))
                                   .value("result")
                                   .toArray();
    QByteArray bytes;
    for (const QJsonValue &n : numbers)
        bytes.append(char(n.toInt()));
    // The object carries its flag and length, inside the list too.
    EXPECT_EQ(describeInspectedValue(bytes, engine.types()),
              quarn::StoreValue(quarn::StoreList{quarn::StoreValue::object(Counted{41}), "x", 2.5})
                  .toString());
    // Without its adapter the object is shown by its id and size, and the rest still reads.
    quarn::TypeRegistry bare;
    EXPECT_TRUE(describeInspectedValue(bytes, bare).contains("<object of type 39, 8 bytes>"))
        << describeInspectedValue(bytes, bare).toStdString();
    EXPECT_ANY_THROW(describeInspectedValue(bytes.left(bytes.size() - 1), engine.types()));
}

// A socket file that nobody listens on any more, as a crashed run leaves it.
void makeStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(InspectionSocketTest, ThePrivateSocketReplacesAStaleOneAndGoesAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inspect.socket");
    quarn::DebugService debug;
    makeStaleSocket(path);
    {
        InspectionServer server(debug);
        server.listen(path);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        // A second server must not take a live socket over.
        InspectionServer second(debug);
        EXPECT_ANY_THROW(second.listen(path));
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));

    // Something other than a socket under the name is left alone.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    InspectionServer server(debug);
    EXPECT_ANY_THROW(server.listen(path));
    EXPECT_TRUE(QFile::exists(path));
}

struct RuntimeCase {
    const char *what;
    bool set;
    int mode;
    bool usable;
};

TEST(InspectionSocketTest, TheSocketLivesOnlyInAPrivateRuntimeFolder)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const RuntimeCase cases[] = {
        {"private", true, 0700, true},
        {"unset", false, 0700, false},
        {"open to the group", true, 0750, false},
        {"open to all", true, 0777, false},
    };
    for (const RuntimeCase &c : cases) {
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(c.mode)), 0);
        if (c.set)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QString problem;
        const std::optional<QString> path = inspectionSocketPath(&problem);
        EXPECT_EQ(path.has_value(), c.usable) << c.what;
        EXPECT_EQ(problem.isEmpty(), c.usable) << c.what << ": " << problem.toStdString();
        if (path) {
            EXPECT_EQ(*path, QDir(dir.path()).filePath("ostrel-inspect.socket"));
        }
        // Refused: no server, no socket.
        quarn::DebugService debug;
        const std::unique_ptr<InspectionServer> server = startInspectionServer(debug);
        EXPECT_EQ(server != nullptr, c.usable) << c.what;
        EXPECT_EQ(QFile::exists(QDir(dir.path()).filePath("ostrel-inspect.socket")), c.usable) << c.what;
    }
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace ostrel
