#include "box_test_support.h"

#include "store/aes_cbc_cipher.h"
#include "store/quarn_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace quarn;
using namespace quarn::test;

namespace {

class QuarnEngineTest : public StoreFolderTest {};

TEST_F(QuarnEngineTest, ConcurrentOpensOfOneNameShareOneBox)
{
    const int opensBefore = files.calls(FileOp::Open, ".lock");
    auto first = engine.openBox("History_Enc");
    auto second = engine.openBox("history_enc");
    auto a = runTask(std::move(first));
    auto b = runTask(std::move(second));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(files.calls(FileOp::Open, ".lock") - opensBefore, 1);  // one storage
    EXPECT_EQ(a->name(), "history_enc");
    EXPECT_TRUE(exists("history_enc.quarn"));
    EXPECT_TRUE(engine.isBoxOpen("HISTORY_ENC"));
    EXPECT_EQ(engine.getOpenBox("History_enc").get(), a.get());
    // An open box is handed out again without a new open.
    EXPECT_EQ(runTask(engine.openBox("HISTORY_enc")).get(), a.get());
}

TEST_F(QuarnEngineTest, OpenBoxOfAnotherValueTypeFails)
{
    open("history_plain");
    EXPECT_EQ(failureOf(engine.openBox("history_plain", {}, "ClipboardEntry")),
              "QuarnError: The box \"history_plain\" is already open and of type "
              "Box<StoreValue>.");
    try {
        engine.getOpenBox("History_Plain", "int");
        FAIL();
    } catch (const QuarnError &error) {
        EXPECT_EQ(error.message(), "The box \"history_plain\" is already open and of type "
                                   "Box<StoreValue>.");
    }
}

TEST_F(QuarnEngineTest, BoxThatWasNeverOpenedIsNotFound)
{
    try {
        engine.getOpenBox("nothing");
        FAIL();
    } catch (const QuarnError &error) {
        EXPECT_EQ(error.toString(),
                  "QuarnError: Box not found. Did you forget to call Quarn.openBox()?");
    }
    EXPECT_FALSE(engine.isBoxOpen("nothing"));
}

TEST_F(QuarnEngineTest, ConcurrentOpensShareAFailure)
{
    auto holder = FileLayer::platform().open(path("box.lock"), OpenMode::WriteAppend);
    holder->lockExclusive();
    auto first = engine.openBox("box");
    auto second = engine.openBox("BOX");
    const QString a = failureOf(std::move(first));
    const QString b = failureOf(std::move(second));
    EXPECT_TRUE(a.startsWith("FileSystemError: Could not lock file")) << a.toStdString();
    EXPECT_EQ(a, b);
    EXPECT_FALSE(engine.isBoxOpen("box"));
    holder->close();
    EXPECT_TRUE(runTask(engine.openBox("box"))->isOpen());
}

TEST_F(QuarnEngineTest, CloseWaitsForPendingWritesAndASecondCloseDoesNothing)
{
    auto box = open();
    auto writing = box->put(1, "pending");
    auto closing = box->close();
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(engine.isBoxOpen("box"));
    runTask(std::move(closing));
    runTask(std::move(writing));
    EXPECT_FALSE(exists("box.lock"));
    runTask(box->close());  // nothing happens

    auto again = open();
    EXPECT_NE(again.get(), box.get());  // a new open loads the file anew
    EXPECT_EQ(again->get(1), StoreValue("pending"));
}

TEST_F(QuarnEngineTest, ChangeStreamEndsWhenTheBoxCloses)
{
    auto box = open();
    bool ended = false;
    auto subscription =
        box->keyIndex().watchChanges().listen([](const BoxChangeEvent &) {}, [&] { ended = true; });
    runTask(box->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
}

TEST_F(QuarnEngineTest, DeleteBoxFilesOfAClosedBoxDeletesAllThree)
{
    auto box = open();
    runTask(box->put(1, "x"));
    runTask(box->close());
    writeBytes("box.quarnc", "copy");
    writeBytes("box.lock", R"({"isolated":false})");
    runTask(engine.deleteBoxFiles("Box"));
    EXPECT_FALSE(exists("box.quarn"));
    EXPECT_FALSE(exists("box.quarnc"));
    EXPECT_FALSE(exists("box.lock"));
    runTask(engine.deleteBoxFiles("box"));  // nothing left: no error
}

TEST_F(QuarnEngineTest, DeleteBoxFilesOfAnOpenBoxClosesIt)
{
    auto box = open();
    runTask(box->put(1, "x"));
    runTask(engine.deleteBoxFiles("box"));
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(engine.isBoxOpen("box"));
    EXPECT_FALSE(exists("box.quarn"));
    EXPECT_FALSE(exists("box.lock"));
    auto fresh = open();
    EXPECT_EQ(fresh->length(), 0);
}

// Deleting a box's files is refused while another opener holds its lock.
TEST_F(QuarnEngineTest, DeleteBoxFilesLeavesABoxThatIsOpenElsewhere)
{
    auto box = open();
    runTask(box->put(1, "x"));
    Quarn other(files, debug);
    other.init(dir.path());
    EXPECT_TRUE(failureOf(other.deleteBoxFiles("box")).startsWith("FileSystemError: Could not lock"));
    EXPECT_TRUE(exists("box.quarn"));
    EXPECT_TRUE(exists("box.lock"));
}

TEST_F(QuarnEngineTest, WithoutInitThereIsNoFolder)
{
    Quarn fresh(files, debug);
    EXPECT_EQ(failureOf(fresh.openBox("box")),
              "QuarnError: You need to initialize Quarn or provide a path to store the box.");
    EXPECT_FALSE(fresh.isBoxOpen("box"));
    const QString error = failureOf(fresh.deleteBoxFiles("box"));
    EXPECT_TRUE(error.startsWith("ArgumentError: ")) << error.toStdString();
    EXPECT_TRUE(error.contains("path"));
}

TEST_F(QuarnEngineTest, InitWarnsOnlyOutsideTheMainWorker)
{
    engine.init(dir.path());
    EXPECT_TRUE(warnings.warnings().isEmpty());
    for (const char *name : {"worker 7", "test_suite_a", "_quarn_isolate"}) {
        QThread *thread = QThread::create([this] { engine.init(dir.path()); });
        thread->setObjectName(name);
        thread->start();
        thread->wait();
        delete thread;
    }
    ASSERT_EQ(warnings.warnings().size(), 1);
    EXPECT_TRUE(warnings.warnings().first().contains("\"worker 7\""));
}

TEST_F(QuarnEngineTest, InitInDocumentsUsesAnAbsoluteFolderAsItIs)
{
    Quarn fresh(files, debug);
    const QString folder = dir.filePath("store");
    runTask(fresh.initInDocuments(folder));
    EXPECT_EQ(fresh.homePath(), std::optional<QString>(folder));
    EXPECT_TRUE(fresh.types().hasAdapterFor(200));
    EXPECT_TRUE(fresh.types().hasAdapterFor(201));
    runTask(fresh.initInDocuments(folder));  // registers nothing twice
}

TEST_F(QuarnEngineTest, EncryptedBoxReadsBackWithTheSameKeyOnly)
{
    QByteArray key(32, '\0');
    for (int i = 0; i < 32; ++i)
        key[i] = char(i * 7);
    auto cipher = std::make_shared<const AesCbcCipher>(QByteArrayView(key));
    auto box = open("history_enc", cipher);
    runTask(box->put(1, "secret text"));
    runTask(box->close());
    EXPECT_FALSE(bytes("history_enc.quarn").contains("secret text"));

    auto sameKey = std::make_shared<const AesCbcCipher>(QByteArrayView(key));
    auto again = open("history_enc", sameKey);
    EXPECT_EQ(again->get(1), StoreValue("secret text"));
    EXPECT_TRUE(warnings.warnings().isEmpty());
}

class QuarnListTest : public StoreFolderTest {};

TEST_F(QuarnListTest, ListOfABoxThatIsNotOpenFailsOnFirstUse)
{
    const QuarnList list("Other", {1}, &engine.types());
    try {
        list.length();
        FAIL();
    } catch (const QuarnError &error) {
        EXPECT_EQ(error.message(), "To use this list, you have to open the box \"Other\" first.");
    }
    const QuarnList empty("Other", {}, &engine.types());
    EXPECT_EQ(empty.length(), 0);  // no keys: the box is not looked for
}

TEST_F(QuarnListTest, KeysTheBoxDoesNotHoldResolveToAnEmptyList)
{
    auto box = open("other");
    runTask(box->put(5, "five"));
    const QuarnList absent("OTHER", {1, "x"}, &engine.types());
    EXPECT_EQ(absent.length(), 0);
    EXPECT_TRUE(absent.isEmpty());
    EXPECT_EQ(absent.begin(), absent.end());
    EXPECT_EQ(absent.join(","), QString());
    EXPECT_EQ(absent.box().get(), box.get());
    // Written back as a list of no objects.
    EXPECT_EQ(encode(engine.types(), StoreValue(absent)), hex("0c0000000005") + "OTHER");

    const QuarnList present("other", {1, 5}, &engine.types());
    EXPECT_THROW(present.length(), QuarnError);
}

}  // namespace
