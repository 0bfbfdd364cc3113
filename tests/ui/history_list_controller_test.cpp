#include "core/history/filter_notifier.h"
#include "tests/core/history_fixture.h"
#include "ui/controllers/history_filter.h"
#include "ui/controllers/history_list_controller.h"

#include <QSignalSpy>

#include <functional>

namespace ostrel {
namespace {

using test::idsOf;
using test::runTask;
using test::textEntry;

QList<qint64> rowsOf(const HistoryListModel &model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.data(model.index(row), HistoryListModel::EntryIdRole).toLongLong();
    return ids;
}

int favoritesOf(const QList<ClipboardEntry> &entries)
{
    return int(std::count_if(entries.cbegin(), entries.cend(),
                             [](const ClipboardEntry &e) { return e.isFavorite; }));
}

AddEntryAction addText(qint64 id, qint64 hash, int depth)
{
    return AddEntryAction{.id = id,
                          .text = QStringLiteral("copy %1").arg(id),
                          .hash = hash,
                          .timestamp = QDateTime::currentDateTimeUtc(),
                          .depth = depth};
}

// Ten texts "t10" to "t1", ids 10 to 1, newest first.
QList<ClipboardEntry> tenTexts(const QList<qint64> &favorites = {})
{
    QList<ClipboardEntry> entries;
    for (qint64 id = 10; id >= 1; --id) {
        entries << textEntry(id, QStringLiteral("t%1").arg(id));
        entries.last().isFavorite = favorites.contains(id);
    }
    return entries;
}

class HiddenListTest : public test::HistoryFixture {
public:
    // For the cases' changes.
    using HistoryFixture::container;
    using HistoryFixture::history;

protected:
    void SetUp() override
    {
        startWith(tenTexts());
        list = std::make_unique<HistoryListController>(container, &root);
    }
    void TearDown() override { list.reset(); }

    std::unique_ptr<HistoryListController> list;
};

struct HiddenCase {
    const char *name;
    // Done while the window is hidden; the history is full at depth 10.
    std::function<void(HiddenListTest &)> change;
};

class HiddenChangeTest : public HiddenListTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenChangeTest, TheListIsLeftAloneWhileHiddenAndRightTheMomentItShows)
{
    const QList<qint64> shownBefore = rowsOf(*list->model());
    list->setListShown(false);
    QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list->model(), &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
    GetParam().change(*this);
    EXPECT_EQ(rowsOf(*list->model()), shownBefore) << "no work for the list while hidden";
    EXPECT_EQ(inserted.size() + removed.size() + changed.size(), 0);

