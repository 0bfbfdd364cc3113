#include "core/history/add_entry.h"
#include "core/clipboard/clipboard_writer.h"
#include "core/clipboard/paste_hotkeys.h"
#include "tests/core/history_fixture.h"
#include "tests/support/log_capture.h"

#include <QTest>
#include <QUrl>

namespace ostrel {
namespace {

using test::idsOf;
using test::runTask;
using test::textEntry;

class WriteBackTest : public test::HistoryFixture {
protected:
    // What the composition root's runRootApp wires: every clipboard change is captured (and, through the provider's
    // hand-over, added to the history while the root screen is mounted).
    void connectCapture()
    {
        ClipboardNotifier &notifier = container.read(clipboardProvider);
        QObject::connect(&clipboard, &ClipboardAccess::changed, &notifier,
                         &ClipboardNotifier::onClipboardChanged);
        settle();
    }
    // Waits until the capture of the last clipboard change has been added.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const ClipboardState &state = container.read(clipboardProvider).state();
            return isEmptyContent(state) || state.historyId.has_value();
        }));
        QTest::qWait(5);
    }
    void copy(const QString &text)
    {
        clipboard.setText(text);
        settle();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const ClipboardEntry &e : const_cast<WriteBackTest *>(this)->history().state())
            out << e.text.value_or(EntryText()).toString();
        return out;
    }
    int pastes() const { return int(host.methodsCalled().count(QStringLiteral("simulatePaste"))); }
    void pressSequential() { runTask(hotkeys().pasteSequentially()); settle(); }
    PasteHotkeys &hotkeys() { return container.read(pasteHotkeysProvider); }
};

TEST_F(WriteBackTest, EachKindOfEntryIsWrittenInItsOwnWay)
{
    ClipboardEntry files = textEntry(1, QStringLiteral("also text"));
    files.files = {{QStringLiteral("/tmp/a b.txt"), false}, {QStringLiteral("/tmp/dir"), true}};
    files.imageFile = QStringLiteral("ignored.png");
    ClipboardEntry rich = textEntry(2, QStringLiteral("plain"));
    rich.html = QStringLiteral("<b>plain</b>");

    runTask(writeEntryToClipboard(files, &root, writeBack()));
    ASSERT_EQ(clipboard.writes().size(), 1);
    EXPECT_EQ(clipboard.writes()[0],
              (QList<ClipboardWriteItem>{{.fileUri = QStringLiteral("file:///tmp/a%20b.txt")},
                                         {.fileUri = QStringLiteral("file:///tmp/dir")}}));

    runTask(writeEntryToClipboard(rich, &root, writeBack()));
    EXPECT_EQ(clipboard.writes().last(),
              QList<ClipboardWriteItem>{{.text = QStringLiteral("plain")}})
        << "no HTML while formatting is not preserved";
    runTask(settings().set<&SettingsState::preserveFormatting>(true));
    runTask(writeEntryToClipboard(rich, &root, writeBack()));
    EXPECT_EQ(clipboard.writes().last(),
              (QList<ClipboardWriteItem>{{.text = QStringLiteral("plain"),
                                          .html = QStringLiteral("<b>plain</b>")}}));
    EXPECT_TRUE(host.calls().isEmpty());
    EXPECT_TRUE(root.messages.isEmpty());
}

TEST_F(WriteBackTest, AnImageGoesThroughTheHostAndAnEmptyEntryWritesNothing)
{
    ClipboardEntry image = textEntry(1, QStringLiteral("caption"));
    image.imageFile = QStringLiteral("Ostrel_2024-01-02_03.04.05.png");
    runTask(writeEntryToClipboard(image, &root, writeBack()));
    ASSERT_EQ(host.methodsCalled(), QStringList{"copyImage"});
    EXPECT_EQ(host.calls()[0].arguments.value(QStringLiteral("imagePath")).toString(),
              imagesDirectory() + QStringLiteral("/Ostrel_2024-01-02_03.04.05.png"));

    ClipboardEntry empty = textEntry(2, QString());
    empty.text.reset();
    runTask(writeEntryToClipboard(empty, &root, writeBack()));
    EXPECT_TRUE(clipboard.writes().isEmpty());
    EXPECT_TRUE(root.messages.isEmpty());
}

