#include "core/history/filter_notifier.h"
#include "core/history/search_filter.h"
#include "tests/core/history_fixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>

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
        FilterCase{"TwoEntriesOfOneIdAreEachFoundByTheirOwnText",
                   {textEntry(1, "red"), textEntry(2, "blue"),
                    textEntry(1, "green").copyWith({.hash = 7})},
                   {.searchString = "gre"}, {1}, true},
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
        // The language-independent lower-case mapping, also where it leaves ASCII.
        FilterCase{"KelvinSignLowersToAsciiK",
                   {textEntry(1, QStringLiteral("\u212A")), textEntry(2, "x")},
                   {.searchString = "k"}, {1}, true},
        FilterCase{"CapitalIWithDotLowersToTwoUnits",
                   {textEntry(1, QStringLiteral("\u0130STANBUL")), textEntry(2, "istanbul")},
                   {.searchString = QStringLiteral("i\u0307stanbul")}, {1}, true},
        FilterCase{"AsciiTextNeverHoldsANonAsciiQuery",
                   {textEntry(1, "strasse"), textEntry(2, QStringLiteral("STRA\u00DFE"))},
                   {.searchString = QStringLiteral("stra\u00DFe")}, {2}, true},
        FilterCase{"Latin1LettersInEitherCase",
                   {textEntry(1, QStringLiteral("CAF\u00C9 CR\u00C8ME")),
                    textEntry(2, QStringLiteral("caf\u00E9 cr\u00E8me")), textEntry(3, "cafe creme")},
                   {.searchString = QStringLiteral("Caf\u00C9 cr\u00E8ME")}, {1, 2}, true},
        // Sharp s and y with diaeresis have no capital in Latin-1; the multiplication sign and
        // the division sign differ by the bit that tells capitals apart, and are no letters.
        FilterCase{"Latin1WithoutACapitalPair",
                   {textEntry(1, QStringLiteral("\u00D7 \u00DF \u00FF")),
                    textEntry(2, QStringLiteral("\u00F7 ss \u00DF")), textEntry(3, QStringLiteral("\u0178"))},
                   {.searchString = QStringLiteral("\u00D7 \u00DF")}, {1}, true},
        FilterCase{"CapitalYWithDiaeresisLowersIntoLatin1",
                   {textEntry(1, QStringLiteral("\u00FF")), textEntry(2, QStringLiteral("\u0178")),
                    textEntry(3, "y")},
                   {.searchString = QStringLiteral("\u0178")}, {1, 2}, true},
        FilterCase{"MixedScriptsInOneText",
                   {textEntry(1, QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C \u00C5NGSTR\u00D6M")),
                    textEntry(2, QStringLiteral("\u00E5ngstr\u00F6m"))},
                   {.searchString = QStringLiteral("\u65E5\u672C \u00E5ngstr\u00F6m")}, {1}, true},
        FilterCase{"NonBmpLettersLowerAsPairs",
                   {textEntry(1, QStringLiteral("\U00010400\U00010401 x")),
                    textEntry(2, QStringLiteral("\U00010428")), textEntry(3, QStringLiteral("\U0001F600"))},
                   {.searchString = QStringLiteral("\U00010428\U00010429")}, {1}, true},
        FilterCase{"FilesFoundByNameNotFolder",
                   {filesEntry(1, {"/home/u/Reports/summary.pdf"}),
                    filesEntry(2, {"/home/u/Reports/"})},
                   {.searchString = "reports"}, {2}, true},
        FilterCase{"FilesFoundByAnyName",
                   {filesEntry(1, {"/a/x/notes.txt", "/a/y/Plan.odt"})},
                   {.searchString = "plan"}, {1}, true},
        FilterCase{"HtmlAloneFoundByItsTextContent",
                   {ClipboardEntry{.id = 1, .html = QStringLiteral("<p>Caf&eacute; <b>menu</b></p>")},
                    ClipboardEntry{.id = 2, .html = QStringLiteral("<p class=\"menu\">x</p>")}},
                   {.searchString = QStringLiteral("caf\u00e9 menu")}, {1}, true},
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

// The kept form of a search text (bytes for ASCII) answers exactly as the lower-cased UTF-16
// text does, for needles at every place of a block and beyond its end.
TEST_F(SearchFilterTest, LoweredTextContainsExactlyWhatTheLowerCasedTextContains)
{
    const QString texts[] = {
        QString(), QStringLiteral("Hello World"), QStringLiteral("ÄRGER über Σοφία"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcabd"),
        QString(40, QLatin1Char('a')) + QStringLiteral("aab"),
    };
    const QString needles[] = {
        QString(), QStringLiteral("a"), QStringLiteral("hello"), QStringLiteral("o w"),
        QStringLiteral("world!"), QStringLiteral("über"), QStringLiteral("σοφία"),
        QStringLiteral("xyz0123456789abc"), QStringLiteral("-abcabd"), QStringLiteral("abd"),
        QStringLiteral("aab"), QStringLiteral("aaab"), QStringLiteral("abab"),
        QString(41, QLatin1Char('a')) + QStringLiteral("b"),
    };
    for (const QString &text : texts) {
        const LoweredText lowered = LoweredText::of(text);
        EXPECT_EQ(lowered.toString(), text.toLower());
        for (const QString &needle : needles) {
            EXPECT_EQ(lowered.contains(SearchQuery(needle)), text.toLower().contains(needle))
                << text.toStdString() << " / " << needle.toStdString();
        }
    }
}

// The kept form of an entry's own text answers as the lower-cased prefix does, whatever the
// form: random texts of capitals and small letters of Latin-1, of other scripts and beyond the
// BMP, at random lengths around the 16-byte steps of the scan, and needles taken from them with
// their case changed.
TEST_F(SearchFilterTest, AnEntrysTextIsSearchedAsItsLowerCasedPrefix)
{
    const QString latin1Alphabet = QStringLiteral(
        "aAbBzZ09 -\u00C0\u00E0\u00C9\u00E9\u00DE\u00FE\u00D7\u00F7\u00DF\u00FF\u00B5\u00BF@`[{");
    const QString otherAlphabet = QStringLiteral(
        "\u0178\u0130\u0307\u212A\u03A3\u03C3\u03C2\u0416\u0436\u65E5\u01C4\u01C5\u01C6\u1E9E")
        + QChar(0xDC05);  // a surrogate out of its pair
    QRandomGenerator random(5);
    const auto pick = [&](const QString &alphabet) {
        return alphabet.at(int(random.bounded(alphabet.size())));
    };
    for (int round = 0; round < 400; ++round) {
        const bool latin1 = round % 2 == 0;
        const int length = int(random.bounded(70));
        QString text;
        for (int i = 0; i < length; ++i) {
            if (!latin1 && random.bounded(8) == 0)
                text += random.bounded(2) ? QStringLiteral("\U00010400") : QStringLiteral("\U00010428");
            else
                text += !latin1 && random.bounded(3) == 0 ? pick(otherAlphabet) : pick(latin1Alphabet);
        }
        const EntryText kept(text);
        ASSERT_EQ(kept.isLatin1(), std::all_of(text.cbegin(), text.cend(),
                                               [](QChar c) { return c.unicode() <= 0xFF; }));
        const qsizetype prefix = 1 + qsizetype(random.bounded(80));
        const LoweredText lowered = LoweredText::of(kept, prefix);
        const QString reference = text.left(prefix).toLower();
        EXPECT_EQ(lowered.toString(), reference);
        for (int n = 0; n < 8; ++n) {
            const int from = text.isEmpty() ? 0 : int(random.bounded(text.size()));
            QString needle = text.mid(from, 1 + int(random.bounded(12)));
            if (random.bounded(2))
                needle = random.bounded(2) ? needle.toUpper() : needle.toLower();
            if (random.bounded(4) == 0)
                needle += pick(latin1Alphabet);
            const QString query = needle.toLower();
            EXPECT_EQ(lowered.contains(SearchQuery(query)), reference.contains(query))
                << text.toStdString() << " / " << query.toStdString() << " / " << prefix;
        }
    }
}

// Lower-casing a code point at a time as the search does gives what QString::toLower gives,
// for every code point: so the texts compared as they are read are compared as lower-cased.
// The text is long enough for the scan's vector steps, which choose the places to compare by
// the query's first two units.
TEST_F(SearchFilterTest, EveryCodePointIsFoundAsItsLowerCaseMapping)
{
    const QString tail(16, u' ');
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c) || QChar::category(c) == QChar::Other_NotAssigned)
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QString lower = one.toLower();
        if (lower == one && QChar::toUpper(c) == c)
            continue;  // no letter case
        const LoweredText kept =
            LoweredText::of(EntryText(QStringLiteral("<") + one + u'>' + tail), 32);
        ASSERT_TRUE(kept.contains(SearchQuery(QStringLiteral("<") + lower + u'>')))
            << std::hex << quint32(c);
        ASSERT_TRUE(kept.contains(SearchQuery(lower + u'>'))) << std::hex << quint32(c);
        ASSERT_EQ(kept.toString(), QStringLiteral("<") + lower + u'>' + tail)
            << std::hex << quint32(c);
    }
}