    list->setListShown(true);
    const QList<ClipboardEntry> &now = history().state();
    EXPECT_EQ(rowsOf(*list->model()), idsOf(now));
    EXPECT_EQ(list->model()->favoriteCount(), favoritesOf(now));
    EXPECT_EQ(list->model()->currentId(), container.read(clipboardProvider).state().historyId);
    for (int row = 0; row < list->model()->rowCount(); ++row)
        EXPECT_EQ(list->model()->data(list->model()->index(row), HistoryListModel::PreviewTextRole),
                  previewLine(now[row]))
            << "row " << row;
    // What came while hidden is no animation once shown: the cards stay live.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->listAnimating());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenChangeTest,
    ::testing::Values(
        HiddenCase{"ABurstTrimmedAtDepth",
                   [](HiddenListTest &t) {
                       for (qint64 id = 11; id <= 30; ++id)
                           runTask(t.history().dispatch(addText(id, id * 1000, 10)));
                   }},
        HiddenCase{"AContentAlreadyListedMovesToTheTop",
                   [](HiddenListTest &t) {
                       runTask(t.history().dispatch(addText(11, 4000, 10)));
                   }},
        HiddenCase{"AFavouriteAndADeletion",
                   [](HiddenListTest &t) {
                       runTask(t.history().dispatch(SetFavoriteAction{7, true}));
                       runTask(t.history().dispatch(DeleteEntryAction{3}));
                   }},
        HiddenCase{"TheClipboardNowHoldsAnotherEntry",
                   [](HiddenListTest &t) {
                       ClipboardNotifier &clipboard = t.container.read(clipboardProvider);
                       clipboard.set(clipboard.state().copyWith({.historyId = std::optional<qint64>(8)}));
                   }},
        HiddenCase{"ASearchTypedAndClearedAgain",
                   [](HiddenListTest &t) {
                       t.container.read(filterProvider).setSearchString(QStringLiteral("t1"));
                       runTask(t.history().dispatch(addText(11, 11000, 10)));
                       t.container.read(filterProvider).setSearchString(QString());
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HiddenListTest, ShownAgainWithoutAChangeTheListKeepsItsRows)
{
    list->setListShown(false);
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy listed(list->model(), &HistoryListModel::listedChanged);
    list->setListShown(true);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(listed.size(), 0) << "nothing to take";
    EXPECT_EQ(rowsOf(*list->model()), idsOf(history().state()));
}

TEST_F(HiddenListTest, AChangeWhileShownAnimatesAsBefore)
{
    runTask(history().dispatch(addText(11, 11000, 10)));
    EXPECT_EQ(rowsOf(*list->model()), idsOf(history().state()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->listAnimating());
}

// The window's counts follow every kind of change, and the window hears of them only when one
// of them changed: a capture at full depth that moves no favourite tells it nothing.
class FilterCountsTest : public test::HistoryFixture {
public:
    using HistoryFixture::container;
    using HistoryFixture::history;

protected:
    void SetUp() override
    {
        startWith(tenTexts({8, 3}));
        filter = std::make_unique<HistoryFilterController>(
            container.read(filterProvider), container.read(filteredHistoryProvider),
            container.read(sourceAppsProvider));
    }
    void TearDown() override { filter.reset(); }

    std::unique_ptr<HistoryFilterController> filter;
};

struct CountsCase {
    const char *name;
    // Each step is checked on its own.
    QList<std::function<void(FilterCountsTest &)>> steps;
};

class FilterCountsChangeTest : public FilterCountsTest,
                               public ::testing::WithParamInterface<CountsCase> {};

std::function<void(FilterCountsTest &)> capture(qint64 id, qint64 hash, int depth = 10)
{
    return [=](FilterCountsTest &t) { runTask(t.history().dispatch(addText(id, hash, depth))); };
}

std::function<void(FilterCountsTest &)> favorite(qint64 id, bool value)
{
    return [=](FilterCountsTest &t) { runTask(t.history().dispatch(SetFavoriteAction{id, value})); };
}

TEST_P(FilterCountsChangeTest, TheCountsStayRightAndAreToldOnlyWhenTheyChange)
{
    QSignalSpy told(filter.get(), &HistoryFilterController::entriesChanged);
    int count = filter->entryCount();
    int favorites = filter->favoriteCount();
    bool samples = filter->showSampleEntries();
    EXPECT_EQ(favorites, 2);
    int step = 0;
    for (const auto &change : GetParam().steps) {
        ++step;
        const qsizetype toldBefore = told.size();
        change(*this);
        const FilteredHistory &now = container.read(filteredHistoryProvider).state();
        EXPECT_EQ(filter->entryCount(), now.entries.size()) << "step " << step;
        EXPECT_EQ(filter->favoriteCount(), favoritesOf(now.entries)) << "step " << step;
        EXPECT_EQ(filter->showSampleEntries(), now.showSampleEntries) << "step " << step;
        const bool changed = filter->entryCount() != count || filter->favoriteCount() != favorites
                             || filter->showSampleEntries() != samples;
        EXPECT_EQ(told.size() - toldBefore, changed ? 1 : 0) << "step " << step;
        count = filter->entryCount();
        favorites = filter->favoriteCount();
        samples = filter->showSampleEntries();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCountsChangeTest,
    ::testing::Values(
        CountsCase{"CapturesTrimTheFavouritesAway",
                   {capture(11, 11000), capture(12, 12000), capture(13, 13000),
                    capture(14, 14000), capture(15, 15000), capture(16, 16000),
                    capture(17, 17000), capture(18, 18000), capture(19, 19000)}},
        CountsCase{"AFavouriteCopiedAgainMovesAndStaysOne",
                   {capture(11, 8000), capture(12, 3000), capture(13, 13000)}},
        CountsCase{"CapturesBelowTheDepthGrowTheCount",
                   {capture(11, 11000, 20), capture(12, 8000, 20), capture(13, 13000, 20)}},
        CountsCase{"FavouritesSetAndCleared",
                   {favorite(5, true), capture(11, 11000), favorite(8, false), favorite(11, true),
                    capture(12, 11000)}},
        CountsCase{"AFavouriteDeleted",
                   {[](FilterCountsTest &t) { runTask(t.history().dispatch(DeleteEntryAction{3})); },
                    capture(11, 11000, 20)}},
        CountsCase{"TheHistoryClearedThenACapture",
                   {[](FilterCountsTest &t) {
                        runTask(t.history().dispatch(
                            RemoveEntriesAction{[](const ClipboardEntry &) { return true; }}));
                    },
                    capture(11, 11000), capture(12, 12000), favorite(12, true)}},
        CountsCase{"TheFavouritesViewAndASearchOverCaptures",
                   {[](FilterCountsTest &t) { t.container.read(filterProvider).setFavoritesFilter(true); },
                    capture(11, 11000), capture(12, 8000), favorite(12, false),
                    [](FilterCountsTest &t) { t.container.read(filterProvider).setFavoritesFilter(false); },
                    [](FilterCountsTest &t) {
                        t.container.read(filterProvider).setSearchString(QStringLiteral("t1"));
                    },
                    capture(13, 13000), favorite(10, true),
                    [](FilterCountsTest &t) { t.container.read(filterProvider).setSearchString(QString()); },
                    capture(14, 14000)}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel
