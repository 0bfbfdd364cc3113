#include "core/history/add_entry.h"
#include "core/history/clear_history.h"
#include "tests/core/history_fixture.h"

namespace ostrel {
namespace {

using test::idsOf;
using test::runTask;
using test::textEntry;

class AnsweringDialog : public ClearDialog {
public:
    QCoro::Task<std::optional<int>> ask(ScreenContext &) override
    {
        ++asked;
        co_return answer;
    }
    std::optional<int> answer;
    int asked = 0;
};

// Ids 4 and 3 are favourites, 2 and 1 are not; the clipboard holds entry 3 or 2.
QList<ClipboardEntry> mixedHistory()
{
    QList<ClipboardEntry> list{textEntry(4, "f4"), textEntry(3, "f3"), textEntry(2, "n2"),
                               textEntry(1, "n1")};
    list[0].isFavorite = list[1].isFavorite = true;
    return list;
}

struct ClearCase {
    const char *name;
    std::optional<int> answer;
    std::optional<qint64> keepId;
    QList<qint64> remaining;
    bool clipboardCleared;
};

class ClearTest : public test::HistoryFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, TheAnswerChoosesWhatGoes)
{
    const ClearCase &c = GetParam();
    startWith(mixedHistory());
    AnsweringDialog dialog;
    dialog.answer = c.answer;
    runTask(clearHistory(root, clearServices(), c.keepId, dialog));
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_EQ(idsOf(history().state()), c.remaining);
    EXPECT_EQ(clipboard.writes(),
              c.clipboardCleared ? QList<QList<ClipboardWriteItem>>{{}}
                                 : QList<QList<ClipboardWriteItem>>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearTest,
    ::testing::Values(ClearCase{"NoAnswer", std::nullopt, 2, {4, 3, 2, 1}, false},
                      ClearCase{"Zero", 0, 2, {4, 3, 2, 1}, false},
                      ClearCase{"ClipboardOnly", 1, 2, {4, 3, 2, 1}, true},
                      ClearCase{"HistoryKeepsTheCurrentEntry", 2, 2, {4, 3, 2}, false},
                      ClearCase{"HistoryWithoutCurrentEntry", 2, std::nullopt, {4, 3}, false},
                      ClearCase{"FavouritesKeepTheCurrentEntry", 4, 3, {3, 2, 1}, false},
                      ClearCase{"AllButTheCurrentEntry", 6, 2, {2}, false},
                      ClearCase{"ClipboardAndHistory", 3, 2, {4, 3}, true},
                      ClearCase{"ClipboardAndFavourites", 5, 3, {2, 1}, true},
                      ClearCase{"Everything", 7, 2, {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CompactionRuleTest, CompactsAfterTwoHundredEntriesOrAFifth)
{
    const struct {
        qsizetype before;
        qsizetype after;
        bool compact;
    } cases[] = {
        {1000, 850, false}, {1000, 800, true}, {10, 8, true}, {10, 9, false},
        {0, 0, false},      {5000, 4800, true}, {5000, 4801, false}, {1, 0, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shouldCompact(c.before, c.after), c.compact) << c.before << " -> " << c.after;
}

TEST_F(ClearTest, ClearingEverythingEmptiesTheClipboardAndIdsStartAgainAtOne)
{
    startWith(mixedHistory());
    runTask(persistence.nextEntryId());
    AnsweringDialog dialog;
    dialog.answer = clearClipboardBit | clearHistoryBit | clearFavoritesBit;
    runTask(clearHistory(root, clearServices(), 4, dialog));
    EXPECT_TRUE(history().state().isEmpty());
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{});
    EXPECT_EQ(runTask(addToHistory(addServices(), {.text = QStringLiteral("next")}, std::nullopt)), 1);
}

}  // namespace
}  // namespace ostrel
