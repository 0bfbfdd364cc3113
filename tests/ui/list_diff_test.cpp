#include "ui/models/list_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ostrel {
namespace {

using Kind = ListEdit::Kind;

struct DiffCase {
    const char *name;
    QList<qint64> oldIds;
    QList<qint64> newIds;
    QList<ListEdit> edits;
};

class DiffIds : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffIds, GivesTheExpectedStepsAndReachesTheNewList)
{
    const DiffCase &c = GetParam();
    const QList<ListEdit> edits = diffIds(c.oldIds, c.newIds);
    EXPECT_EQ(edits, c.edits);
    EXPECT_EQ(applyEdits(c.oldIds, edits, c.newIds), c.newIds);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DiffIds,
    ::testing::Values(
        DiffCase{"unchanged", {3, 2, 1}, {3, 2, 1}, {}},
        DiffCase{"fromEmpty", {}, {2, 1}, {{Kind::insert, 0, 0, 2}}},
        DiffCase{"insertAtTop", {2, 1}, {3, 2, 1}, {{Kind::insert, 0, 0, 1}}},
        // De-duplication gives the moved entry a new id: it leaves and comes back on top.
        DiffCase{"dedupMove", {4, 3, 2, 1}, {5, 4, 3, 1}, {{Kind::remove, 2, 2, 1}, {Kind::insert, 0, 0, 1}}},
        DiffCase{"trimAtEnd", {4, 3, 2, 1}, {5, 4, 3, 2}, {{Kind::remove, 3, 3, 1}, {Kind::insert, 0, 0, 1}}},
        DiffCase{"removeSeveral", {6, 5, 4, 3, 2, 1}, {6, 3, 1},
                 {{Kind::remove, 4, 4, 1}, {Kind::remove, 1, 1, 2}}},
        DiffCase{"clear", {3, 2, 1}, {}, {{Kind::remove, 0, 0, 3}}},
        DiffCase{"samplesAppear", {1}, {1, -1, -2, -3}, {{Kind::insert, 1, 1, 3}}},
        DiffCase{"samplesGo", {1, -1, -2, -3}, {2, 1}, {{Kind::remove, 1, 1, 3}, {Kind::insert, 0, 0, 1}}},
        // A kept id out of order moves once; the longest run in order stays.
        DiffCase{"oneToTop", {1, 2, 3, 4}, {4, 1, 2, 3}, {{Kind::move, 3, 0, 1}}},
        DiffCase{"oneToBottom", {1, 2, 3, 4}, {2, 3, 4, 1}, {{Kind::move, 0, 3, 1}}},
        DiffCase{"swapWithInsertAndRemove", {1, 2, 3, 4}, {9, 3, 2, 4},
                 {{Kind::remove, 0, 0, 1}, {Kind::move, 0, 1, 1}, {Kind::insert, 0, 0, 1}}},
        // More new ids at the top than the merge looks ahead for an old one.
        DiffCase{"manyAtTop", {2, 1},
                 {40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 2},
                 {{Kind::remove, 1, 1, 1}, {Kind::insert, 0, 0, 20}}},
        // An id that left its place for the top, with a new one beside it.
        DiffCase{"movedBesideANewOne", {1, 2, 3, 4}, {9, 3, 1, 2, 4}, {{Kind::move, 2, 0, 1}, {Kind::insert, 0, 0, 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DiffIdsShuffled, EveryPermutationWithChurnReachesTheNewList)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        QList<qint64> oldIds;
        const int n = int(random() % 30);
        for (int i = 0; i < n; ++i)
            oldIds << i;
        QList<qint64> newIds;
        for (qint64 id : oldIds)
            if (random() % 4 != 0)
                newIds << id;
        std::shuffle(newIds.begin(), newIds.end(), random);
        for (int k = int(random() % 4); k > 0; --k)
            newIds.insert(qsizetype(random() % (newIds.size() + 1)), 100 + round * 10 + k);
        const QList<ListEdit> edits = diffIds(oldIds, newIds);
        ASSERT_EQ(applyEdits(oldIds, edits, newIds), newIds) << "round " << round;
        const auto moves = std::count_if(edits.begin(), edits.end(),
                                         [](const ListEdit &e) { return e.kind == Kind::move; });
        EXPECT_LE(moves, newIds.size());
    }
}

// Changes that keep the kept ids in order (captures, trims, deletes) give exactly the removal
// runs of the ids that went, back to front, and the insertion runs of the new ones.
TEST(DiffIdsInOrder, GiveOnlyTheRunsThatWentAndCame)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        QList<qint64> oldIds;
        const int n = int(random() % 60);
        for (int i = 0; i < n; ++i)
            oldIds << 1000 - i;
        QList<qint64> newIds;
        qint64 fresh = 5000 + round * 100;
        for (qint64 id : oldIds) {
            while (random() % 5 == 0)
                newIds << fresh++;
            if (random() % 5 != 0)
                newIds << id;
        }
        QList<ListEdit> expected;
        for (qsizetype i = oldIds.size() - 1; i >= 0;) {
            if (newIds.contains(oldIds[i])) {
                --i;
                continue;
            }
            qsizetype first = i;
            while (first > 0 && !newIds.contains(oldIds[first - 1]))
                --first;
            expected.append({Kind::remove, first, first, i - first + 1});
            i = first - 1;
        }
        for (qsizetype i = 0; i < newIds.size();) {
            if (oldIds.contains(newIds[i])) {
                ++i;
                continue;
            }
            qsizetype last = i;
            while (last + 1 < newIds.size() && !oldIds.contains(newIds[last + 1]))
                ++last;
            expected.append({Kind::insert, i, i, last - i + 1});
            i = last + 1;
        }
        const QList<ListEdit> edits = diffIds(oldIds, newIds);
        ASSERT_EQ(edits, expected) << "round " << round;
        ASSERT_EQ(applyEdits(oldIds, edits, newIds), newIds) << "round " << round;
    }
}

}  // namespace
}  // namespace ostrel