TEST_F(SearchFilterTest, AnEntrysTextIsSharedWithItsSearchTextNotCopied)
{
    const EntryText ascii(QStringLiteral("Mixed Case ASCII"));
    const EntryText latin1(QStringLiteral("\u00C9T\u00C9"));
    const EntryText cjk(QStringLiteral("\u65E5\u672C\u8A9E"));
    const EntryText cyrillic(QStringLiteral("\u041F\u0440\u0438"));
    EXPECT_TRUE(LoweredText::of(ascii, searchPrefixLength).sharesWith(ascii));
    EXPECT_TRUE(LoweredText::of(latin1, searchPrefixLength).sharesWith(latin1));
    EXPECT_TRUE(LoweredText::of(cjk, searchPrefixLength).sharesWith(cjk)) << "no letter case";
    EXPECT_TRUE(LoweredText::of(cyrillic, searchPrefixLength).sharesWith(cyrillic));
    const EntryText lone(QStringLiteral("A") + QChar(0xD800) + QStringLiteral("b"));
    EXPECT_FALSE(LoweredText::of(lone, searchPrefixLength).sharesWith(lone))
        << "a surrogate out of its pair: kept lower-cased";
    // Past the scan's first 16-unit block (capitals, so that a lowered copy is a copy): a lone
    // surrogate there, and a pair across the boundary between two blocks.
    const EntryText loneLater(QString(20, u'\u0416') + QChar(0xDC00) + QStringLiteral("b"));
    EXPECT_FALSE(LoweredText::of(loneLater, searchPrefixLength).sharesWith(loneLater));
    const EntryText pairAcross(QString(15, u'\u0416') + QStringLiteral("\U00010400")
                               + QString(20, u'x'));
    EXPECT_TRUE(LoweredText::of(pairAcross, searchPrefixLength).sharesWith(pairAcross));
    const ClipboardEntry entry = textEntry(1, QStringLiteral("Shared Text"));
    EXPECT_TRUE(cache.searchTextOf(entry).sharesWith(*entry.text));
}

