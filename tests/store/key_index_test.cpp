#include "change_recorder.h"
#include "store/internal/key_index.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace quarn;

namespace {

FramePtr put(StoreKey key, StoreValue value)
{
    return std::make_shared<Frame>(std::move(key), std::move(value));
}

FramePtr del(StoreKey key)
{
    return std::make_shared<Frame>(Frame::deletedFrame(std::move(key)));
}

using EventLog = quarn::test::ChangeRecorder;

QStringList contents(const KeyIndex &index)
{
    QStringList entries;
    for (const FramePtr &frame : index.frames())
        entries << frame->key.toString() + "=" + frame->value.toString();
    return entries;
}

TEST(KeyIndexTest, IteratesIntegerKeysBeforeStringKeysByCodeUnits)
{
    KeyIndex index;
    for (StoreKey key : {StoreKey(3), StoreKey("a"), StoreKey(1), StoreKey("B"), StoreKey("9"),
                         StoreKey("10"), StoreKey(4294967295LL), StoreKey(0)}) {
        index.insertFrame(put(key, 0), false);
    }
    QStringList keys;
    for (const FramePtr &frame : index.frames())
        keys << frame->key.toString();
    EXPECT_EQ(keys, QStringList({"0", "1", "3", "4294967295", "10", "9", "B", "a"}));
    EXPECT_EQ(index.length(), 8);
}

TEST(KeyIndexTest, CompareKeysOrdersStringsByUtf16CodeUnits)
{
    // U+FF21 sorts after the surrogate pair of U+1F600 by code point, before it by code unit.
    EXPECT_LT(compareKeys(StoreKey(QString::fromUtf8("\xF0\x9F\x98\x80")),
                          StoreKey(QString::fromUtf8("\xEF\xBC\xA1"))),
              0);
    EXPECT_LT(compareKeys(StoreKey(-5), StoreKey(2)), 0);
    EXPECT_GT(compareKeys(StoreKey(""), StoreKey(7)), 0);
    EXPECT_EQ(compareKeys(StoreKey("ab"), StoreKey("ab")), 0);
    EXPECT_LT(compareKeys(StoreKey("ab"), StoreKey("abc")), 0);
}

TEST(KeyIndexTest, LoadingCountsDisplacedFramesWithoutEvents)
{
    KeyIndex index;
    EventLog log(index);
    index.insertFrame(put(1, "a"), false);
    index.insertFrame(put(1, "b"), false);
    index.insertFrame(del(1), false);
    EXPECT_EQ(index.length(), 0);
    EXPECT_EQ(index.deletedEntries(), 2);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(KeyIndexTest, RewritingTheSameValueCountsAndPostsTwice)
{
    KeyIndex index;
    EventLog log(index);
    EXPECT_TRUE(index.beginTransaction({put(4, "x")}));
    EXPECT_TRUE(index.beginTransaction({put(4, "x")}));
    EXPECT_EQ(index.deletedEntries(), 1);
    // Delivered later, not while the index changes.
    EXPECT_TRUE(log.delivered().isEmpty());
    EXPECT_EQ(log.take(), QStringList({"4=x", "4=x"}));
}

TEST(KeyIndexTest, DeletingAnAbsentKeyIsNotQueued)
{
    KeyIndex index;
    EventLog log(index);
    EXPECT_FALSE(index.beginTransaction({del(9)}));
    EXPECT_FALSE(index.beginTransaction({}));
    EXPECT_TRUE(index.transactions().empty());
    EXPECT_EQ(index.deletedEntries(), 0);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(KeyIndexTest, ListenerAddedLaterSeesOnlyLaterEvents)
{
    KeyIndex index;
    EventLog early(index);
    index.insertFrame(put(1, "a"));
    EventLog late(index);
    index.insertFrame(put(2, "b"));
    EXPECT_EQ(early.take(), QStringList({"1=a", "2=b"}));
    EXPECT_EQ(late.take(), QStringList({"2=b"}));
    bool done = false;
    auto closing = index.watchChanges().listen([](const BoxChangeEvent &) {}, [&] { done = true; });
    index.close();
    index.insertFrame(put(3, "c"));  // after the close: nobody hears of it
    QCoreApplication::processEvents();
    EXPECT_TRUE(done);
    EXPECT_TRUE(early.take().isEmpty());
    EXPECT_EQ(contents(index), QStringList({"1=a", "2=b", "3=c"}));
}

// One step of a cancellation scenario: begin a batch, or end the oldest queued one.
struct Step {
    enum Kind { Begin, Commit, Cancel } kind;
    QList<FramePtr> batch = {};
};

struct CancelCase {
    const char *name;
    QList<FramePtr> loaded;  // the box file, loaded without events
    std::vector<Step> steps;
    QStringList contents;    // afterwards
    QStringList events;      // every event, in posting order
};

void PrintTo(const CancelCase &c, std::ostream *out)
{
    *out << c.name;
}

Step begin(QList<FramePtr> batch)
{
    return Step{Step::Begin, std::move(batch)};
}
const Step commit{Step::Commit};
const Step cancel{Step::Cancel};

class KeyIndexCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(KeyIndexCancelTest, UndoesTheOldestBatchAndKeepsLaterOnes)
{
    const CancelCase &c = GetParam();
    KeyIndex index;
    for (const FramePtr &frame : c.loaded)
        index.insertFrame(frame, false);
    const int deletedAfterLoading = index.deletedEntries();
    EventLog log(index);
    int displacedByBatches = 0;
    for (const Step &step : c.steps) {
        switch (step.kind) {
        case Step::Begin: {
            const int before = index.deletedEntries();
            index.beginTransaction(step.batch);
            displacedByBatches += index.deletedEntries() - before;
            break;
        }
        case Step::Commit:
            index.commitTransaction();
            break;
        case Step::Cancel:
            index.cancelTransaction();
            break;
        }
    }
    EXPECT_EQ(contents(index), c.contents);
    EXPECT_EQ(log.take(), c.events);
    EXPECT_TRUE(index.transactions().empty());
    // A cancel never changes the count of dead frames.
    EXPECT_EQ(index.deletedEntries(), deletedAfterLoading + displacedByBatches);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, KeyIndexCancelTest,
    ::testing::Values(
        CancelCase{"RewriteRestoresTheOldFrame",
                   {put(7, "f")},
                   {begin({put(7, "t")}), cancel},
                   {"7=f"},
                   {"7=t", "7=f"}},
        CancelCase{"NewKeyKeepsTheFrameOfAPendingLaterRewrite",
                   {},
                   {begin({put(5, "t")}), begin({put(5, "l")}), cancel, commit},
                   {"5=l"},
                   {"5=t", "5=l"}},
        CancelCase{"NewKeyGoesWhenTheLaterRewriteFailsToo",
                   {},
                   {begin({put(5, "t")}), begin({put(5, "l")}), cancel, cancel},
                   {},
                   {"5=t", "5=l", "5-l"}},
        CancelCase{"DeletionIsUndone",
                   {put(3, "f")},
                   {begin({del(3)}), cancel},
                   {"3=f"},
                   {"3-f", "3=f"}},
        CancelCase{"RewriteHandsTheOldFrameToTheLaterRewrite",
                   {put(7, "f")},
                   {begin({put(7, "t")}), begin({put(7, "l")}), cancel, cancel},
                   {"7=f"},
                   {"7=t", "7=l", "7=f"}},
        CancelCase{"RewriteHandsTheOldFrameToTheLaterDeletion",
                   {put(7, "f")},
                   {begin({put(7, "t")}), begin({del(7)}), cancel, cancel},
                   {"7=f"},
                   {"7=t", "7-t", "7=f"}},
        CancelCase{"DeletionHandsTheOldFrameToTheLaterWrite",
                   {put(7, "f")},
                   {begin({del(7)}), begin({put(7, "l")}), cancel, commit},
                   {"7=l"},
                   {"7-f", "7=l"}},
        CancelCase{"DeletionThenLaterWriteBothFail",
                   {put(7, "f")},
                   {begin({del(7)}), begin({put(7, "l")}), cancel, cancel},
                   {"7=f"},
                   {"7-f", "7=l", "7=f"}},
        CancelCase{"UnrelatedLaterBatchStays",
                   {put(7, "f")},
                   {begin({put(5, "a"), put(7, "b")}), begin({put(9, "c")}), cancel, commit},
                   {"7=f", "9=c"},
                   {"5=a", "7=b", "9=c", "7=f", "5-a"}},
        CancelCase{"CommittedBatchIsNotUndoneByALaterCancel",
                   {put(1, "a")},
                   {begin({put(1, "b")}), begin({put(1, "c")}), commit, cancel},
                   {"1=b"},
                   {"1=b", "1=c", "1=b"}},
        // A key written twice in one batch: the frame to restore is the one from before the
        // batch, not the batch's own first frame (which never reached the file).
        CancelCase{"KeyTwiceInOneBatchRestoresTheFrameFromBeforeIt",
                   {put(7, "f")},
                   {begin({put(7, "a"), put(7, "b")}), cancel},
                   {"7=f"},
                   {"7=a", "7=b", "7=f"}},
        CancelCase{"NewKeyTwiceInOneBatchIsRemoved",
                   {},
                   {begin({put(5, "a"), put(5, "b")}), cancel},
                   {},
                   {"5=a", "5=b", "5-b", "5-"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeySkipListTest, HeightGrowsAtMostOneLevelPerInsertAndNeverPassesTwelve)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 42u}) {
        KeySkipList<int> list(seed);
        int previous = list.height();
        for (int key = 0; key < 5000; ++key) {
            list.insert(key, key);
            EXPECT_LE(list.height(), previous + 1);
            EXPECT_LE(list.height(), KeySkipList<int>::maxLevels);
            previous = list.height();
        }
        for (const auto *node = list.first(); node; node = node->next[0])
            ASSERT_LE(node->next.size(), size_t(KeySkipList<int>::maxLevels));
        EXPECT_GT(list.height(), 5);  // the draw is not stuck at level 0
    }
}

TEST(KeySkipListTest, RemovingTheOnlyNodeOfTheTopLevelLowersTheHeight)
{
    KeySkipList<int> list(7);
    int key = 0;
    int height = list.height();
    while (list.height() == height) {
        height = list.height();
        list.insert(key++, 0);
    }
    // The node just inserted raised the height: it is alone on the new top level.
    const int raised = list.height();
    list.remove(key - 1);
    EXPECT_EQ(list.height(), raised - 1);
}

TEST(KeySkipListTest, AgreesWithAnOrderedMapUnderRandomChanges)
{
    KeySkipList<int> list(99);
    std::map<qint64, int> model;
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        const qint64 key = random() % 500;
        if (random() % 3 == 0) {
            const int removed = list.remove(key);
            const auto it = model.find(key);
            EXPECT_EQ(removed, it == model.end() ? 0 : it->second);
            if (it != model.end())
                model.erase(it);
        } else {
            const int value = int(random() % 1000) + 1;
            const int old = list.insert(key, value);
            EXPECT_EQ(old, model.count(key) ? model[key] : 0);
            model[key] = value;
        }
        ASSERT_EQ(list.length(), int(model.size()));
    }
    auto it = model.begin();
    for (const auto *node = list.first(); node; node = node->next[0], ++it) {
        ASSERT_NE(it, model.end());
        EXPECT_EQ(node->key.intKey(), it->first);
        EXPECT_EQ(node->value, it->second);
        EXPECT_EQ(list.lookupNode(it->first), node);
    }
    EXPECT_EQ(it, model.end());
    EXPECT_EQ(list.lookupNode(1000), nullptr);
}

// A box file read in key order appends at the end of every level; removals of the last keys
// and inserts in between must leave each level whole and in order for the appends after them.
TEST(KeySkipListTest, AppendsAfterRemovalsOfTheLastKeysKeepEveryLevelInOrder)
{
    KeySkipList<int> list(11);
    std::map<qint64, int> model;
    qint64 next = 0;
    std::mt19937 random(3);
    for (int round = 0; round < 3000; ++round) {
        switch (random() % 4) {
        case 0:  // the last key goes
            if (!model.empty()) {
                list.remove(model.rbegin()->first);
                model.erase(std::prev(model.end()));
            }
            break;
        case 1:  // a key in between
            if (next > 0) {
                const qint64 key = qint64(random() % quint64(next));
                list.insert(key, 1);
                model[key] = 1;
            }
            break;
        default:  // a key beyond the last
            list.insert(next, 2);
            model[next++] = 2;
            break;
        }
    }
    ASSERT_EQ(list.length(), int(model.size()));
    // On every level, each node links to the next node in key order that reaches that level.
    using Node = KeySkipList<int>::Node;
    for (int level = 0; level < list.height(); ++level) {
        const Node *expected = nullptr;
        for (const Node *node = list.first(); node; node = node->next[0]) {
            if (node->next.size() <= size_t(level))
                continue;
            if (expected) {
                ASSERT_EQ(expected->next[size_t(level)], node) << "level " << level;
            }
            expected = node;
        }
        if (expected) {
            EXPECT_EQ(expected->next[size_t(level)], nullptr);
        }
    }
    for (const auto &[key, value] : model)
        ASSERT_NE(list.lookupNode(key), nullptr);
}

}  // namespace
