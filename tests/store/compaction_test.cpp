#include "box_test_support.h"

using namespace quarn;
using namespace quarn::test;

namespace {

struct RuleCase {
    int entries;
    int deleted;
    bool compacts;
};

class CompactionRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CompactionRuleTest, NeedsMoreThanSixtyDeadFramesAndAFifteenPercentShare)
{
    EXPECT_EQ(defaultCompactionRule(GetParam().entries, GetParam().deleted), GetParam().compacts)
        << GetParam().entries << " live, " << GetParam().deleted << " dead";
}

INSTANTIATE_TEST_SUITE_P(Thresholds, CompactionRuleTest,
                         ::testing::Values(RuleCase{1, 60, false}, RuleCase{0, 60, false},
                                           RuleCase{406, 61, true}, RuleCase{407, 61, false},
                                           RuleCase{0, 61, true}, RuleCase{100, 1000, true},
                                           RuleCase{10000, 1500, false}));

class CompactionTest : public StoreFolderTest {
protected:
    // `live` keys in one write, then `dead` rewrites of key 0 one write each: every rewrite
    // leaves one dead frame, and compaction is considered after each write.
    std::shared_ptr<Box> boxWithDeadFrames(int live, int dead)
    {
        auto box = open();
        BoxEntries entries;
        for (int key = 0; key < live; ++key)
            entries.append({key, QStringLiteral("value %1").arg(key)});
        runTask(box->putAll(entries));
        for (int i = 0; i < dead; ++i)
            runTask(box->put(i % 3, QStringLiteral("rewrite %1").arg(i)));
        return box;
    }

    qint64 liveBytes(const Box &box) const
    {
        qint64 total = 0;
        for (const FramePtr &frame : box.keyIndex().frames())
            total += *frame->length;
        return total;
    }
};

TEST_F(CompactionTest, SixtyOneDeadFramesWith406LiveKeysCompact)
{
    auto box = boxWithDeadFrames(406, 61);
    EXPECT_EQ(box->keyIndex().deletedEntries(), 0);
    EXPECT_EQ(bytes("box.quarn").size(), liveBytes(*box));
    EXPECT_FALSE(exists("box.quarnc"));
}

TEST_F(CompactionTest, SixtyOneDeadFramesWith407LiveKeysDoNotCompact)
{
    auto box = boxWithDeadFrames(407, 61);
    EXPECT_EQ(box->keyIndex().deletedEntries(), 61);
    EXPECT_GT(bytes("box.quarn").size(), liveBytes(*box));
}

TEST_F(CompactionTest, FileThenHoldsTheLiveFramesInTheirOldFileOrder)
{
    auto box = open();
    // Key order and file order differ: "b" and 1 are rewritten last.
    runTask(box->putAll({{"b", "b0"}, {1, "one"}, {"a", "a0"}, {2, "two"}}));
    runTask(box->put("b", "b1"));
    runTask(box->put(1, "one again"));
    runTask(box->deleteAll({2}));
    runTask(box->compact());

    EXPECT_EQ(frameKeysOf("box.quarn"), QList<StoreKey>({"a", "b", 1}));
    qint64 expected = 0;
    for (const StoreKey &key : frameKeysOf("box.quarn")) {
        const FramePtr frame = box->keyIndex().lookup(key)->value;
        EXPECT_EQ(frame->offset, expected);  // renumbered back to back from 0
        expected += *frame->length;
    }
    EXPECT_EQ(storageOf(*box).writeOffset(), expected);
    EXPECT_EQ(box->keyIndex().deletedEntries(), 0);

    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->keyIndex().deletedEntries(), 0);
    EXPECT_EQ(again->get("b"), StoreValue("b1"));
    EXPECT_EQ(again->get(1), StoreValue("one again"));
    EXPECT_EQ(again->get("a"), StoreValue("a0"));
    EXPECT_EQ(again->length(), 3);
}

TEST_F(CompactionTest, FrameLargerThanTheBufferIsCopiedWhole)
{
    auto box = open();
    const QString big(100000, QLatin1Char('x'));
    runTask(box->put(1, "dead"));
    runTask(box->put(2, big));
    runTask(box->put(1, "small"));
    runTask(box->put(3, QString(70000, QLatin1Char('y'))));
    runTask(box->compact());
    EXPECT_EQ(bytes("box.quarn").size(), liveBytes(*box));
    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->get(2), StoreValue(big));
    EXPECT_EQ(again->get(1), StoreValue("small"));
}

TEST_F(CompactionTest, WriteQueuedDuringCompactionLandsBehindTheCopiedFrames)
{
    auto box = open();
    runTask(box->putAll({{1, "a"}, {2, "b"}}));
    runTask(box->put(1, "a2"));
    auto compacting = box->compact();
    auto writing = box->put(3, "queued");
    EXPECT_EQ(box->get(3), StoreValue("queued"));  // in the index before the file
    runTask(std::move(compacting));
    runTask(std::move(writing));

    const FramePtr queued = box->keyIndex().lookup(3)->value;
    EXPECT_EQ(queued->offset, *box->keyIndex().lookup(1)->value->length
                                  + *box->keyIndex().lookup(2)->value->length);
    EXPECT_EQ(frameKeysOf("box.quarn"), QList<StoreKey>({2, 1, 3}));
    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->length(), 3);
}

