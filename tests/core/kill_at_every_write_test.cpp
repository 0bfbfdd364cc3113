// The program's capture path in a child process, killed at its 1st, 2nd, … write to the box
// during one operation, until the operation gets through: after every kill, the next start must
// find every entry that was saved before the operation, exact (or as the operation left it
// when it got that far), plain and encrypted.

#include "core/records/clipboard_entry.h"
#include "core/storage/history_adapters.h"
#include "core/storage/history_box_store.h"
#include "store/aes_cbc_cipher.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "tests/core/kill_capture_support.h"
#include "tests/support/coro_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

namespace ostrel {
namespace {

using test::runTask;

enum class Operation { NewCapture, RecopyOldest, TrimAtDepth10, ToggleFavorite, Delete, Clear };

struct Case {
    const char *name;
    Operation operation;
    const char *setupStep;
    const char *step;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

const Case cases[] = {
    {"NewCapture", Operation::NewCapture, "setup", "new"},
    {"RecopyOfTheOldest", Operation::RecopyOldest, "setup", "recopy"},
    {"TrimAtDepth10", Operation::TrimAtDepth10, "setup10", "trim"},
    {"FavoriteToggle", Operation::ToggleFavorite, "setup", "favorite"},
    {"Delete", Operation::Delete, "setup", "delete"},
    {"Clear", Operation::Clear, "setup", "clear"},
};

struct Outcome {
    bool killed = false;
    QByteArray errors;
};

// With tornFrames, the killed write lets that many whole frames reach the file first.
Outcome runChild(const QString &folder, bool encrypted, const char *step, int killAt = 0,
                 int tornFrames = 0)
{
    QStringList arguments{folder, encrypted ? "encrypted" : "plain", step};
    if (killAt > 0)
        arguments << QString::number(killAt);
    if (killAt > 0 && tornFrames > 0)
        arguments << QString::number(tornFrames);
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(HISTORY_KILL_CHILD), arguments);
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(30000);
        return {false, "the child did not end"};
    }
    const QByteArray errors = child.readAllStandardError();
    if (child.exitStatus() == QProcess::CrashExit)
        return {true, errors};
    if (child.exitCode() != 0)
        return {false, "exit code " + QByteArray::number(child.exitCode()) + ": " + errors};
    return {false, {}};
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

// The history as the next start reads it, through an engine of its own; `inspect`, when
// given, sees the box before it is closed.
QList<ClipboardEntry> readHistory(const QString &folder, bool encrypted,
                                  const std::function<void(HistoryBoxStore &)> &inspect = {})
{
    quarn::DebugService debug;
    quarn::Quarn engine(quarn::FileLayer::platform(), debug);
    engine.init(QDir(folder).filePath(QStringLiteral("quarn")));
    registerHistoryAdapters(engine.types());
    std::shared_ptr<const quarn::AesCbcCipher> cipher;
    if (encrypted)
        cipher = std::make_shared<const quarn::AesCbcCipher>(killtest::keyBytes());
    std::shared_ptr<quarn::Box> box = runTask(
        engine.openBox(encrypted ? QStringLiteral("history_enc") : QStringLiteral("history_plain"),
                       cipher));
    HistoryBoxStore store(box);
    const QList<ClipboardEntry> entries = store.loadEntries();
    if (inspect)
        inspect(store);
    runTask(box->close());
    return entries;
}

// The same content, whatever id, time and html a re-copy gave it.
bool sameContent(const ClipboardEntry &a, const ClipboardEntry &b)
{
    return a.text == b.text && a.imageFile == b.imageFile && a.files == b.files
           && a.hash == b.hash && a.appName == b.appName && a.isFavorite == b.isFavorite;
}

class KillAtEveryWriteTest : public ::testing::TestWithParam<std::tuple<Case, bool>> {
protected:
    const Case &operationCase() const { return std::get<0>(GetParam()); }
    bool encrypted() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        // Skipped before the setup's child runs: a skip in the test body comes after SetUp.
        const bool tornCaptureTest = std::string_view(::testing::UnitTest::GetInstance()
                                                          ->current_test_info()
                                                          ->name())
                                         .starts_with("ACaptureWhoseOrderWasCutOff");
        if (tornCaptureTest && operationCase().operation != Operation::NewCapture)
            GTEST_SKIP() << "only a capture writes an entry that its order names";
        if (!encrypted()) {
            QFile settings(setupFolder() + QStringLiteral("/settings.json"));
            QDir().mkpath(setupFolder());
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write(R"({"ostrel.history_encryption": false})");
        }
        const Outcome setup = runChild(setupFolder(), encrypted(), operationCase().setupStep);
        ASSERT_FALSE(setup.killed) << setup.errors.toStdString();
        ASSERT_TRUE(setup.errors.isEmpty()) << setup.errors.toStdString();
        before = readHistory(setupFolder(), encrypted());
        ASSERT_EQ(before.size(), operationCase().operation == Operation::TrimAtDepth10 ? 10 : 3);
    }

    QString setupFolder() const { return scratch.filePath(QStringLiteral("setup")); }