TEST_F(WriteBackTest, AFailureIsShownOnlyWhileTheScreenIsMounted)
{
    host.fail(QStringLiteral("copyImage"), QStringLiteral("no image service"));
    ClipboardEntry image = textEntry(1, QString());
    image.imageFile = QStringLiteral("x.png");
    runTask(writeEntryToClipboard(image, &root, writeBack()));
    ASSERT_EQ(root.messages.size(), 1);
    EXPECT_TRUE(root.messages[0].contains(QStringLiteral("no image service"))) << root.messages[0].toStdString();

    root.mounted = false;
    EXPECT_NO_THROW(runTask(writeEntryToClipboard(image, &root, writeBack())));
    EXPECT_NO_THROW(runTask(writeEntryToClipboard(image, nullptr, writeBack())));
    EXPECT_EQ(root.messages.size(), 1);
}

TEST_F(WriteBackTest, PickPreviousEntry)
{
    const QList<ClipboardEntry> three{textEntry(30, "a"), textEntry(20, "b"), textEntry(10, "c")};
    const struct {
        QList<ClipboardEntry> history;
        std::optional<qint64> current;
        qint64 picked;
    } cases[] = {
        {{textEntry(5, "only")}, 5, 5},
        {{textEntry(5, "only")}, std::nullopt, 5},
        {three, std::nullopt, 20},
        {three, 99, 20},
        {three, 30, 20},
        {three, 20, 10},
        {three, 10, 20},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pickPreviousEntry(c.history, c.current).id, c.picked)
            << c.current.value_or(-1);
}

TEST_F(WriteBackTest, PastePreviousWritesTheEntryBeforeTheCurrentOneAndPastesIt)
{
    runTask(hotkeys().pastePrevious());
    EXPECT_EQ(pastes(), 0) << "an empty history sends no keystroke";

    connectCapture();
    copy(QStringLiteral("older"));
    copy(QStringLiteral("newer"));
    runTask(hotkeys().pastePrevious());
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{{.text = QStringLiteral("older")}});
    EXPECT_EQ(pastes(), 1);
    settle();
    EXPECT_EQ(texts(), (QStringList{"older", "newer"})) << "the written entry moved to the top";

    runTask(hotkeys().pastePrevious());
    settle();
    EXPECT_EQ(texts(), (QStringList{"newer", "older"})) << "presses alternate between the two";
}

TEST_F(WriteBackTest, PastePreviousWithContentOutsideTheHistoryPastesPositionOne)
{
    connectCapture();
    copy(QStringLiteral("c"));
    copy(QStringLiteral("b"));
    copy(QStringLiteral("a"));
    runTask(settings().set<&SettingsState::ignoreImages>(true));
    clipboard.setItems({test::FakeClipboardItem{.images = {{ImageFormat::png, QByteArray("\x89PNG\r\n\x1a\np")}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return container.read(clipboardProvider).state().image.has_value(); }));
    ASSERT_FALSE(container.read(clipboardProvider).state().historyId);
    runTask(hotkeys().pastePrevious());
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{{.text = QStringLiteral("b")}});
}

TEST_F(WriteBackTest, ThePasteHotkeysDoNothingWithoutAMountedRoot)
{
    startWith({textEntry(2, "b"), textEntry(1, "a")});
    root.mounted = false;
    runTask(hotkeys().pastePrevious());
    runTask(hotkeys().pasteSequentially());
    container.supply(rootContextProvider, nullptr);
    runTask(hotkeys().pastePrevious());
    EXPECT_TRUE(clipboard.writes().isEmpty());
    EXPECT_EQ(pastes(), 0);
    EXPECT_EQ(hotkeys().sequence().nextPasteId, std::nullopt);
}

