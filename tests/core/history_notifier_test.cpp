#include "tests/core/history_fixture.h"

#include <QCoro/QCoroTimer>

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using test::idsOf;
using test::runTask;
using test::textEntry;

AddEntryAction addText(qint64 id, QString text, qint64 hash, int depth = 200)
{
    return AddEntryAction{.id = id,
                          .text = std::move(text),
                          .hash = hash,
                          .timestamp = QDateTime::currentDateTimeUtc(),
                          .depth = depth};
}

// Entries with ids count down from the newest.
QList<ClipboardEntry> entriesDownFrom(qint64 newest, int count)
{
    QList<ClipboardEntry> list;
    for (int i = 0; i < count; ++i)
        list << textEntry(newest - i, QStringLiteral("t%1").arg(newest - i));
    return list;
}

class HistoryNotifierTest : public test::HistoryFixture {};

struct TrimCase {
    const char *name;
    int size;
    int depth;
    QList<qint64> expected;  // ids after adding id 100
};

class TrimTest : public HistoryNotifierTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimTest, ANewEntryGoesOnTopAndTheListIsCutToDepth)
{
    const TrimCase &c = GetParam();
    startWith(entriesDownFrom(c.size, c.size));
    runTask(history().dispatch(addText(100, QStringLiteral("new"), 1, c.depth)));
    EXPECT_EQ(idsOf(history().state()), c.expected);
    EXPECT_EQ(idsOf(persistence.loadHistory()), c.expected) << "the new list is saved";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    ::testing::Values(TrimCase{"Empty", 0, 10, {100}},
                      TrimCase{"RoomLeft", 3, 10, {100, 3, 2, 1}},
                      TrimCase{"FullAtDepthRemovesTheOldest", 10, 10,
                               {100, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
                      TrimCase{"LongerThanANewSmallerDepth", 12, 10,
                               {100, 12, 11, 10, 9, 8, 7, 6, 5, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

struct DeepCase {
    const char *name;
    int size;
    bool recopy;  // the addition copies the third entry again
};

class DeepHistoryTest : public HistoryNotifierTest, public ::testing::WithParamInterface<DeepCase> {};

// A deep list is built apart from the window's thread: the result must be the same.
TEST_P(DeepHistoryTest, AnAdditionTopsTheListAndIsSavedWhateverTheDepth)
{
    const DeepCase &c = GetParam();
    const QList<ClipboardEntry> list = entriesDownFrom(c.size, c.size);
    startWith(list);
    const qint64 id = c.size + 1;
    QList<qint64> expected = idsOf(list);
    const ClipboardEntry third = list[2];
    if (c.recopy)
        expected.removeAt(2);
    else
        expected.removeLast();
    expected.prepend(id);
    runTask(history().dispatch(addText(id, QStringLiteral("new"), c.recopy ? third.hash : 1, c.size)));
    EXPECT_EQ(idsOf(history().state()), expected);
    EXPECT_EQ(idsOf(persistence.loadHistory()), expected);
    EXPECT_EQ(history().indexOfHash(c.recopy ? third.hash : 1), 0);
    if (c.recopy) {
        EXPECT_EQ(history().state().first().text, third.text);
    }
    // The next addition starts from this one's list.
    runTask(history().dispatch(addText(id + 1, QStringLiteral("next"), 2, c.size)));
    expected.removeLast();
    expected.prepend(id + 1);
    EXPECT_EQ(idsOf(history().state()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeepHistoryTest,
    ::testing::Values(DeepCase{"ShallowNew", 5, false}, DeepCase{"ShallowRecopy", 5, true},
                      DeepCase{"DeepNew", 3000, false}, DeepCase{"DeepRecopy", 3000, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryNotifierTest, AFavouriteAtTheEndOfAFullHistoryIsTrimmedLikeAnyOther)
{
    QList<ClipboardEntry> full = entriesDownFrom(10, 10);
    full.last().isFavorite = true;
    startWith(full);
    runTask(history().dispatch(addText(11, QStringLiteral("new"), 1, 10)));
    EXPECT_FALSE(idsOf(history().state()).contains(1));
}

TEST_F(HistoryNotifierTest, RecopyingTheThirdEntryMovesItWithTheNewIdHtmlAndTime)
{
    QList<ClipboardEntry> list = entriesDownFrom(5, 5);
    ClipboardEntry &third = list[2];  // id 3
    third.isFavorite = true;
    third.appName = QStringLiteral("Editor");
    third.imageFile = makeImageFile(QStringLiteral("third.png"));
    third.files = {ClipboardEntryFile{.path = QStringLiteral("/x/y"), .isDirectory = true}};
    third.html = QStringLiteral("<b>old</b>");
    third.timestamp = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    const ClipboardEntry before = third;
    startWith(list);

    bool imageSaved = false;
    AddEntryAction action = addText(6, QStringLiteral("other text"), before.hash);
    action.html = QStringLiteral("<i>new</i>");
    action.appName = QStringLiteral("Mail");
    action.saveImage = [&]() -> QCoro::Task<std::optional<QString>> {
        imageSaved = true;
        co_return std::optional<QString>{};
    };
    runTask(history().dispatch(std::move(action)));

    const QList<ClipboardEntry> &after = history().state();
    EXPECT_EQ(idsOf(after), (QList<qint64>{6, 5, 4, 2, 1}));
    const ClipboardEntry &moved = after.first();
    EXPECT_EQ(moved.html, QStringLiteral("<i>new</i>"));
    EXPECT_GT(moved.timestamp, before.timestamp);
    EXPECT_EQ(moved.copyWith({.id = before.id,
                              .html = std::optional<std::optional<QString>>(before.html),
                              .timestamp = before.timestamp}),
              before)
        << "text, image file, files, hash, application and favourite mark stay";
    EXPECT_FALSE(imageSaved);
    EXPECT_TRUE(imageExists(QStringLiteral("third.png"))) << "the moved entry still names it";
    EXPECT_EQ(history().indexOfHash(before.hash), 0);
}

TEST_F(HistoryNotifierTest, AMoveWithoutHtmlClearsTheOldHtml)
{
    ClipboardEntry entry = textEntry(1, QStringLiteral("a"));
    entry.html = QStringLiteral("<p>a</p>");
    startWith({entry, textEntry(0, QStringLiteral("z"))});
    runTask(history().dispatch(addText(2, QStringLiteral("a"), entry.hash)));
    EXPECT_EQ(history().state().first().html, std::nullopt);
}

TEST_F(HistoryNotifierTest, ANewEntryTakesTheSavedImageAndItsFiles)
{
    const QString folder = scratch.filePath(QStringLiteral("folder"));
    QDir().mkpath(folder);
    AddEntryAction action = addText(1, QStringLiteral("a"), 42);
    action.files = {folder, QStringLiteral("/no/such/file")};
    action.appName = QStringLiteral("Files");
    action.saveImage = []() -> QCoro::Task<std::optional<QString>> {
        co_return std::optional<QString>{QStringLiteral("Ostrel_x.png")};
    };
    std::optional<ClipboardEntry> announced;
    action.onAdded = [&](const ClipboardEntry &e) {
        EXPECT_EQ(persistence.loadHistory().size(), 1) << "announced after the save";
        announced = e;
    };
    runTask(history().dispatch(std::move(action)));

    const ClipboardEntry &added = history().state().first();
    EXPECT_EQ(added.imageFile, QStringLiteral("Ostrel_x.png"));
    EXPECT_EQ(added.files, (QList<ClipboardEntryFile>{{folder, true}, {"/no/such/file", false}}));
    EXPECT_EQ(added.appName, QStringLiteral("Files"));
    EXPECT_FALSE(added.isFavorite);
    EXPECT_EQ(announced, added);
}

struct TrimmedImageCase {
    const char *name;
    bool namedByAnotherEntry;
};

class TrimmedImageTest : public HistoryNotifierTest,
                         public ::testing::WithParamInterface<TrimmedImageCase> {};

TEST_P(TrimmedImageTest, TheImageOfATrimmedEntryGoesUnlessAnotherEntryNamesIt)
{
    QList<ClipboardEntry> full = entriesDownFrom(10, 10);
    full.last().imageFile = makeImageFile(QStringLiteral("old.png"));
    if (GetParam().namedByAnotherEntry)
        full.first().imageFile = full.last().imageFile;
    startWith(full);
    runTask(history().dispatch(addText(11, QStringLiteral("new"), 1, 10)));
    EXPECT_EQ(imageExists(QStringLiteral("old.png")), GetParam().namedByAnotherEntry);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimmedImageTest,
                         ::testing::Values(TrimmedImageCase{"Alone", false},
                                           TrimmedImageCase{"Shared", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryNotifierTest, OfTwoEntriesWithOneHashTheOlderPositionIsIndexed)
{
    startWith({textEntry(3, "c", 7), textEntry(2, "b", 8), textEntry(1, "a", 7)});
    EXPECT_EQ(history().indexOfHash(7), 2);
    EXPECT_EQ(history().indexOfHash(8), 1);
    EXPECT_EQ(history().indexOfHash(9), std::nullopt);
}

TEST_F(HistoryNotifierTest, OverlappingActionsRunOneAfterAnotherAndNoneIsLost)
{
    startWith({textEntry(1, QStringLiteral("a"))});
    AddEntryAction slow = addText(2, QStringLiteral("b"), 2000);
    slow.saveImage = []() -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(20ms);
        co_return std::optional<QString>{};
    };
    // Started together: without ordering, the second would start from the list without "b".
    QCoro::Task<void> first = history().dispatch(std::move(slow));
    QCoro::Task<void> second = history().dispatch(addText(3, QStringLiteral("c"), 3000));
    QCoro::Task<void> third = history().dispatch(SetFavoriteAction{1, true});
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(third));
    EXPECT_EQ(idsOf(history().state()), (QList<qint64>{3, 2, 1}));
    EXPECT_TRUE(history().state().last().isFavorite);
    EXPECT_EQ(idsOf(persistence.loadHistory()), (QList<qint64>{3, 2, 1}));
}

TEST_F(HistoryNotifierTest, AFailingReducerKeepsTheListAndLetsTheNextActionRun)
{
    startWith({textEntry(1, QStringLiteral("a"))});
    AddEntryAction failing = addText(2, QStringLiteral("b"), 2000);
    failing.saveImage = []() -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("disk gone");
        co_return std::optional<QString>{};
    };
    EXPECT_THROW(runTask(history().dispatch(std::move(failing))), std::runtime_error);
    EXPECT_EQ(idsOf(history().state()), QList<qint64>{1});
    EXPECT_EQ(history().indexOfHash(2000), std::nullopt);

    runTask(history().dispatch(addText(3, QStringLiteral("c"), 3000)));
    EXPECT_EQ(idsOf(history().state()), (QList<qint64>{3, 1}));
}

TEST_F(HistoryNotifierTest, TogglingAFavouriteTwiceGivesBackAnEqualList)
{
    startWith(entriesDownFrom(3, 3));
    const QList<ClipboardEntry> before = history().state();
    runTask(history().dispatch(SetFavoriteAction{2, true}));
    EXPECT_TRUE(history().state()[1].isFavorite);
    EXPECT_EQ(idsOf(history().state()), idsOf(before));
    runTask(history().dispatch(SetFavoriteAction{2, false}));
    EXPECT_EQ(history().state(), before);
}

TEST_F(HistoryNotifierTest, AnIdNoLongerInTheHistoryChangesNothing)
{
    startWith(entriesDownFrom(2, 2));
    int changes = 0;
    QObject::connect(&history(), &NotifierBase::stateChanged, [&] { ++changes; });
    runTask(history().dispatch(SetFavoriteAction{99, true}));
    runTask(history().dispatch(DeleteEntryAction{99}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(idsOf(history().state()), (QList<qint64>{2, 1}));
}

TEST_F(HistoryNotifierTest, DeletingAnImageEntryRemovesItsFileAndTheLastEntryResetsTheIds)
{
    ClipboardEntry image = textEntry(2, QStringLiteral("pic"));
    image.imageFile = makeImageFile(QStringLiteral("pic.png"));
    startWith({image, textEntry(1, QStringLiteral("a"))});
    runTask(persistence.nextEntryId());

    runTask(history().dispatch(DeleteEntryAction{2}));
    EXPECT_FALSE(imageExists(QStringLiteral("pic.png")));
    EXPECT_EQ(history().indexOfHash(image.hash), std::nullopt);
    EXPECT_EQ(history().indexOfHash(1000), 0);

    runTask(history().dispatch(DeleteEntryAction{1}));
    EXPECT_TRUE(history().state().isEmpty());
    EXPECT_EQ(runTask(persistence.nextEntryId()), 1);
}

TEST_F(HistoryNotifierTest, RemovingEntriesDeletesTheirImagesAndKeepsTheOthersInOrder)
{
    QList<ClipboardEntry> list = entriesDownFrom(4, 4);
    list[0].imageFile = makeImageFile(QStringLiteral("keep.png"));
    list[1].imageFile = makeImageFile(QStringLiteral("drop.png"));
    list[3].imageFile = makeImageFile(QStringLiteral("drop2.png"));
    startWith(list);
    runTask(history().dispatch(RemoveEntriesAction{[](const ClipboardEntry &e) {
        return e.id % 2 == 1;
    }}));
    EXPECT_EQ(idsOf(history().state()), (QList<qint64>{4, 2}));
    EXPECT_TRUE(imageExists(QStringLiteral("keep.png")));
    EXPECT_FALSE(imageExists(QStringLiteral("drop.png")));
    EXPECT_FALSE(imageExists(QStringLiteral("drop2.png")));
    EXPECT_EQ(history().indexOfHash(2000), 1);
}

}  // namespace
}  // namespace ostrel
