#include "core/storage/persistence_service.h"
#include "core/storage/history_box_store.h"
#include "tests/support/coro_test.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::runTask;

ClipboardEntry entryWithId(qint64 id)
{
    return ClipboardEntry{.id = id, .text = QString::number(id),
                          .timestamp = QDateTime::currentDateTimeUtc()};
}

// Memory mode: the store could not be opened, the history lives in a list.
class MemoryModeTest : public ::testing::Test {
protected:
    PersistenceService service{nullptr, QStringLiteral("/tmp/images"), nullptr, std::nullopt, false};
};

TEST_F(MemoryModeTest, IdsCountUpAndRestartAfterTheHistoryEmpties)
{
    EXPECT_EQ(runTask(service.nextEntryId()), 1);
    EXPECT_EQ(runTask(service.nextEntryId()), 2);
    EXPECT_EQ(runTask(service.nextEntryId()), 3);
    runTask(service.saveHistory(true, {entryWithId(3), entryWithId(2), entryWithId(1)}));
    EXPECT_EQ(service.loadHistory().size(), 3);
    EXPECT_EQ(service.memoryLastId(), 3);

    runTask(service.saveHistory(true, {}, {.deleted = {1, 2, 3}, .resetNextId = true}));
    EXPECT_TRUE(service.loadHistory().isEmpty());
    EXPECT_EQ(runTask(service.nextEntryId()), 1);
}

TEST_F(MemoryModeTest, SetMemoryEntriesKeepsTheHighestIdSeen)
{
    service.setMemoryEntries({entryWithId(9), entryWithId(4)});
    EXPECT_EQ(service.memoryLastId(), 9);
    service.setMemoryEntries({entryWithId(2)});
    EXPECT_EQ(service.memoryLastId(), 9) << "a smaller list never hands out an id twice";
    EXPECT_EQ(runTask(service.nextEntryId()), 10);
}

TEST_F(MemoryModeTest, FlushAndCompactDoNothingWithoutABox)
{
    service.setMemoryEntries({entryWithId(1)});
    runTask(service.flushMemoryEntries());
    runTask(service.compactHistory());
    EXPECT_EQ(service.memoryEntries().size(), 1);
    EXPECT_EQ(service.historyBox(), nullptr);
}

}  // namespace
}  // namespace ostrel