    // Every entry saved before the operation is there and exact, or as the operation leaves it.
    void checkAfterKill(const QList<ClipboardEntry> &after) const
    {
        const ClipboardEntry &oldest = before.last();
        const ClipboardEntry &middle = before[before.size() / 2];
        for (const ClipboardEntry &entry : before) {
            const auto found = std::find_if(after.begin(), after.end(),
                                            [&](const ClipboardEntry &e) { return e.id == entry.id; });
            if (found != after.end()) {
                ClipboardEntry toggled = entry;
                toggled.isFavorite = !entry.isFavorite;
                const bool mayToggle = operationCase().operation == Operation::ToggleFavorite
                                       && entry.id == middle.id;
                EXPECT_TRUE(*found == entry || (mayToggle && *found == toggled))
                    << "entry " << entry.id << " changed";
                continue;
            }
            switch (operationCase().operation) {
            case Operation::RecopyOldest:
                if (entry.id == oldest.id) {
                    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const ClipboardEntry &e) {
                        return e.id != entry.id && sameContent(e, entry);
                    })) << "the re-copied entry " << entry.id << " is lost";
                    continue;
                }
                break;
            case Operation::TrimAtDepth10:
                if (entry.id == oldest.id)
                    continue;  // the one the trim removes
                break;
            case Operation::Delete:
                if (entry.id == middle.id)
                    continue;
                break;
            case Operation::Clear:
                continue;
            default:
                break;
            }
            ADD_FAILURE() << "entry " << entry.id << " (" << entry.text->toString().toStdString()
                          << ") saved before the operation is lost";
        }
        for (const ClipboardEntry &entry : after) {
            const bool known = std::any_of(before.begin(), before.end(), [&](const ClipboardEntry &e) {
                return e.text == entry.text;
            });
            EXPECT_TRUE(known || entry.text == killtest::newText)
                << "an entry that was never copied: " << entry.id;
        }
    }

    QTemporaryDir scratch;
    QList<ClipboardEntry> before;
};

TEST_P(KillAtEveryWriteTest, EverySavedEntrySurvivesAKillAtAnyWrite)
{
    int writes = 0;
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message() << "killed at write " << n);
        const QString run = scratch.filePath(QStringLiteral("run%1").arg(n));
        copyFolder(setupFolder(), run);
        const Outcome outcome = runChild(run, encrypted(), operationCase().step, n);
        ASSERT_TRUE(outcome.killed || outcome.errors.isEmpty()) << outcome.errors.toStdString();
        checkAfterKill(readHistory(run, encrypted()));
        QDir(run).removeRecursively();
        if (HasFailure())
            return;
        if (!outcome.killed) {
            writes = n - 1;
            break;
        }
    }
    EXPECT_GT(writes, 0) << "the operation never got through";
    RecordProperty("writes", writes);
}

// A capture's write holds the id counter, the entry, the order and the schema version, in
// this order. Killed after each whole frame of it, at every write of the capture: once its
// entry is in the box, the next start shows it as the newest, with or without its order.
TEST_P(KillAtEveryWriteTest, ACaptureWhoseOrderWasCutOffIsShownAfterTheRestart)
{
    bool orderless = false;  // a run left the entry without the order that names it
    for (int n = 1; n <= 10; ++n) {
        bool killed = false;
        for (int frames = 1; frames <= 3; ++frames) {
            SCOPED_TRACE(::testing::Message() << "killed at write " << n << " after " << frames
                                              << " frames");
            const QString run = scratch.filePath(QStringLiteral("torn%1-%2").arg(n).arg(frames));
            copyFolder(setupFolder(), run);
            const Outcome outcome = runChild(run, encrypted(), operationCase().step, n, frames);
            ASSERT_TRUE(outcome.killed || outcome.errors.isEmpty()) << outcome.errors.toStdString();
            killed = outcome.killed;
            std::optional<qint64> storedId;
            bool named = false;
            const QList<ClipboardEntry> after =
                readHistory(run, encrypted(), [&](HistoryBoxStore &store) {
                    for (const quarn::StoreKey &key : store.box().keys()) {
                        const ClipboardEntry *entry = key.isInt()
                            ? store.box().get(key).as<ClipboardEntry>() : nullptr;
                        if (entry && entry->text == killtest::newText)
                            storedId = entry->id;
                    }
                    named = storedId && store.readOrder().contains(*storedId);
                });
            checkAfterKill(after);
            if (storedId) {
                orderless = orderless || !named;
                ASSERT_FALSE(after.isEmpty());
                EXPECT_EQ(after.first().id, *storedId) << "the stored capture is not shown first";
                EXPECT_EQ(after.size(), before.size() + 1);
            }
            QDir(run).removeRecursively();
            if (HasFailure() || !killed)
                break;
        }
        if (HasFailure() || !killed)
            break;
    }
    EXPECT_TRUE(orderless) << "no kill left the capture without its order";
}

INSTANTIATE_TEST_SUITE_P(
    Operations, KillAtEveryWriteTest,
    ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Case, bool>> &info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) ? "Encrypted" : "Plain");
    });

}  // namespace
}  // namespace ostrel
