// A writer process is killed with SIGKILL at seeded points of its file work (its nth write, or
// a compaction's swap), again and again, over one box.
// After every kill the box must open with at most the recovery warnings and hold every write
// whose completion the writer reported before it died; nothing it holds may be garbage.

#include "history_workload.h"
#include "kept_copy_support.h"
#include "sweep.h"

#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/internal/key_index.h"
#include "store/quarn_engine.h"
#include "store/testing/engine_log_capture.h"
#include "tests/support/coro_test.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace quarn;
using namespace quarn::test;
using ostrel::test::runTask;

namespace {

int envOr(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// What the writer reported over all its lives.
struct Reported {
    QSet<qint64> live;     // entries written and not deleted since
    QSet<qint64> deleted;  // entries whose deletion was reported
    qint64 maxEntry = 0;
    qint64 order = 0;      // the capture of the last order list reported
    qint64 schema = 0;
    int writes = 0;

    void take(const QByteArray &output)
    {
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;  // the empty tail, or a line the kill cut (never one of ours)
            const qint64 n = parts[1].toLongLong();
            const QByteArray &what = parts[0];
            if (what == "E") {
                live.insert(n);
                deleted.remove(n);  // an entry cut before its order list is written again
                maxEntry = std::max(maxEntry, n);
            } else if (what == "D") {
                live.remove(n);
                deleted.insert(n);
            } else if (what == "O") {
                order = n;
            } else if (what == "S") {
                schema = n;
            } else {
                continue;
            }
            ++writes;
        }
    }
};

class CrashSafetyTest : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<const AesCbcCipher> cipher() const
    {
        return GetParam() ? workload::testCipher() : nullptr;
    }

    // Starts the writer, which kills itself at a seeded write (the first is the lock file's,
    // while it opens), half of the time with a seeded part of that write in the file, or at a
    // compaction's swap: the kills land at the same points of the work on a loaded machine as
    // on an idle one.
    QByteArray runAndKill(std::mt19937 &random)
    {
        QStringList arguments{"write", dir.path(), GetParam() ? "encrypted" : "plain",
                              QString::number(1 + random() % 40),
                              QString::number(random() % 2 ? 1 + random() % 96 : 0)};
        if (random() % 4 == 0)
            arguments << QString::number(1 + random() % 2);
        QProcess child;
        child.setProgram(QStringLiteral(STORE_BOX_CHILD));
        child.setArguments(arguments);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start();
        EXPECT_TRUE(child.waitForStarted(30000));
        if (!child.waitForFinished(120000)) {
            ADD_FAILURE() << "the writer did not reach its kill";
            child.kill();
            child.waitForFinished(30000);
        }
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the writer ended by itself: " << child.readAllStandardError().toStdString();
        return child.readAllStandardOutput();
    }

    // Opens the box as the next start of the program would and checks it against the reports.
    void checkBox(const Reported &reported, int kill)
    {
        SCOPED_TRACE(::testing::Message() << "after kill " << kill);
        QStringList warnings;
        auto capture = std::make_unique<testkit::EngineLogCapture>(
            [&](const QString &text) { warnings.append(text); });
        DebugService debug;
        Quarn engine(FileLayer::platform(), debug);
        engine.init(dir.path());
        engine.types().registerAdapter(std::make_shared<EntryAdapter>());
        engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
        std::shared_ptr<Box> box;
        try {
            box = runTask(engine.openBox("history", cipher()));
        } catch (const std::exception &error) {
            ADD_FAILURE() << "open failed: " << error.what();
        }
        capture.reset();
        if (!box)
            return;
        const bool recovered = warnings.removeOne("Recovering corrupted box.");
        recoveries += recovered;
        restores += warnings.removeOne("Restoring compacted file.");
        if (recovered) {
            // The cut bytes are kept beside the box, named in a warning of their own.
            const qsizetype kept = warnings.indexOf(keptLine());
            EXPECT_NE(kept, -1) << warnings.join('\n').toStdString();
            if (kept != -1)
                warnings.removeAt(kept);
        }
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

        // The one deletion that may have completed unreported: that of the last capture.
        const qint64 deletionInFlight = reported.maxEntry - workload::kKeptEntries;
        for (const qint64 id : reported.live) {
            if (id == deletionInFlight && !box->containsKey(id))
                continue;
            const Entry *entry = box->get(id).as<Entry>();
            EXPECT_TRUE(entry && *entry == workload::entryOf(id)) << "entry " << id << " lost";
        }
        for (const FramePtr &frame : box->keyIndex().frames()) {
            if (!frame->key.isInt())
                continue;
            const qint64 id = frame->key.intKey();
            const Entry *entry = frame->value.as<Entry>();
            EXPECT_TRUE(entry && *entry == workload::entryOf(id)) << "entry " << id << " damaged";
            EXPECT_FALSE(reported.deleted.contains(id)) << "deleted entry " << id << " is back";
            EXPECT_LE(id, reported.maxEntry + 1) << "entry " << id << " was never written";
        }

        const StoreValue order = box->get(workload::kOrderKey);
        if (reported.order > 0 || !order.isNull()) {
            ASSERT_EQ(order.kind(), StoreValue::Kind::IntList) << "order list lost";
            const qint64 capture = order.intList().value(0);
            EXPECT_GE(capture, reported.order) << "an older order list than the one reported";
            EXPECT_LE(capture, reported.maxEntry) << "an order list of an entry never written";
            EXPECT_EQ(order.intList(), workload::orderAfter(capture));
        }
        const StoreValue schema = box->get(workload::kSchemaKey);
        if (reported.schema > 0 || !schema.isNull()) {
            ASSERT_TRUE(schema.isNumber()) << "schema value lost";
            const qint64 capture = schema.intValue() - workload::schemaAfter(0);
            EXPECT_GE(capture, reported.schema);
            EXPECT_LE(capture, reported.order);
        }
        runTask(box->close());
    }

    QTemporaryDir dir;
    int recoveries = 0;
    int restores = 0;
};

TEST_P(CrashSafetyTest, EveryReportedWriteSurvivesAKill)
{
    // OSTREL_CRASH_KILLS sets the count for a longer run outside CI; the full sweep makes 75.
    const int kills = envOr("OSTREL_CRASH_KILLS", sweep::count(75, 30));
    const unsigned seed = unsigned(envOr("OSTREL_CRASH_SEED", 20240611));
    std::mt19937 random(seed + (GetParam() ? 1 : 0));
    Reported reported;
    for (int kill = 1; kill <= kills; ++kill) {
        reported.take(runAndKill(random));
        checkBox(reported, kill);
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ", stopped at kill " << kill;
            return;
        }
    }
    // The kills must have hit the writer at work, not only while it opened.
    EXPECT_GT(reported.writes, kills);
    EXPECT_GT(reported.maxEntry, workload::kKeptEntries);  // deletions and compaction happened
    RecordProperty("writes", reported.writes);
    RecordProperty("recoveries", recoveries);
    RecordProperty("restores", restores);
    std::printf("%d kills, %d reported writes, %d recoveries, %d restored compactions\n", kills,
                reported.writes, recoveries, restores);
}

INSTANTIATE_TEST_SUITE_P(Boxes, CrashSafetyTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