TEST_F(CompactionTest, RequestWhileOneIsScheduledCompletesAtOnceAndResetsTheCount)
{
    auto box = open();
    runTask(box->put(1, "a"));
    runTask(box->put(1, "b"));
    auto first = box->compact();
    auto writing = box->put(1, "c");  // waits in the queue; its dead frame counts at once
    EXPECT_EQ(box->keyIndex().deletedEntries(), 2);
    auto second = box->compact();
    EXPECT_EQ(box->keyIndex().deletedEntries(), 0);
    runTask(std::move(second));
    runTask(std::move(first));
    runTask(std::move(writing));
    EXPECT_EQ(box->get(1), StoreValue("c"));
    EXPECT_EQ(frameKeysOf("box.quarn"), QList<StoreKey>({1, 1}));
}

// A write queued behind a compaction displaced a frame; the write then fails and puts the
// frame back. The compaction must have kept that frame, or the box would lose the value.
TEST_F(CompactionTest, FrameRestoredByAFailedQueuedWriteSurvivesCompaction)
{
    auto box = open();
    runTask(box->put(1, "a"));
    runTask(box->put(1, "b"));
    auto compacting = box->compact();
    files.failAt(FileOp::Write, 1, ".quarn");
    auto writing = box->put(1, "c");
    runTask(std::move(compacting));
    EXPECT_FALSE(failureOf(std::move(writing)).isEmpty());
    EXPECT_EQ(box->get(1), StoreValue("b"));
    EXPECT_EQ(box->keyIndex().lookup(1)->value->offset, 0);
    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->get(1), StoreValue("b"));
}

TEST_F(CompactionTest, ShortFileFailsAndTheBoxKeepsItsOldFile)
{
    auto box = open();
    runTask(box->put(1, "one"));
    runTask(box->put(2, "two"));
    runTask(box->put(1, "one again"));
    const qint64 size = bytes("box.quarn").size();
    resize("box.quarn", size - 2);  // cut behind the box's back

    EXPECT_EQ(failureOf(box->compact()), "QuarnError: Could not compact box: Unexpected EOF.");
    EXPECT_EQ(box->keyIndex().deletedEntries(), 1);  // not reset by a failed compaction
    EXPECT_TRUE(storageOf(*box).compactionScheduled());
    EXPECT_TRUE(exists("box.quarnc"));  // left for the next open to delete

    // The old file and its handles stay in use.
    runTask(box->put(3, "three"));
    EXPECT_EQ(box->keyIndex().lookup(3)->value->offset, size);
    // No further compaction of this box until it is opened again.
    runTask(box->compact());
    EXPECT_EQ(box->keyIndex().deletedEntries(), 0);
    EXPECT_EQ(bytes("box.quarn").size(), storageOf(*box).writeOffset());
}

TEST_F(CompactionTest, FailedRenameKeepsTheOldFileAndDeletesTheCopy)
{
    auto box = open();
    runTask(box->put(1, "a"));
    runTask(box->put(1, "b"));
    const QByteArray before = bytes("box.quarn");
    files.failAt(FileOp::Rename, 1, ".quarnc");
    const QString error = failureOf(box->compact());
    EXPECT_TRUE(error.contains("Injected failure")) << error.toStdString();
    // The copy was on the disk before the rename was tried.
    EXPECT_EQ(files.calls(FileOp::Flush, ".quarnc"), 1);
    EXPECT_FALSE(exists("box.quarnc"));
    EXPECT_EQ(bytes("box.quarn"), before);
    EXPECT_FALSE(storageOf(*box).compactionScheduled());

    runTask(box->put(2, "c"));
    EXPECT_EQ(box->keyIndex().lookup(2)->value->offset, before.size());
    runTask(box->compact());  // a later compaction works
    EXPECT_EQ(frameKeysOf("box.quarn"), QList<StoreKey>({1, 2}));
}

TEST_F(CompactionTest, SwapIsMadeDurable)
{
    auto box = open();
    runTask(box->put(1, "a"));
    runTask(box->put(1, "b"));
    const int syncs = files.calls(FileOp::SyncFolder);
    runTask(box->compact());
    EXPECT_EQ(files.calls(FileOp::Flush, ".quarnc"), 1);
    EXPECT_EQ(files.calls(FileOp::SyncFolder), syncs + 1);
}

TEST_F(CompactionTest, FailedCopyLeavesTheOldFileInUse)
{
    auto box = open();
    runTask(box->put(1, "a"));
    runTask(box->put(1, "b"));
    files.failAt(FileOp::Write, 1, ".quarnc");
    EXPECT_TRUE(failureOf(box->compact()).contains("Injected failure"));
    runTask(box->put(2, "c"));
    runTask(box->close());
    auto again = open();
    EXPECT_TRUE(warnings.warnings().isEmpty());
    EXPECT_EQ(again->get(1), StoreValue("b"));
    EXPECT_EQ(again->get(2), StoreValue("c"));
    EXPECT_FALSE(exists("box.quarnc"));
}

TEST_F(CompactionTest, EmptyBoxWithMoreThanSixtyDeadFramesCompactsAfterAWrite)
{
    auto box = open();
    for (int i = 0; i < 61; ++i) {
        runTask(box->put(1, i));
        runTask(box->deleteAll({1}));
        if (i < 30) {
            EXPECT_GT(bytes("box.quarn").size(), 0);
        }
    }
    // The 61st dead frame came with the last deletion, which compacted the empty box.
    EXPECT_EQ(box->length(), 0);
    EXPECT_EQ(bytes("box.quarn").size(), 0);
}

}  // namespace
