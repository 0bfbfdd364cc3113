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
                 {{Kind::remove, 0, 0, 1}, {Kind::move, 0, 1, 1}, {Kind::insert, 0, 0, 1}}}),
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

}  // namespace
}  // namespace ostrel
