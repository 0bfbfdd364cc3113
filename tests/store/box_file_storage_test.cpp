#include "box_test_support.h"
#include "kept_copy_support.h"

#include "store/internal/lock_file.h"

#include <QProcess>

using namespace quarn;
using namespace quarn::test;

namespace {

class BoxFileStorageTest : public StoreFolderTest {};

TEST_F(BoxFileStorageTest, FirstOpenCreatesAnEmptyBoxFileAndTheLockFile)
{
    auto box = open();
    EXPECT_TRUE(exists("box.quarn"));
    EXPECT_EQ(bytes("box.quarn").size(), 0);
    EXPECT_EQ(bytes("box.lock"), QByteArray(R"({"isolated":false})"));
    EXPECT_FALSE(exists("box.quarnc"));
    EXPECT_EQ(box->length(), 0);
    EXPECT_EQ(box->path(), dir.path() + QDir::separator() + "box.quarn");
    EXPECT_TRUE(warnings.warnings().isEmpty());
}

TEST_F(BoxFileStorageTest, MissingFolderIsCreatedWithItsParents)
{
    engine.init(dir.filePath("a/b/c") + QDir::separator());  // one trailing separator is dropped
    auto box = open();
    EXPECT_TRUE(QFile::exists(dir.filePath("a/b/c/box.quarn")));
    EXPECT_EQ(box->path(), dir.filePath("a/b/c/box.quarn"));
}

TEST_F(BoxFileStorageTest, WritesReachTheFileAndReadBackAfterReopening)
{
    auto box = open();
    runTask(box->put(1, "one"));
    runTask(box->put("text", StoreList{1, 2.5, true}));
    runTask(box->deleteAll({1}));
    runTask(box->put(2, StoreValue()));
    runTask(box->close());
    EXPECT_FALSE(exists("box.lock"));

    auto again = open();
    EXPECT_EQ(again->length(), 2);
    EXPECT_EQ(again->get(1, 5), StoreValue(5));  // absent: the default
    EXPECT_EQ(again->get(2, 5), StoreValue());   // stored null: null, not the default
    EXPECT_EQ(again->get("text"), StoreValue(StoreList{1, 2.5, true}));
    EXPECT_EQ(again->keyIndex().deletedEntries(), 1);
    EXPECT_TRUE(warnings.warnings().isEmpty());
}

TEST_F(BoxFileStorageTest, PutAllWritesOneAppendWithConsecutiveOffsets)
{
    auto box = open();
    runTask(box->put(9, "first"));
    const qint64 before = storageOf(*box).writeOffset();
    const int writes = files.calls(FileOp::Write);
    runTask(box->putAll({{1, "a"}, {"b", "bb"}}));
    EXPECT_EQ(files.calls(FileOp::Write), writes + 1);
    const FramePtr a = box->keyIndex().lookup(1)->value;
    const FramePtr b = box->keyIndex().lookup("b")->value;
    EXPECT_EQ(a->offset, before);
    EXPECT_EQ(b->offset, before + *a->length);
    EXPECT_EQ(storageOf(*box).writeOffset(), before + *a->length + *b->length);
    EXPECT_EQ(bytes("box.quarn").size(), storageOf(*box).writeOffset());
}

TEST_F(BoxFileStorageTest, WriteAllPutsThenDeletesInOneAppendAndAFailureChangesNothing)
{
    auto box = open();
    runTask(box->putAll({{1, "a"}, {2, "b"}}));
    files.failAt(FileOp::Write, 1, ".quarn");
    EXPECT_TRUE(failureOf(box->writeAll({{3, "c"}}, {1})).contains("Injected failure"));
    EXPECT_EQ(box->get(1), StoreValue("a")) << "the deletion was rolled back with the put";
    EXPECT_EQ(box->get(3, "absent"), StoreValue("absent"));

    const int writes = files.calls(FileOp::Write);
    runTask(box->writeAll({{3, "c"}, {"d", "dd"}}, {1, 7}));  // 7 is not held: no frame
    EXPECT_EQ(files.calls(FileOp::Write), writes + 1);
    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->keys(), (QList<StoreKey>{2, 3, "d"}));
    EXPECT_EQ(again->get(3), StoreValue("c"));
}

TEST_F(BoxFileStorageTest, DeletingAbsentKeysWritesNothing)
{
    auto box = open();
    runTask(box->put(1, "a"));
    EventRecorder events(*box);
    const int writes = files.calls(FileOp::Write);
    runTask(box->deleteAll({7, "x"}));
    EXPECT_EQ(files.calls(FileOp::Write), writes);
    EXPECT_TRUE(events.take().isEmpty());
    runTask(box->close());
    EXPECT_EQ(failureOf(box->deleteAll({7})), "QuarnError: Box has already been closed.");
    EXPECT_EQ(failureOf(box->put(1, 2)), "QuarnError: Box has already been closed.");
    EXPECT_THROW(box->get(1), QuarnError);
    EXPECT_THROW(box->length(), QuarnError);
}

