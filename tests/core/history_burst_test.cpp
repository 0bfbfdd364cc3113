// Captures in bursts over a real encrypted history box whose file layer counts the writes.
#include "core/history/add_entry.h"
#include "store/testing/file_layer_faults.h"
#include "tests/core/history_fixture.h"
#include "tests/support/log_capture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace ostrel {
namespace {

using test::runTask;

class HistoryBurstTest : public test::BoxHistoryFixture {
protected:
    quarn::FileLayer &fileLayer() override { return files; }

    // A history of n entries, written in one save as a long run would have left it.
    void fill(int n)
    {
        QList<ClipboardEntry> entries;
        for (int id = n; id >= 1; --id)
            entries.append(test::textEntry(id, QStringLiteral("earlier %1").arg(id)));
        runTask(persistence->saveHistory(true, entries, {.changed = entries}));
        runTask(persistence->historyBox()->setNextId(n));
        start();
    }

    int boxWrites() const { return files.calls(quarn::FileOp::Write, QStringLiteral("history_enc.quarn")); }

    // The texts of the "Clipboard state: " lines.
    static QStringList loggedTexts(const test::LogCapture &log)
    {
        static const QRegularExpression text(QStringLiteral("^Clipboard state: ClipboardState\\(text: (.*), html: "));
        QStringList texts;
        for (const QString &message : log.messages(QStringLiteral("ClipboardInfo")))
            if (const auto match = text.match(message); match.hasMatch())
                texts << match.captured(1);
        return texts;
    }

    quarn::FaultyFileLayer files;
};

TEST_F(HistoryBurstTest, EveryLoggedCopyOfABurstIsSavedInFarFewerWritesThanCopies)
{
    constexpr int depth = 10000;
    constexpr int copies = 500;
    constexpr int earlier = depth - 10;  // the burst fills the history and then trims it
    fill(earlier);
    runTask(container->read(settingsProvider).set<&SettingsState::historyDepth>(depth));
    ClipboardNotifier &notifier = container->read(clipboardProvider);
    QObject::connect(&clipboard, &ClipboardAccess::changed, &notifier,
                     &ClipboardNotifier::onClipboardChanged);
    HistoryNotifier &history = this->history();

    test::LogCapture log;
    const int writesBefore = boxWrites();
    // Another program copies every 5 ms whether or not we keep up: a copy made while we were
    // busy is replaced before we see it, as on a real clipboard.
    QElapsedTimer clock;
    clock.start();
    for (int shown = 0; shown < copies;) {
        const int due = std::min<int>(copies, int(clock.elapsed() / 5) + 1);
        if (due > shown) {
            shown = due;
            clipboard.setText(QStringLiteral("burst copy %1").arg(shown));
        }
        QTest::qWait(1);
    }
    const auto settled = [&] {
        const QStringList logged = loggedTexts(log);
        return !persistence->isSaving() && !logged.isEmpty()
               && history.state().first().text == logged.last();
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, 120000));
    const int writes = boxWrites() - writesBefore;
    const QStringList logged = loggedTexts(log);
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged.last(), QStringLiteral("burst copy %1").arg(copies));
    EXPECT_LT(writes * 4, copies) << writes << " writes for " << logged.size() << " logged of "
                                  << copies << " copies";

    start();
    const QList<ClipboardEntry> stored = persistence->loadHistory();
    const QSet<QString> distinct(logged.cbegin(), logged.cend());
    EXPECT_EQ(stored.size(), std::min<qsizetype>(depth, earlier + distinct.size()));
    QHash<QString, int> seen;
    for (const ClipboardEntry &entry : stored)
        if (entry.text)
            ++seen[entry.text->toString()];
    for (const QString &text : distinct)
        EXPECT_EQ(seen.value(text), 1) << text.toStdString();
}

