#include "box_test_support.h"

#include "store/internal/box_inspector.h"
#include "store/internal/inspector_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quarn;
using namespace quarn::test;

namespace {

class BoxInspectorTest : public StoreFolderTest {
protected:
    BoxInspectorTest()
    {
        debug.attachInspector([this](const QString &kind, const QJsonObject &payload) {
            events << kind + " " + QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        });
    }

    // The reply's text, or "error: " and its detail.
    QString call(const QString &method, const QString &args = QString())
    {
        QMap<QString, QString> parameters;
        if (!args.isNull())
            parameters.insert("args", args);
        const ServiceExtensionReply reply =
            runTask(debug.callExtension("ext.quarn_ce." + method, parameters));
        return reply.ok ? reply.result : "error: " + reply.errorDetail;
    }

    QStringList takeEvents()
    {
        QCoreApplication::processEvents();
        return std::exchange(events, {});
    }

    QStringList events;
};

TEST_F(BoxInspectorTest, FirstBoxRegistersTheExtensionsAndEachBoxIsAnnounced)
{
    EXPECT_TRUE(debug.extensions().isEmpty());
    open("first");
    EXPECT_EQ(debug.extensions(), QStringList({"ext.quarn_ce.getBoxFrames",
                                               "ext.quarn_ce.listBoxes",
                                               "ext.quarn_ce.loadValue"}));
    open("second");
    EXPECT_EQ(debug.extensions().size(), 3);
    EXPECT_EQ(takeEvents(), QStringList({R"(ext.quarn_ce.boxRegistered {"name":"first"})",
                                         R"(ext.quarn_ce.boxRegistered {"name":"second"})"}));
    EXPECT_EQ(toString(ConnectAction::getBoxFrames), "ConnectAction.getBoxFrames");
    EXPECT_EQ(toString(ConnectEvent::boxEvent), "ConnectEvent.boxEvent");
    EXPECT_EQ(BoxInspector::eventKind(ConnectEvent::boxUnregistered),
              "ext.quarn_ce.boxUnregistered");
}

TEST_F(BoxInspectorTest, ChangesAreReportedOnlyAfterListBoxes)
{
    auto a = open("a");
    auto b = open("b");
    takeEvents();
    runTask(a->put(1, "before listing"));
    EXPECT_TRUE(takeEvents().isEmpty());

    EXPECT_EQ(call("listBoxes"), R"({"result":["a","b"]})");
    runTask(b->put("k", 5));
    runTask(a->deleteAll({1}));
    EXPECT_EQ(takeEvents(),
              QStringList({R"(ext.quarn_ce.boxEvent {"box":"b","frame":{"deleted":false,"key":"k","lazy":false,"value":[1,0,0,0,0,0,0,20,64]}})",
                           R"(ext.quarn_ce.boxEvent {"box":"a","frame":{"deleted":true,"key":1,"lazy":false,"value":[4,14,0,0,0,98,101,102,111,114,101,32,108,105,115,116,105,110,103]}})"}));
    // A second listing does not subscribe twice.
    call("listBoxes");
    runTask(b->put("k", 6));
    EXPECT_EQ(takeEvents().size(), 1);
}

TEST_F(BoxInspectorTest, FramesAndValuesOfABox)
{
    auto box = open("box");
    runTask(box->putAll({{"b", true}, {2, StoreValue()}}));
    EXPECT_EQ(call("getBoxFrames", R"({"name":"box"})"),
              R"({"result":[{"deleted":false,"key":2,"lazy":false,"value":[0]},)"
              R"({"deleted":false,"key":"b","lazy":false,"value":[3,1]}]})");
    EXPECT_EQ(call("loadValue", R"({"name":"box","key":"b"})"), R"({"result":[3,1]})");
    EXPECT_EQ(call("loadValue", R"({"name":"box","key":99})"), R"({"result":[0]})");
    EXPECT_EQ(call("getBoxFrames", R"({"name":"nothing"})"), R"({"result":[]})");
    EXPECT_EQ(call("loadValue", R"({"name":"nothing","key":1})"), R"({"result":null})");
}

TEST_F(BoxInspectorTest, FailuresBecomeErrorReplies)
{
    open("box");
    EXPECT_TRUE(call("getBoxFrames").startsWith("error: "));
    EXPECT_TRUE(call("getBoxFrames", R"({"name":7})").startsWith("error: "));
    EXPECT_TRUE(call("getBoxFrames", "{not json").startsWith("error: "));
    EXPECT_TRUE(call("loadValue", R"({"name":"box","key":[1]})").startsWith("error: "));
    EXPECT_EQ(call("listBoxes", "[]"), R"({"result":["box"]})");  // its arguments are ignored
}

TEST_F(BoxInspectorTest, ApplicationRecordCarriesFlagAndLength)
{
    auto box = open("box");
    runTask(box->put(1, StoreValue::object(EntryFile{"/a", true})));
    const QByteArray record = encode(engine.types(), StoreValue::object(EntryFile{"/a", true}));
    // The box file's form: the stored id 33, then the adapter's bytes.
    ASSERT_EQ(quint8(record[0]), 33);
    const QByteArray adapterBytes = record.mid(1);
    QByteArray expected;
    expected.append(char(33));
    expected.append(char(0));  // not an enumeration
    const quint32 size = quint32(adapterBytes.size());
    for (int i = 0; i < 4; ++i)
        expected.append(char((size >> (8 * i)) & 0xff));
    expected.append(adapterBytes);
    EXPECT_EQ(encodeValue(engine.types(), box->get(1)), expected);

    // Inside a list too; built-in adapter values look as in the box file.
    const StoreValue list = StoreList{StoreValue::object(EntryFile{"/a", true}), 5};
    EXPECT_EQ(encodeValue(engine.types(), list), hex("0a02000000") + expected + hex("010000000000001440"));
    const StoreValue date = StoreValue::object(DateTime(1000, true));
    EXPECT_EQ(encodeValue(engine.types(), date), encode(engine.types(), date));
}

TEST_F(BoxInspectorTest, ClosingUnregistersAndEndsTheReports)
{
    auto box = open("box");
    call("listBoxes");
    takeEvents();
    runTask(box->close());
    EXPECT_EQ(takeEvents(), QStringList{R"(ext.quarn_ce.boxUnregistered {"name":"box"})"});
    EXPECT_EQ(call("listBoxes"), R"({"result":[]})");
}

TEST_F(BoxInspectorTest, BoxReopenedAfterItsFilesWereDeletedIsListed)
{
    auto box = open("box");
    runTask(engine.deleteBoxFiles("box"));
    auto again = open("box");
    EXPECT_EQ(call("listBoxes"), R"({"result":["box"]})");
    takeEvents();
    runTask(again->put(1, 1));
    EXPECT_EQ(takeEvents().size(), 1);
}

TEST_F(BoxInspectorTest, NothingIsPostedWithoutAnInspector)
{
    debug.detachInspector();
    auto box = open("box");
    runTask(box->put(1, 1));
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_TRUE(call("listBoxes").startsWith("error: "));
}

}  // namespace