TEST_F(SearchFilterTest, ANarrowingSearchLooksOnlyAmongThePreviousResult)
{
    const QList<ClipboardEntry> history{textEntry(1, "red apple"), textEntry(2, "red"),
                                        textEntry(3, "green apple", "Mail")};
    const FilterState red{.searchString = "red"};
    EXPECT_TRUE(narrowsSearch(red, {.searchString = " Red Ap"}));
    EXPECT_FALSE(narrowsSearch(red, {.searchString = "re"}));
    EXPECT_FALSE(narrowsSearch(red, {.searchString = "red", .filterFavorites = true}));
    EXPECT_FALSE(narrowsSearch(FilterState{}, red)) << "the first search scans the history";

    const FilteredHistory previous = buildFilteredHistory(history, red, cache);
    const FilterState narrower{.searchString = "red app"};
    EXPECT_EQ(narrowFilteredHistory(previous, narrower, cache),
              buildFilteredHistory(history, narrower, cache));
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

// Texts of 4096 units, enough of them that their search texts are made on the worker.
QList<ClipboardEntry> longHistory(int count)
{
    QList<ClipboardEntry> history;
    for (int id = count; id >= 1; --id) {
        QString text(searchPrefixLength, QLatin1Char('W'));
        text.replace(id * 7, 8, QStringLiteral("Needle%1").arg(id % 10));
        history.append(textEntry(id, text));
    }
    return history;
}

// Waits, with a generous deadline, until the worker's texts have arrived.
bool waitUntilReady(FilteredHistoryNotifier &filtered)
{
    if (filtered.searchTextsReady())
        return true;
    QSignalSpy ready(&filtered, &FilteredHistoryNotifier::searchTextsBecameReady);
    return ready.wait(60000);
}

TEST_F(SearchFilterTest, TheSearchTextsOfALoadedHistoryAreMadeBeforeTheFirstKeystroke)
{
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    const QList<ClipboardEntry> history = longHistory(40);
    ASSERT_GT(40 * searchPrefixLength, FilteredHistoryNotifier::inlineSearchCost);
    persistence.setMemoryEntries(history);
    HistoryNotifier notifier(persistence);
    FilterNotifier filter;
    FilteredHistoryNotifier filtered(notifier, filter);
    EXPECT_FALSE(filtered.searchTextsReady()) << "made on the worker";

    // A search typed before they have arrived waits for them rather than making them.
    filter.setSearchString(QStringLiteral("needle3"));
    EXPECT_EQ(filtered.state().filter, FilterState{});
    ASSERT_TRUE(waitUntilReady(filtered));
    EXPECT_EQ(filtered.searchTextCache().size(), 40);
    EXPECT_EQ(filtered.state(), buildFilteredHistory(history, filter.state(), cache));
    EXPECT_EQ(filtered.state().entries.size(), 4);

    // After a reset the cache is empty, then refilled on the worker.
    filter.resetFilters();
    EXPECT_EQ(filtered.searchTextCache().size(), 0);
    ASSERT_TRUE(waitUntilReady(filtered));
    EXPECT_EQ(filtered.searchTextCache().size(), 40);
}

TEST_F(SearchFilterTest, ACapturedEntryHasItsSearchTextBeforeAnySearch)
{
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries(longHistory(40));
    Container container;
    container.supply(persistenceProvider, &persistence);
    FilteredHistoryNotifier &filtered = container.read(filteredHistoryProvider);
    ASSERT_TRUE(waitUntilReady(filtered));

    HistoryNotifier &history = container.read(historyProvider);
    test::runTask(history.dispatch(AddEntryAction{.id = 41, .text = QStringLiteral("Fresh"),
                                                  .hash = 41000, .depth = 40}));
    ASSERT_EQ(history.state().first().id, 41);
    EXPECT_TRUE(filtered.searchTextsReady());
    EXPECT_TRUE(filtered.searchTextCache().holds(history.state().first()));
    EXPECT_LE(filtered.searchTextCache().size(), 40) << "the trimmed entry's text is dropped";
    container.read(filterProvider).setSearchString(QStringLiteral("FRESH"));
    EXPECT_EQ(idsOf(filtered.state().entries), QList<qint64>{41});
}

// An addition is followed entry by entry (its own entries counted and searched); after every
// change, additions and the user's alike, the derived values are those made afresh from the
// whole history.
TEST_F(SearchFilterTest, SourceAppsAndSearchTextsFollowEachChangeAsAFreshCountWould)
{
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries({textEntry(2, "beta", "Mail"), textEntry(1, "alpha", "Editor")});
    Container container;
    container.supply(persistenceProvider, &persistence);
    const FilteredHistoryNotifier &filtered = container.read(filteredHistoryProvider);
    const SourceAppsNotifier &apps = container.read(sourceAppsProvider);
    HistoryNotifier &history = container.read(historyProvider);
    FilterNotifier &filter = container.read(filterProvider);

    struct Step {
        const char *what;
        std::function<void()> run;
    };
    qint64 id = 2;
    const auto add = [&](QString text, QString app, qint64 hash) {
        return [&, text, app, hash] {
            test::runTask(history.dispatch(AddEntryAction{.id = ++id, .text = text, .hash = hash,
                                                          .appName = app, .depth = 10}));
        };
    };
    const std::vector<Step> steps{
        {"a new application", add("gamma", "Term", 3)},
        {"a known application", add("delta", "Mail", 4)},
        {"a copy of an older entry moves up", add("alpha", "Editor", 1000)},
        {"a name that differs only in letter case", add("epsilon", "mail", 5)},
        {"the older of the two names moves ahead", add("zeta", "Mail", 6)},
        {"no application", add("eta", "", 7)},
        {"the depth trims the oldest", [&] {
             for (int k = 0; k < 8; ++k)
                 add(QStringLiteral("filler %1").arg(k), "Term", 100 + k)();
         }},
        {"a favourite", [&] { test::runTask(history.dispatch(SetFavoriteAction{history.state().last().id, true})); }},
        {"a delete", [&] { test::runTask(history.dispatch(DeleteEntryAction{history.state().first().id})); }},
        {"a search, then an addition it finds", [&] {
             filter.setSearchString(QStringLiteral("FILL"));
             add("one more filler", "Editor", 200)();
         }},
        {"an addition it does not find", add("theta", "Mail", 201)},
    };
    for (const Step &step : steps) {
        step.run();
        const QList<ClipboardEntry> &now = history.state();
        EXPECT_EQ(apps.state(), sourceApps(now)) << step.what;
        EXPECT_EQ(filtered.searchTextCache().size(), now.size()) << step.what;
        for (const ClipboardEntry &entry : now)
            EXPECT_TRUE(filtered.searchTextCache().holds(entry)) << step.what << ": " << entry.id;
        SearchTextCache fresh;
        EXPECT_EQ(filtered.state(), buildFilteredHistory(now, filter.state(), fresh)) << step.what;
    }
    EXPECT_EQ(history.state().size(), 10);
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