TEST_F(HistoryBurstTest, RepeatsOfOneTextAfterFailedReadsAreOneEntry)
{
    ClipboardNotifier &notifier = container->read(clipboardProvider);
    QObject::connect(&clipboard, &ClipboardAccess::changed, &notifier,
                     &ClipboardNotifier::onClipboardChanged);
    notifier.setWaiter([](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
    HistoryNotifier &history = this->history();

    const int writesBefore = boxWrites();
    constexpr int rounds = 50;
    for (int i = 0; i < rounds; ++i) {
        // Four failed reads give the empty state; the same text then counts as new again.
        clipboard.failNextReads(4);
        clipboard.setText(QStringLiteral("the same text"));
        clipboard.setText(QStringLiteral("the same text"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !persistence->isSaving() && !history.state().isEmpty(); }, 60000));
    QTest::qWait(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !persistence->isSaving(); }, 60000));
    EXPECT_EQ(history.state().size(), 1);
    EXPECT_LT(boxWrites() - writesBefore, rounds * 2);

    start();
    ASSERT_EQ(persistence->loadHistory().size(), 1);
    EXPECT_EQ(persistence->loadHistory().first().text, QStringLiteral("the same text"));
}

TEST_F(HistoryBurstTest, ACaptureWhoseOrderWasNotWrittenIsShownAndKept)
{
    const ClipboardEntry kept = test::textEntry(1, QStringLiteral("kept"));
    runTask(persistence->saveHistory(true, {kept}, {.changed = {kept}}));
    runTask(persistence->historyBox()->setNextId(2));
    // What a save killed after its entries and before its order leaves behind.
    const ClipboardEntry capture = test::textEntry(2, QStringLiteral("capture"));
    runTask(persistence->historyBox()->box().put(qint64(2), quarn::StoreValue::object(capture)));

    start();
    EXPECT_EQ(persistence->loadHistory(), (QList<ClipboardEntry>{capture, kept}));
    EXPECT_EQ(history().state(), (QList<ClipboardEntry>{capture, kept}));
    const qint64 id = runTask(addToHistory(addServices(), ClipboardState{.text = QStringLiteral("new")}, std::nullopt)).value();
    EXPECT_GT(id, 2) << "the capture's id is not handed out again";
    EXPECT_TRUE(persistence->historyBox()->box().containsKey(qint64(2)));
    EXPECT_EQ(test::idsOf(persistence->loadHistory()), (QList<qint64>{id, 2, 1}));
}

TEST_F(HistoryBurstTest, AnAdditionBehindAFailedWriteKeepsNothingOfTheFailedOne)
{
    // Deep enough that the addition behind builds its list on a worker while the failed write
    // comes back: it was read from the failed list, which is put back meanwhile.
    fill(4000);
    HistoryNotifier &history = this->history();
    const QList<qint64> before = test::idsOf(history.state());
    const auto addText = [](qint64 id, const QString &text) {
        return AddEntryAction{.id = id, .text = text, .hash = id,
                              .timestamp = QDateTime::currentDateTimeUtc(), .depth = 10000};
    };
    files.failAt(quarn::FileOp::Write, 1, QStringLiteral("history_enc.quarn"));
    QCoro::Task<void> failing = history.dispatch(addText(4001, QStringLiteral("failed")));
    QCoro::Task<void> behind = history.dispatch(addText(4002, QStringLiteral("behind")));
    EXPECT_ANY_THROW(runTask(std::move(failing)));
    // Gathered into the failed write it fails with it; gathered after, it alone is kept.
    bool behindFailed = false;
    try {
        runTask(std::move(behind));
    } catch (...) {
        behindFailed = true;
    }
    QList<qint64> expected = before;
    if (!behindFailed)
        expected.prepend(4002);
    EXPECT_EQ(test::idsOf(history.state()), expected);
    EXPECT_EQ(history.indexOfHash(4001), std::nullopt);

    start();
    EXPECT_EQ(test::idsOf(persistence->loadHistory()), expected);
}

}  // namespace
}  // namespace ostrel
