// Two processes and one box: whoever comes second fails at once with the lock error, reads
// nothing and leaves both files as they were; the holder goes on undisturbed.

#include "history_workload.h"

#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "tests/support/coro_test.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarn;
using namespace quarn::test;
using ostrel::test::runTask;

namespace {

const QString kLockError = QStringLiteral("FileSystemError: Could not lock file");

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    friend bool operator==(const FileState &, const FileState &) = default;
};

class TwoProcessTest : public ::testing::TestWithParam<bool> {
protected:
    TwoProcessTest() : engine(FileLayer::platform(), debug)
    {
        engine.init(dir.path());
        engine.types().registerAdapter(std::make_shared<EntryAdapter>());
        engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
    }

    std::shared_ptr<const AesCbcCipher> cipher() const
    {
        return GetParam() ? workload::testCipher() : nullptr;
    }
    QStringList childArguments(const char *mode) const
    {
        return {mode, dir.path(), GetParam() ? "encrypted" : "plain"};
    }

    FileState stateOf(const QString &name) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return {file.readAll(), QFileInfo(file).fileTime(QFileDevice::FileModificationTime)};
    }

    // The probe's one line. A lock that waited for the holder would never let it finish
    // while we hold the box, so finishing at all shows the open failed at once.
    QString probe() const
    {
        QProcess child;
        child.start(QStringLiteral(STORE_BOX_CHILD), childArguments("probe"));
        EXPECT_TRUE(child.waitForFinished(60000)) << "the second open waited for the lock";
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir;
    DebugService debug;
    Quarn engine;
};

TEST_P(TwoProcessTest, SecondProcessFailsAtOnceAndLeavesTheFilesAlone)
{
    auto box = runTask(engine.openBox("history", cipher()));
    for (qint64 id = 1; id <= 20; ++id)
        runTask(box->put(id, StoreValue::object(workload::entryOf(id))));
    const FileState boxFile = stateOf("history.quarn");
    const FileState lockFile = stateOf("history.lock");

    const QString answer = probe();
    EXPECT_TRUE(answer.startsWith("FAILED " + kLockError)) << answer.toStdString();
    EXPECT_EQ(stateOf("history.quarn"), boxFile);
    EXPECT_EQ(stateOf("history.lock"), lockFile);

    // The holder goes on, and once it lets go the other process finds everything.
    runTask(box->put(21, StoreValue::object(workload::entryOf(21))));
    runTask(box->close());
    EXPECT_EQ(probe(), "OPENED 21");
}

TEST_P(TwoProcessTest, BoxHeldByAnotherProcessFailsHereAtOnce)
{
    QProcess writer;
    writer.start(QStringLiteral(STORE_BOX_CHILD), childArguments("write"));
    ASSERT_TRUE(writer.waitForStarted(30000));
    QByteArray output;
    while (!output.contains("\nE 3\n") && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(30000);
        output += writer.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("READY"));

    WarningCapture warnings;
    try {
        runTask(engine.openBox("history", cipher()));
        ADD_FAILURE() << "opened a box that another process holds";
    } catch (const FileSystemError &error) {
        EXPECT_TRUE(error.toString().startsWith(kLockError)) << error.what();
    }
    EXPECT_FALSE(engine.isBoxOpen("history"));
    EXPECT_TRUE(warnings.warnings().isEmpty());  // no recovery cut of the writer's file
    EXPECT_EQ(writer.state(), QProcess::Running);
    writer.kill();
    writer.waitForFinished(30000);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TwoProcessTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
