// The history operations over a real encrypted history box, reopened as the next start would.
#include "core/history/add_entry.h"
#include "core/history/clear_history.h"
#include "tests/core/history_fixture.h"

#include <QFileInfo>
#include <QTest>

namespace ostrel {
namespace {

using test::idsOf;
using test::runTask;

class AlwaysAnswering : public ClearDialog {
public:
    explicit AlwaysAnswering(int bits) : m_bits(bits) {}
    QCoro::Task<std::optional<int>> ask(ScreenContext &) override { co_return std::optional<int>{m_bits}; }

private:
    int m_bits;
};

class HistoryBoxTest : public test::BoxHistoryFixture {
protected:
    qint64 add(const QString &text)
    {
        const ClipboardState state{.text = text};
        return runTask(addToHistory(addServices(), state, std::nullopt)).value();
    }
    qint64 boxFileSize() const
    {
        return QFileInfo(QDir(folder.path()).filePath(QStringLiteral("quarn/history_enc.quarn"))).size();
    }
    // Whether the bytes of this text are anywhere in the unencrypted box's file.
    bool plainFileHolds(const QString &text) const
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("quarn/history_plain.quarn")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().contains(text.toUtf8());
    }
    void startPlain()
    {
        runTask(persistence->settings().setBool(QStringLiteral("history_encryption"), false));
        start();
        ASSERT_EQ(box().name(), QStringLiteral("history_plain"));
    }
};

TEST_F(HistoryBoxTest, AFullHistoryLosesItsOldestEntryFromTheBoxToo)
{
    runTask(container->read(settingsProvider).set<&SettingsState::historyDepth>(10));
    for (int i = 1; i <= 10; ++i)
        add(QStringLiteral("text %1").arg(i));
    ASSERT_TRUE(box().containsKey(qint64(1)));
    EXPECT_EQ(add(QStringLiteral("eleven")), 11);

    const QList<qint64> expected{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(idsOf(history().state()), expected);
    EXPECT_FALSE(box().containsKey(qint64(1))) << "the removed id is deleted from the box";
    EXPECT_EQ(persistence->historyBox()->readOrder(), expected);

    start();
    EXPECT_EQ(history().state(), persistence->loadHistory());
    EXPECT_EQ(idsOf(history().state()), expected);
}

TEST_F(HistoryBoxTest, TwoCapturesAtOnceGetTheirOwnIdsAndBothAreKept)
{
    const ClipboardState a{.text = QStringLiteral("a")};
    const ClipboardState b{.text = QStringLiteral("b")};
    QCoro::Task<std::optional<qint64>> first = addToHistory(addServices(), a, std::nullopt);
    QCoro::Task<std::optional<qint64>> second = addToHistory(addServices(), b, std::nullopt);
    const std::optional<qint64> idA = runTask(std::move(first));
    const std::optional<qint64> idB = runTask(std::move(second));
    ASSERT_TRUE(idA && idB);
    EXPECT_NE(*idA, *idB);
    start();
    EXPECT_EQ(history().state().size(), 2);
}

TEST_F(HistoryBoxTest, ARecopiedEntryIsStoredUnderItsNewIdOnly)
{
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    EXPECT_EQ(add(QStringLiteral("a")), 3);
    EXPECT_FALSE(box().containsKey(qint64(1)));
    start();
    EXPECT_EQ(idsOf(history().state()), (QList<qint64>{3, 2}));
    EXPECT_EQ(history().state().first().text, QStringLiteral("a"));
    EXPECT_EQ(history().indexOfHash(contentHash({.text = QStringLiteral("a")})), 0);
}

TEST_F(HistoryBoxTest, AFavouriteIsSavedWithoutRewritingTheOrder)
{
    add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    // An order element without an entry: rewriting the order would drop it.
    runTask(box().put(QStringLiteral("__order__"), quarn::StoreValue(QList<qint64>{9, 2, 1})));
    runTask(history().dispatch(SetFavoriteAction{1, true}));
    EXPECT_EQ(persistence->historyBox()->readOrder(), (QList<qint64>{9, 2, 1}));
    start();
    EXPECT_TRUE(history().state().last().isFavorite);
}

// In the clear, an entry the user deleted would stay readable in the file until the
// compaction rule (more than 60 dead frames) was met; it is gone once the deletion completes.
TEST_F(HistoryBoxTest, InThePlainBoxADeletedOrClearedTextIsGoneFromTheFileWhenDone)
{
    startPlain();
    add(QStringLiteral("kept text"));
    const qint64 deleted = add(QStringLiteral("deleted hunter2"));
    runTask(history().dispatch(SetFavoriteAction{deleted, true}));  // a second frame of it
    add(QStringLiteral("cleared hunter3"));
    ASSERT_TRUE(plainFileHolds(QStringLiteral("deleted hunter2")));

    runTask(history().dispatch(DeleteEntryAction{deleted}));
    EXPECT_FALSE(plainFileHolds(QStringLiteral("deleted hunter2")));
    EXPECT_TRUE(plainFileHolds(QStringLiteral("cleared hunter3")));

    AlwaysAnswering historyOnly(clearHistoryBit);
    runTask(clearHistory(root, clearServices(), std::nullopt, historyOnly));
    EXPECT_TRUE(history().state().isEmpty());
    EXPECT_FALSE(plainFileHolds(QStringLiteral("cleared hunter3")));
    EXPECT_FALSE(plainFileHolds(QStringLiteral("kept text")));

    // The box still works and holds what comes next across a restart.
    add(QStringLiteral("after"));
    start();
    ASSERT_EQ(history().state().size(), 1);
    EXPECT_EQ(history().state().first().text, QStringLiteral("after"));
}

// Entries that leave by the history depth keep the compaction rule: otherwise every capture
// into a full history would rewrite the whole box.
TEST_F(HistoryBoxTest, InThePlainBoxTrimmedEntriesWaitForTheCompactionRule)
{
    startPlain();
    runTask(container->read(settingsProvider).set<&SettingsState::historyDepth>(10));
    for (int i = 1; i <= 11; ++i)
        add(QStringLiteral("entry number %1").arg(i));
    EXPECT_EQ(history().state().size(), 10);
    EXPECT_TRUE(plainFileHolds(QStringLiteral("entry number 1")));
}

TEST_F(HistoryBoxTest, AFailedSaveKeepsTheListAndReachesTheCaller)
{
    add(QStringLiteral("a"));
    const QList<ClipboardEntry> before = history().state();
    runTask(box().close());
    EXPECT_ANY_THROW(runTask(history().dispatch(DeleteEntryAction{1})));
    EXPECT_ANY_THROW(runTask(history().dispatch(SetFavoriteAction{1, true})));
    EXPECT_ANY_THROW(runTask(addToHistory(addServices(), {.text = QStringLiteral("b")}, std::nullopt)));
    EXPECT_EQ(history().state(), before);
    persistence.reset();  // the closed box is not closed again
}

TEST_F(HistoryBoxTest, ClearingEnoughCompactsTheBoxAndEmptyingItRestartsTheIds)
{
    for (int i = 1; i <= 10; ++i)
        add(QStringLiteral("entry %1").arg(i));
    runTask(history().dispatch(SetFavoriteAction{10, true}));
    runTask(history().dispatch(SetFavoriteAction{9, true}));

    // One of ten is not enough: the deletion frame is appended and the file grows.
    AlwaysAnswering favouritesButCurrent(clearFavoritesBit);
    const qint64 beforeOne = boxFileSize();
    runTask(clearHistory(root, clearServices(), 9, favouritesButCurrent));
    EXPECT_EQ(history().state().size(), 9);
    QTest::qWait(100);
    EXPECT_GT(boxFileSize(), beforeOne);

    // Eight of nine: compacted (not awaited by the clear) down to what the one entry needs.
    AlwaysAnswering historyOnly(clearHistoryBit);
    const qint64 beforeMany = boxFileSize();
    runTask(clearHistory(root, clearServices(), std::nullopt, historyOnly));
    EXPECT_EQ(idsOf(history().state()), QList<qint64>{9});
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxFileSize() < beforeMany / 2; }))
        << beforeMany << " -> " << boxFileSize();

    AlwaysAnswering everything(clearClipboardBit | clearHistoryBit | clearFavoritesBit);
    runTask(clearHistory(root, clearServices(), 9, everything));
    EXPECT_TRUE(history().state().isEmpty());
    EXPECT_EQ(add(QStringLiteral("after")), 1);
    start();
    EXPECT_EQ(idsOf(history().state()), QList<qint64>{1});
}

}  // namespace
}  // namespace ostrel
