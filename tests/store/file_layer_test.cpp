#include "store/file_layer.h"
#include "store/internal/lock_file.h"
#include "store/testing/file_layer_faults.h"
#include "store/testing/memory_file_layer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// Every case runs over the platform's layer in a scratch folder and over the in-memory layer,
// which must behave the same wherever the store can tell. The fixture reads and writes the
// files behind the layer's back (QFile, or the memory layer's own view).
class FileLayerTest : public ::testing::TestWithParam<bool> {
protected:
    FileLayerTest()
    {
        if (inMemory())
            memory.createFolder(root);
    }

    bool inMemory() const { return GetParam(); }

    QString path(const QString &name) const { return root + QLatin1Char('/') + name; }

    QByteArray contents(const QString &name) const
    {
        if (inMemory()) {
            const std::optional<QByteArray> bytes = memory.contents(path(name));
            EXPECT_TRUE(bytes.has_value()) << name.toStdString();
            return bytes.value_or(QByteArray());
        }
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        if (inMemory()) {
            memory.setContents(path(name), bytes);
            return;
        }
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir;
    MemoryFileLayer memory;
    const QString root = inMemory() ? QStringLiteral("/scratch/store") : dir.path();
    FileLayer &files = inMemory() ? static_cast<FileLayer &>(memory) : FileLayer::platform();
};

TEST_P(FileLayerTest, AppendHandleKeepsTheFileAndWritesAtItsEnd)
{
    writeFile("a.bin", "hello");
    auto handle = files.open(path("a.bin"), OpenMode::WriteAppend);
    EXPECT_EQ(handle->length(), 5);
    EXPECT_EQ(handle->position(), 5);
    handle->write(" world", 6);
    // The bytes are with the operating system as soon as write returns.
    EXPECT_EQ(contents("a.bin"), QByteArray("hello world"));
    handle->setPosition(5);
    handle->write("!", 1);
    handle->truncate(6);
    handle->flush();
    handle->close();
    handle->close();  // a second close is harmless
    EXPECT_EQ(contents("a.bin"), QByteArray("hello!"));
}

TEST_P(FileLayerTest, ReadHandleReadsUntilTheEnd)
{
    writeFile("r.bin", "0123456789");
    auto handle = files.open(path("r.bin"), OpenMode::Read);
    char buffer[16];
    EXPECT_EQ(handle->read(buffer, 4), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("0123"));
    EXPECT_EQ(handle->read(buffer, 16), 6);
    EXPECT_EQ(handle->read(buffer, 16), 0);
    handle->setPosition(8);
    EXPECT_EQ(handle->read(buffer, 16), 2);
    EXPECT_EQ(files.readFile(path("r.bin")), QByteArray("0123456789"));
}

TEST_P(FileLayerTest, WriteTruncateCutsAnExistingFile)
{
    writeFile("t.bin", "old content");
    auto handle = files.open(path("t.bin"), OpenMode::WriteTruncate);
    EXPECT_EQ(handle->length(), 0);
    handle->write("new", 3);
    handle->close();
    EXPECT_EQ(contents("t.bin"), QByteArray("new"));
}

TEST_P(FileLayerTest, FoldersFilesRenameAndDelete)
{
    const QString folder = path("x/y/z");
    EXPECT_FALSE(files.folderExists(folder));
    files.createFolder(folder);
    EXPECT_TRUE(files.folderExists(folder));
    EXPECT_FALSE(files.fileExists(folder));

    const QString a = folder + QStringLiteral("/a");
    const QString b = folder + QStringLiteral("/b");
    files.createFile(a);
    EXPECT_TRUE(files.fileExists(a));
    EXPECT_EQ(files.readFile(a), QByteArray());
    writeFile("x/y/z/b", "replaced");
    files.rename(a, b);  // over an existing file
    EXPECT_FALSE(files.fileExists(a));
    EXPECT_EQ(files.readFile(b), QByteArray());
    files.syncFolder(folder);
    files.deleteFile(b);
    EXPECT_FALSE(files.fileExists(b));
    EXPECT_EQ(files.separator(), QLatin1Char('/'));
}

TEST_P(FileLayerTest, FailuresCarryOperationPathAndReason)
{
    const QString missing = path("missing.bin");
    try {
        files.open(missing, OpenMode::Read);
        FAIL() << "opening a missing file succeeded";
    } catch (const FileSystemError &error) {
        EXPECT_EQ(error.path(), missing);
        EXPECT_EQ(error.toString(),
                  QStringLiteral("FileSystemError: Could not open file, path = '%1' "
                                 "(No such file or directory, errno = 2)")
                      .arg(missing));
    }
    EXPECT_THROW(files.deleteFile(missing), FileSystemError);
    EXPECT_THROW(files.rename(missing, path("other")), FileSystemError);
}

TEST_P(FileLayerTest, LockIsExclusiveAcrossOpenFilesAndFreedByClose)
{
    const QString lockPath = path("box.lock");
    auto first = files.open(lockPath, OpenMode::WriteAppend);
    first->lockExclusive();
    auto second = files.open(lockPath, OpenMode::WriteAppend);
    EXPECT_THROW(second->lockExclusive(), FileSystemError);  // does not wait
    first->close();
    EXPECT_NO_THROW(second->lockExclusive());
}

TEST_P(FileLayerTest, FaultyLayerFailsTheChosenCallOnly)
{
    FaultyFileLayer faulty(files);
    faulty.failAt(FileOp::Write, 2, QStringLiteral(".quarn"));
    auto other = faulty.open(path("x.lock"), OpenMode::WriteAppend);
    other->write("a", 1);  // another path: not counted against the fault
    auto box = faulty.open(path("x.quarn"), OpenMode::WriteAppend);
    box->write("1", 1);
    try {
        box->write("2", 1);
        FAIL() << "the injected failure did not happen";
    } catch (const FileSystemError &error) {
        EXPECT_EQ(error.reason(), QStringLiteral("Injected failure"));
        EXPECT_EQ(error.path(), path("x.quarn"));
    }
    box->write("3", 1);  // a one-shot fault is used up
    EXPECT_EQ(contents("x.quarn"), QByteArray("13"));
    EXPECT_EQ(faulty.calls(FileOp::Write), 4);

    faulty.failAlways(FileOp::Rename);
    EXPECT_THROW(faulty.rename(path("x.quarn"), path("y")), FileSystemError);
    EXPECT_THROW(faulty.rename(path("x.quarn"), path("y")), FileSystemError);
    faulty.clearFaults();
    EXPECT_NO_THROW(faulty.rename(path("x.quarn"), path("y")));
}

TEST_P(FileLayerTest, OpenHandleKeepsItsFileThroughARenameAndADeletion)
{
    writeFile("kept.bin", "kept");
    auto handle = files.open(path("kept.bin"), OpenMode::Read);
    files.rename(path("kept.bin"), path("moved.bin"));
    EXPECT_FALSE(files.fileExists(path("kept.bin")));
    files.deleteFile(path("moved.bin"));
    EXPECT_FALSE(files.fileExists(path("moved.bin")));
    char buffer[8];
    EXPECT_EQ(handle->read(buffer, 8), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("kept"));
    // A file in a folder that does not exist cannot be made.
    EXPECT_THROW(files.open(path("none/a.bin"), OpenMode::WriteTruncate), FileSystemError);
    EXPECT_THROW(files.createFile(path("none/a.bin")), FileSystemError);
}

INSTANTIATE_TEST_SUITE_P(Layers, FileLayerTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Memory" : "Platform"; });

struct LockRecordCase {
    const char *text;
    bool isolated;
};

class BoxLockRecordTest : public ::testing::TestWithParam<LockRecordCase> {};

TEST_P(BoxLockRecordTest, ParsesIsolatedOnlyFromABooleanMember)
{
    EXPECT_EQ(BoxLockRecord::parse(GetParam().text).isolated, GetParam().isolated)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, BoxLockRecordTest,
                         ::testing::Values(LockRecordCase{R"({"isolated":true})", true},
                                           LockRecordCase{R"({"isolated":false})", false},
                                           LockRecordCase{R"({"isolated":null})", false},
                                           LockRecordCase{R"({"isolated":"true"})", false},
                                           LockRecordCase{R"({"isolated":1})", false},
                                           LockRecordCase{R"({})", false},
                                           LockRecordCase{R"([true])", false},
                                           LockRecordCase{"not json", false},
                                           LockRecordCase{"", false}));

TEST_P(FileLayerTest, LockRecordIsWrittenExactly)
{
    EXPECT_EQ(BoxLockRecord{}.toJson(), QByteArray(R"({"isolated":false})"));
}

TEST_P(FileLayerTest, TakingABoxLockRewritesTheFileAndASecondTakeLeavesItAlone)
{
    const QString lockPath = path("box.lock");
    writeFile("box.lock", R"({"isolated":true, "padding": "longer than the new text"})");
    BoxLock lock = takeBoxLock(files, lockPath);
    EXPECT_TRUE(lock.wasIsolated);
    EXPECT_EQ(contents("box.lock"), QByteArray(R"({"isolated":false})"));

    // A second opener fails at once and does not cut the holder's file.
    writeFile("box.lock", R"({"isolated":false} marker)");
    EXPECT_THROW(takeBoxLock(files, lockPath), FileSystemError);
    EXPECT_EQ(contents("box.lock"), QByteArray(R"({"isolated":false} marker)"));

    lock.handle->close();
    BoxLock again = takeBoxLock(files, lockPath);
    EXPECT_FALSE(again.wasIsolated);
    EXPECT_EQ(contents("box.lock"), QByteArray(R"({"isolated":false})"));
}

}  // namespace