TEST_F(WriteBackTest, PasteSequentiallyWalksDownTheHistoryFromTheClipboardContent)
{
    connectCapture();
    copy(QStringLiteral("C"));
    copy(QStringLiteral("B"));
    copy(QStringLiteral("A"));
    ASSERT_EQ(texts(), (QStringList{"A", "B", "C"}));

    pressSequential();
    EXPECT_TRUE(clipboard.writes().isEmpty()) << "the first press pastes what is there";
    EXPECT_EQ(pastes(), 1);

    pressSequential();
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{{.text = QStringLiteral("B")}});
    EXPECT_EQ(pastes(), 2);
    EXPECT_EQ(texts(), (QStringList{"B", "A", "C"}));

    pressSequential();
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{{.text = QStringLiteral("C")}});
    EXPECT_EQ(pastes(), 3);

    copy(QStringLiteral("D"));  // a new sequence starts from the new content
    const qsizetype writes = clipboard.writes().size();
    pressSequential();
    EXPECT_EQ(clipboard.writes().size(), writes);
    EXPECT_EQ(pastes(), 4);
    EXPECT_EQ(hotkeys().sequence().nextPasteId, history().state()[1].id);
}

TEST_F(WriteBackTest, PasteSequentiallyFromAnEmptyClipboardStartsWithTheNewest)
{
    startWith({textEntry(2, "new"), textEntry(1, "old")});
    container.read(clipboardProvider);  // the initial read finds the clipboard empty
    settle();

    runTask(hotkeys().pasteSequentially());
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{{.text = QStringLiteral("new")}});
    EXPECT_EQ(hotkeys().sequence().nextPasteId, 1);
    EXPECT_EQ(hotkeys().sequence().lastPastedHash, 2000);
}

TEST_F(WriteBackTest, PasteSequentiallyWithAnEmptyClipboardAndHistoryForgetsTheSequence)
{
    container.read(clipboardProvider);
    settle();
    PasteHotkeys armed([this] { return container.read(rootContextProvider); }, history(),
                       container.read(clipboardProvider), writeBack(),
                       {.lastPastedHash = 5, .nextPasteId = 6});
    runTask(armed.pasteSequentially());
    EXPECT_EQ(armed.sequence().lastPastedHash, std::nullopt);
    EXPECT_EQ(armed.sequence().nextPasteId, std::nullopt);
    EXPECT_EQ(pastes(), 0);
}

TEST_F(WriteBackTest, AFailedPasteKeystrokeIsLogged)
{
    test::LogCapture logs;
    host.fail(QStringLiteral("simulatePaste"), QStringLiteral("no X server"));
    runTask(simulatePaste(host, &root));
    ASSERT_EQ(logs.records().size(), 1);
    const LogRecord &record = logs.records()[0];
    EXPECT_EQ(record.loggerName, QStringLiteral("HotkeyHelper"));
    EXPECT_EQ(record.level, LogLevel::Warning);
    EXPECT_EQ(record.message, QStringLiteral("Failed to simulate paste"));
    ASSERT_TRUE(record.error);
    EXPECT_TRUE(record.error->contains(QStringLiteral("no X server")));
    EXPECT_TRUE(root.messages.isEmpty());
}

TEST_F(WriteBackTest, PastePreviousThatNoKeystrokeCanReachLeavesTheEntryAndSaysToPasteByHand)
{
    connectCapture();
    copy(QStringLiteral("older"));
    copy(QStringLiteral("newer"));
    ASSERT_EQ(history().state().size(), 2);
    test::LogCapture logs;
    host.failPasteByHand(QStringLiteral("the Wayland compositor offers no virtual keyboard"));
    runTask(hotkeys().pastePrevious());
    EXPECT_EQ(clipboard.writes().last(), QList<ClipboardWriteItem>{{.text = QStringLiteral("older")}});
    EXPECT_EQ(root.messages, QStringList{QStringLiteral(
                                 "No paste keystroke reaches the program in front. The entry is on "
                                 "the clipboard: paste it there by hand.")});
    // Said, not a fault: no warning.
    for (const LogRecord &record : logs.records())
        EXPECT_NE(record.level, LogLevel::Warning) << record.message.toStdString();
}

}  // namespace
}  // namespace ostrel