// The change is visible at once and its event is delivered later, before the write ends.
TEST_F(BoxFileStorageTest, ChangeIsVisibleBeforeTheWriteCompletes)
{
    auto box = open();
    EventRecorder events(*box);
    auto writing = box->put(3, "c");
    EXPECT_EQ(box->get(3), StoreValue("c"));
    EXPECT_EQ(box->keyIndex().lookup(3)->value->offset, -1);
    runTask(std::move(writing));
    EXPECT_EQ(box->keyIndex().lookup(3)->value->offset, 0);
    EXPECT_EQ(events.take(), QStringList{"3=c"});
}

TEST_F(BoxFileStorageTest, TornLastFrameIsCutAndTheNextWriteStartsThere)
{
    auto box = open();
    runTask(box->put(1, "one"));
    runTask(box->put(2, "two"));
    runTask(box->put(3, "three"));
    const qint64 goodEnd = box->keyIndex().lookup(3)->value->offset;
    runTask(box->close());
    resize("box.quarn", bytes("box.quarn").size() - 3);

    const QByteArray torn = bytes("box.quarn");
    auto again = open();
    EXPECT_EQ(keptCutOf(warnings.warnings()), torn.mid(goodEnd));
    EXPECT_EQ(again->length(), 2);
    EXPECT_EQ(bytes("box.quarn").size(), goodEnd);
    EXPECT_EQ(storageOf(*again).writeOffset(), goodEnd);
    runTask(again->put(4, "four"));
    EXPECT_EQ(again->keyIndex().lookup(4)->value->offset, goodEnd);
    runTask(again->close());

    auto third = open();
    EXPECT_EQ(warnings.warnings().size(), 2);  // the file is sound again
    EXPECT_EQ(third->length(), 3);
    EXPECT_EQ(third->get(4), StoreValue("four"));
}

TEST_F(BoxFileStorageTest, GoodFramesBehindABadOneStayAndTheBoxIsWrittenAgainWithoutIt)
{
    auto box = open();
    runTask(box->put(1, "one"));
    runTask(box->put(2, "two"));
    runTask(box->put(3, "three"));
    const qint64 second = box->keyIndex().lookup(2)->value->offset;
    const qint64 third = box->keyIndex().lookup(3)->value->offset;
    runTask(box->close());
    const QByteArray sound = bytes("box.quarn");
    QByteArray content = sound;
    content[second + 6] = char(content[second + 6] ^ 0x40);  // breaks the CRC of frame 2
    writeBytes("box.quarn", content);

    auto again = open();
    // Only the damaged frame is lost; its bytes are kept beside the box.
    EXPECT_EQ(keptCutOf(warnings.warnings()), content.mid(second, third - second));
    EXPECT_EQ(again->length(), 2);
    EXPECT_EQ(again->get(3), StoreValue("three"));
    // A write queued behind the rewrite lands in the new file, behind the frames it kept.
    runTask(again->put(4, "four"));
    EXPECT_EQ(storageOf(*again).compactionScheduled(), false);
    runTask(again->close());
    EXPECT_EQ(bytes("box.quarn").left(second + (sound.size() - third)),
              sound.left(second) + sound.mid(third));

    auto reopened = open();
    EXPECT_EQ(warnings.warnings().size(), 2);  // the file is sound again
    EXPECT_EQ(reopened->length(), 3);
    EXPECT_EQ(reopened->get(4), StoreValue("four"));
}

TEST_F(BoxFileStorageTest, CopyAloneIsRestoredAsTheBoxFile)
{
    auto box = open();
    runTask(box->put(1, "kept"));
    runTask(box->close());
    ASSERT_TRUE(QFile::rename(path("box.quarn"), path("box.quarnc")));

    auto again = open();
    EXPECT_EQ(warnings.warnings(), QStringList{"Restoring compacted file."});
    EXPECT_EQ(again->get(1), StoreValue("kept"));
    EXPECT_TRUE(exists("box.quarn"));
    EXPECT_FALSE(exists("box.quarnc"));
}

TEST_F(BoxFileStorageTest, CopyBesideTheBoxFileIsDeleted)
{
    auto box = open();
    runTask(box->put(1, "kept"));
    runTask(box->close());
    writeBytes("box.quarnc", "half a compaction");

    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->get(1), StoreValue("kept"));
    EXPECT_FALSE(exists("box.quarnc"));
}

struct LockFileCase {
    const char *content;
    bool warns;
};

class LockFileContentTest : public StoreFolderTest,
                            public ::testing::WithParamInterface<LockFileCase> {};

TEST_P(LockFileContentTest, OldLockFileIsRewrittenAndOnlyIsolatedTrueWarns)
{
    writeBytes("box.lock", GetParam().content);
    auto box = open();
    EXPECT_EQ(bytes("box.lock"), QByteArray(R"({"isolated":false})"));
    ASSERT_EQ(warnings.warnings().size(), GetParam().warns ? 1 : 0);
    if (GetParam().warns) {
        EXPECT_TRUE(warnings.warnings().first().contains("isolate"));
        EXPECT_TRUE(warnings.warnings().first().contains("corrupt"));
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, LockFileContentTest,
                         ::testing::Values(LockFileCase{R"({"isolated":true})", true},
                                           LockFileCase{R"({"isolated":false})", false},
                                           LockFileCase{"not json at all", false},
                                           LockFileCase{R"({"isolated":"yes"})", false}));

TEST_F(BoxFileStorageTest, FailedAppendRollsBackWithCompensatingEvents)
{
    auto box = open();
    runTask(box->put(7, "old"));
    const qint64 offset = storageOf(*box).writeOffset();
    const qint64 fileSize = bytes("box.quarn").size();
    EventRecorder events(*box);

    files.failAt(FileOp::Write, 1, ".quarn");
    const QString error = failureOf(box->putAll({{7, "new"}, {8, "added"}}));
    EXPECT_TRUE(error.contains("Injected failure")) << error.toStdString();
    EXPECT_EQ(box->get(7), StoreValue("old"));
    EXPECT_EQ(box->get(8, "absent"), StoreValue("absent"));
    EXPECT_EQ(events.take(), QStringList({"7=new", "8=added", "7=old", "8-added"}));
    EXPECT_EQ(storageOf(*box).writeOffset(), offset);
    EXPECT_EQ(box->keyIndex().lookup(7)->value->offset, 0);
    EXPECT_TRUE(box->keyIndex().transactions().empty());

    // The box keeps working, from the old end of the file.
    runTask(box->put(9, "later"));
    EXPECT_EQ(box->keyIndex().lookup(9)->value->offset, offset);
    EXPECT_GT(bytes("box.quarn").size(), fileSize);
    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->get(7), StoreValue("old"));
    EXPECT_EQ(again->get(9), StoreValue("later"));
    EXPECT_EQ(again->length(), 2);
}

TEST_F(BoxFileStorageTest, FailedWriteKeepsALaterQueuedWrite)
{
    auto box = open();
    files.failAt(FileOp::Write, 1, ".quarn");
    auto first = box->put(5, "t");
    auto second = box->put(5, "l");
    EXPECT_FALSE(failureOf(std::move(first)).isEmpty());
    runTask(std::move(second));
    EXPECT_EQ(box->get(5), StoreValue("l"));
    runTask(box->close());
    auto again = open();
    EXPECT_EQ(again->get(5), StoreValue("l"));
}

TEST_F(BoxFileStorageTest, ValueWithoutAdapterFailsTheWriteAndRollsBack)
{
    struct Unknown {
        int x = 0;
    };
    auto box = open();
    const QString error = failureOf(box->put(1, StoreValue::object(Unknown{})));
    EXPECT_TRUE(error.startsWith("QuarnError: Cannot write, unknown type: ")) << error.toStdString();
    EXPECT_EQ(box->length(), 0);
    EXPECT_EQ(bytes("box.quarn").size(), 0);
}

// The key form holds integers from 0 to 2^32 - 1 and strings of up to 255 UTF-8 bytes: any
// other key is refused before the index or the file change (it would be written as another
// key, or as a frame that no load reads).
TEST_F(BoxFileStorageTest, KeysOutsideTheKeyFormAreRefusedAtTheWrite)
{
    auto box = open();
    const QString longest = QString(85, QChar(0x20AC));  // 255 bytes of UTF-8
    runTask(box->putAll({{qint64(0), 1}, {qint64(0xFFFFFFFF), 2}, {longest, 3}}));
    const QByteArray before = bytes("box.quarn");
    const QList<std::pair<const char *, StoreKey>> refused = {
        {"negative", qint64(-1)},
        {"above 32 bits", qint64(0x100000000)},
        {"256 ASCII bytes", QString(256, QLatin1Char('k'))},
        {"256 bytes of two-byte letters", QString(128, QChar(0xE9))},
    };
    for (const auto &[what, key] : refused) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(failureOf(box->putAll({{qint64(5), 5}, {key, 1}})).startsWith("QuarnError: "));
        EXPECT_EQ(box->length(), 3);
        EXPECT_EQ(bytes("box.quarn"), before);
    }
    runTask(box->close());
    auto again = open();
    EXPECT_EQ(again->get(qint64(0xFFFFFFFF)), StoreValue(2));
    EXPECT_EQ(again->get(longest), StoreValue(3));
}

// A frame whose CRC holds but whose value does not decode (here: a record of a type this
// engine does not know) is damage like any other: skipped, kept aside, and the frames behind
// it stay.
TEST_F(BoxFileStorageTest, FrameThatDoesNotDecodeIsSkippedAndKept)
{
    auto box = open();
    runTask(box->put(1, StoreValue::object(EntryFile{"/x", false})));
    runTask(box->put(2, "two"));
    const qint64 second = box->keyIndex().lookup(2)->value->offset;
    runTask(box->close());
    const QByteArray written = bytes("box.quarn");

    Quarn bare(files, debug);  // without the record adapters
    bare.init(dir.path());
    auto opened = runTask(bare.openBox("box"));
    EXPECT_EQ(keptCutOf(warnings.warnings()), written.left(second));
    EXPECT_EQ(opened->length(), 1);
    EXPECT_EQ(opened->get(2), StoreValue("two"));
    runTask(opened->close());
    EXPECT_EQ(bytes("box.quarn"), written.mid(second));
}

// The lock record is flushed while the box file decodes; the open still waits for the flush,
// and a failed flush fails it (before any recovery) without cutting the file.
TEST_F(BoxFileStorageTest, OpenFailsWithTheLockFlushEvenWhenAFrameDoesNotDecode)
{
    auto box = open();
    runTask(box->put(1, StoreValue::object(EntryFile{"/x", false})));
    runTask(box->close());
    const QByteArray written = bytes("box.quarn");
    EXPECT_EQ(files.calls(FileOp::Flush, ".lock"), 1);

    for (const bool withAdapters : {true, false}) {
        SCOPED_TRACE(withAdapters ? "frames decode" : "a frame does not decode");
        Quarn engineHere(files, debug);
        engineHere.init(dir.path());
        if (withAdapters)
            engineHere.types().registerAdapter(std::make_shared<EntryFileAdapter>());
        files.failAt(FileOp::Flush, 1, ".lock");
        const QString error = failureOf(engineHere.openBox("box"));
        EXPECT_TRUE(error.startsWith("FileSystemError: flush")) << error.toStdString();
        EXPECT_FALSE(engineHere.isBoxOpen("box"));
        EXPECT_EQ(bytes("box.quarn"), written);
        files.clearFaults();
    }
}

// A second process must not open a box that is open here, nor read its file, nor disturb its
// lock file. The child is this test binary, started on the test below.
TEST_F(BoxFileStorageTest, SecondProcessCannotOpenAnOpenBox)
{
    auto box = open();
    runTask(box->put(1, "mine"));
    // A marker in the holder's lock file shows whether the child cut or rewrote it.
    writeBytes("box.lock", R"({"isolated":false} marker)");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OSTREL_STORE_CHILD_FOLDER", dir.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BoxFileStorageChild.OpensTheBoxOfTheParent"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("CHILD: open failed, box file not read")) << output.toStdString();

    EXPECT_EQ(bytes("box.lock"), QByteArray(R"({"isolated":false} marker)"));
    runTask(box->put(2, "still mine"));
    EXPECT_EQ(box->length(), 2);
}

TEST(BoxFileStorageChild, OpensTheBoxOfTheParent)
{
    const QString folder = qEnvironmentVariable("OSTREL_STORE_CHILD_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as the child of SecondProcessCannotOpenAnOpenBox";
    FaultyFileLayer files;
    DebugService debug;
    Quarn engine(files, debug);
    engine.init(folder);
    try {
        runTask(engine.openBox("box"));
        std::printf("CHILD: the box opened\n");
    } catch (const FileSystemError &) {
        std::printf(files.calls(FileOp::Read, ".quarn") == 0 ? "CHILD: open failed, box file not read\n"
                                                       : "CHILD: open failed after reading\n");
    }
    std::fflush(stdout);
    EXPECT_FALSE(engine.isBoxOpen("box"));
    // Let the close of the failed open run: it must leave the holder's lock file alone.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(QFile::exists(folder + "/box.lock"));
}

TEST_F(BoxFileStorageTest, OpenFailsWhileTheLockIsHeldAndSucceedsAfter)
{
    auto holder = FileLayer::platform().open(path("box.lock"), OpenMode::WriteAppend);
    holder->lockExclusive();
    const QString error = failureOf(engine.openBox("box"));
    EXPECT_TRUE(error.startsWith("FileSystemError: Could not lock file")) << error.toStdString();
    EXPECT_FALSE(engine.isBoxOpen("box"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(exists("box.lock"));  // the failed open leaves the holder's file alone
    holder->close();

    auto box = open();
    EXPECT_TRUE(engine.isBoxOpen("box"));
    EXPECT_EQ(box->length(), 0);
}

}  // namespace
