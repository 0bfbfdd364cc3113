#include "core/history/filter_notifier.h"
#include "core/history/search_filter.h"
#include "tests/core/history_fixture.h"

namespace ostrel {
namespace {

using test::idsOf;

ClipboardEntry textEntry(qint64 id, QString text, QString app = {}, bool favorite = false)
{
    return ClipboardEntry{.id = id, .text = std::move(text), .hash = id * 1000,
                          .appName = std::move(app), .isFavorite = favorite,
                          .timestamp = QDateTime::currentDateTimeUtc()};
}

ClipboardEntry filesEntry(qint64 id, QStringList paths)
{
    ClipboardEntry entry = textEntry(id, paths.join(QLatin1Char('\n')));
    for (const QString &path : paths)
        entry.files.append(ClipboardEntryFile{.path = path});
    return entry;
}

ClipboardEntry imageEntry(qint64 id, QString text)
{
    ClipboardEntry entry = textEntry(id, std::move(text));
    entry.imageFile = QStringLiteral("Ostrel_2024-01-02_03.04.05.png");
    return entry;
}

class SearchFilterTest : public ::testing::Test {
protected:
    SearchTextCache cache;
};

TEST_F(SearchFilterTest, CopyWithClearsOnlyTheApplicationAndTheType)
{
    const FilterState full{.searchString = QStringLiteral("q"),
                           .filterAppName = QStringLiteral("Mail"),
                           .filterTypeIndex = 1,
                           .filterFavorites = true};
    EXPECT_EQ(full.copyWith({}), full);
    const FilterState cleared = full.copyWith({.filterAppName = std::optional<QString>(),
                                               .filterTypeIndex = std::optional<int>()});
    EXPECT_EQ(cleared.filterAppName, std::nullopt);
    EXPECT_EQ(cleared.filterTypeIndex, std::nullopt);
    EXPECT_EQ(cleared.searchString, QStringLiteral("q"));
    EXPECT_TRUE(cleared.filterFavorites);
    EXPECT_EQ(FilterState{}.toString(),
              QStringLiteral("FilterState(searchString: , filterAppName: null, "
                             "filterTypeIndex: null, filterFavorites: false)"));
    EXPECT_NE(qHash(full), qHash(cleared));
}

TEST_F(SearchFilterTest, WithoutAFilterTheHistoryItselfIsPassedOn)
{
    for (const int size : {0, 1, 2, 5}) {
        QList<ClipboardEntry> history;
        for (int i = 0; i < size; ++i)
            history.append(textEntry(i + 1, QStringLiteral("t")));
        const FilteredHistory result = buildFilteredHistory(history, FilterState{}, cache);
        EXPECT_EQ(result.entries.constData(), history.constData()) << "shared, not copied";
        EXPECT_EQ(result.showSampleEntries, size < 2) << size;
        EXPECT_EQ(cache.size(), 0) << "no search text is computed without a filter";
    }
    const QList<ClipboardEntry> one{textEntry(1, QStringLiteral("t"))};
    EXPECT_FALSE(buildFilteredHistory(one, FilterState{.filterFavorites = true}, cache).showSampleEntries);
    EXPECT_FALSE(buildFilteredHistory(one, FilterState{.searchString = QStringLiteral("x")}, cache)
                     .showSampleEntries);
}

struct FilterCase {
    const char *name;
    QList<ClipboardEntry> history;
    FilterState filter;
    QList<qint64> visible;
    bool active;
};

class FilterCaseTest : public SearchFilterTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterCaseTest, ShowsExactlyTheMatchingEntriesInHistoryOrder)
{
    const FilterCase &c = GetParam();
    EXPECT_EQ(hasActiveFilter(c.filter), c.active);
    EXPECT_EQ(idsOf(buildFilteredHistory(c.history, c.filter, cache).entries), c.visible);
}

const QString longPrefix(searchPrefixLength - 3, QLatin1Char('a'));

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCaseTest,
    ::testing::Values(
        FilterCase{"BlankSearchIsNoFilter",
                   {textEntry(1, "one"), textEntry(2, "two")},
                   {.searchString = "   \t"}, {1, 2}, false},
        FilterCase{"CapitalsFindLowerCase",
                   {textEntry(1, "hello world"), textEntry(2, "bye")},
                   {.searchString = "  HELLO "}, {1}, true},
        FilterCase{"LowerCaseFindsCapitals",
                   {textEntry(1, "HELLO WORLD"), textEntry(2, "bye")},
                   {.searchString = "world"}, {1}, true},
        FilterCase{"NonAsciiLetterCase",
                   {textEntry(1, QStringLiteral("ÄRGER ÜBER ΣΟΦΊΑ")), textEntry(2, "ärger")},
                   {.searchString = QStringLiteral("über σοφία")}, {1}, true},
        FilterCase{"FilesFoundByNameNotFolder",
                   {filesEntry(1, {"/home/u/Reports/summary.pdf"}),
                    filesEntry(2, {"/home/u/Reports/"})},
                   {.searchString = "reports"}, {2}, true},
        FilterCase{"FilesFoundByAnyName",
                   {filesEntry(1, {"/a/x/notes.txt", "/a/y/Plan.odt"})},
                   {.searchString = "plan"}, {1}, true},
        FilterCase{"ImageNeverFoundByText",
                   {imageEntry(1, "sunset"), textEntry(2, "sunset")},
                   {.searchString = "sunset"}, {2}, true},
        FilterCase{"OnlyThePrefixIsSearched",
                   {textEntry(1, longPrefix + "needle"),
                    textEntry(2, QString(searchPrefixLength - 6, QLatin1Char('a')) + "needle"),
                    textEntry(3, "needle")},
                   {.searchString = "needle"}, {2, 3}, true},
        FilterCase{"FavouritesViewWithSearch",
                   {textEntry(1, "red", {}, true), textEntry(2, "red"),
                    textEntry(3, "blue", {}, true)},
                   {.searchString = "red", .filterFavorites = true}, {1}, true},
        FilterCase{"FavouritesViewAlone",
                   {textEntry(1, "a", {}, true), textEntry(2, "b")},
                   {.filterFavorites = true}, {1}, false},
        FilterCase{"AppNameIsComparedExactly",
                   {textEntry(1, "a", "Mail"), textEntry(2, "b", "mail"), textEntry(3, "c")},
                   {.filterAppName = QString("Mail")}, {1}, true},
        FilterCase{"TheEmptyAppNameShowsEntriesWithoutOne",
                   {textEntry(1, "a", "Mail"), textEntry(2, "b"), textEntry(3, "c")},
                   {.filterAppName = QString("")}, {2, 3}, true},
        FilterCase{"TypeFilter",
                   {textEntry(1, "a"), imageEntry(2, "b"), filesEntry(3, {"/f"})},
                   {.filterTypeIndex = 1}, {2}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SearchFilterTest, SearchTextIsComputedOnceAndRecomputedWhenTheIdComesBackWithNewContent)
{
    QList<ClipboardEntry> history{textEntry(1, QStringLiteral("apple"))};
    const FilterState filter{.searchString = QStringLiteral("banana")};
    EXPECT_TRUE(buildFilteredHistory(history, filter, cache).entries.isEmpty());
    EXPECT_EQ(cache.size(), 1);

    // After the history was emptied, ids start at 1 again.
    ClipboardEntry reused = textEntry(1, QStringLiteral("banana"));
    reused.hash = 777;
    history = {reused};
    EXPECT_EQ(idsOf(buildFilteredHistory(history, filter, cache).entries), QList<qint64>{1});
}

TEST_F(SearchFilterTest, TheCacheIsEmptiedWhenItHoldsMoreThanTwiceTheHistory)
{
    QList<ClipboardEntry> history;
    for (int i = 1; i <= 6; ++i)
        history.append(textEntry(i, QStringLiteral("x")));
    const FilterState filter{.searchString = QStringLiteral("x")};
    buildFilteredHistory(history, filter, cache);
    EXPECT_EQ(cache.size(), 6);

    const QList<ClipboardEntry> three = history.mid(0, 3);
    buildFilteredHistory(three, filter, cache);
    EXPECT_EQ(cache.size(), 6) << "6 is not more than twice 3";
    const QList<ClipboardEntry> two = history.mid(0, 2);
    buildFilteredHistory(two, filter, cache);
    EXPECT_EQ(cache.size(), 2) << "emptied, then refilled for the two entries";
}

TEST_F(SearchFilterTest, SourceAppsAreDistinctByLowerCasedNameWithTheEmptyNameLast)
{
    const QList<ClipboardEntry> history{
        textEntry(1, "", "Zed"),  textEntry(2, "", ""),     textEntry(3, "", "beta"),
        textEntry(4, "", "Alpha"), textEntry(5, "", "Zed"), textEntry(6, "", "Beta"),
    };
    EXPECT_EQ(sourceApps(history), (QStringList{"Alpha", "beta", "Beta", "Zed", ""}));
    EXPECT_TRUE(sourceApps({}).isEmpty());
}

TEST_F(SearchFilterTest, ClearFiltersKeepsTheFavouritesViewAndResetFiltersEmptiesTheCache)
{
    FilterNotifier notifier;
    notifier.setFavoritesFilter(true);
    notifier.setAppFilter(QStringLiteral("Mail"));
    notifier.setTypeFilter(2);
    notifier.setSearchString(QStringLiteral("q"));
    notifier.clearFilters();
    EXPECT_EQ(notifier.state(), FilterState{.filterFavorites = true});

    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries({textEntry(1, QStringLiteral("x"))});
    HistoryNotifier history(persistence);
    const FilteredHistoryNotifier filtered(history, notifier);
    notifier.setFavoritesFilter(false);  // a favourites view skips the search of other entries
    notifier.setSearchString(QStringLiteral("x"));
    EXPECT_EQ(filtered.searchTextCache().size(), 1);
    notifier.resetFilters();
    EXPECT_EQ(notifier.state(), FilterState{});
    EXPECT_EQ(filtered.searchTextCache().size(), 0);
}

TEST_F(SearchFilterTest, SettingAnEqualFilterDoesNotNotify)
{
    FilterNotifier notifier;
    int changes = 0;
    QObject::connect(&notifier, &NotifierBase::stateChanged, [&] { ++changes; });
    notifier.setSearchString(QStringLiteral("a"));
    notifier.setSearchString(QStringLiteral("a"));
    notifier.setAppFilter(std::nullopt);
    EXPECT_EQ(changes, 1);
}

// The derived values follow the history and the filter through the container.
TEST_F(SearchFilterTest, FilteredHistoryAndSourceAppsFollowTheirSources)
{
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries({textEntry(2, "beta", "Mail"), textEntry(1, "alpha", "Editor")});
    Container container;
    container.supply(persistenceProvider, &persistence);

    const FilteredHistoryNotifier &filtered = container.read(filteredHistoryProvider);
    const SourceAppsNotifier &apps = container.read(sourceAppsProvider);
    EXPECT_EQ(idsOf(filtered.state().entries), (QList<qint64>{2, 1}));
    EXPECT_EQ(apps.state(), (QStringList{"Editor", "Mail"}));

    container.read(filterProvider).setSearchString(QStringLiteral("ALP"));
    EXPECT_EQ(idsOf(filtered.state().entries), QList<qint64>{1});

    HistoryNotifier &history = container.read(historyProvider);
    test::runTask(history.dispatch(DeleteEntryAction{1}));
    EXPECT_TRUE(filtered.state().entries.isEmpty());
    EXPECT_EQ(apps.state(), QStringList{"Mail"});
}

}  // namespace
}  // namespace ostrel
