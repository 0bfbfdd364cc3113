// What the log at its default level may hold of what the user copies: nothing. Every log call
// on the roads of a capture (reading, adding, saving, image files) and of writing back (the
// clipboard, the paste keystroke) is driven with a secret in the content, once at the default
// level, where no record may hold it, and once with every record printed (-v), where some do:
// so the same run is known to reach those calls.
#include "core/clipboard/clipboard_writer.h"
#include "tests/core/history_fixture.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace ostrel {
namespace {

using test::FakeClipboardItem;
using test::runTask;

const QString secretWord = QStringLiteral("hunter2");

class SecretLogTest : public test::BoxHistoryFixture,
                      public ::testing::WithParamInterface<bool> {
protected:
    // One copy by another program, captured as the clipboard-change handler does.
    void copy(QList<FakeClipboardItem> items)
    {
        clipboard.setItems(std::move(items));
        QTest::qWait(0);
        waitForCaptures();
    }
    void waitForCaptures()
    {
        // The captures and their saves run as detached tasks.
        QTest::qWait(persistence->saveInterval.count() * 3);
    }

    // Every text of every record: message, error and stack trace.
    static QStringList everything(const test::LogCapture &logs)
    {
        QStringList out;
        for (const LogRecord &r : logs.records())
            out << r.message << r.error.value_or(QString()) << r.stackTrace.value_or(QString());
        return out;
    }
};

TEST_P(SecretLogTest, CopiedContentReachesTheLogOnlyWhenEveryRecordIsPrinted)
{
    const bool verbose = GetParam();
    test::LogCapture logs;
    Logger::setRootLevel(verbose ? LogLevel::All : LogLevel::Info);
    ClipboardNotifier &capture = container->read(clipboardProvider);
    QObject::connect(&clipboard, &ClipboardAccess::changed, &capture,
                     &ClipboardNotifier::onClipboardChanged);

    // A text that looks like a URI, a link with its token, a file, an image whose file cannot
    // be written, and reads that fail.
    const QString credentials = QStringLiteral("alice:") + secretWord;
    copy({FakeClipboardItem{.url = credentials, .plainText = credentials}});
    const QString link = QStringLiteral("https://example.org/reset?token=") + secretWord;
    copy({FakeClipboardItem{.url = link, .plainText = link}});
    const QString path = folder.filePath(QStringLiteral("plans ") + secretWord + QStringLiteral(".txt"));
    copy({FakeClipboardItem{.fileUri = QUrl::fromLocalFile(path).toString()}});
    QFile::remove(persistence->imagesDirectory());
    QFile blocker(persistence->imagesDirectory());  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    copy({FakeClipboardItem{.images = {{ImageFormat::bmp, test::bmpBytes()}},
                            .plainText = secretWord + QStringLiteral(" image")}});
    clipboard.failNextReads(4);
    copy({FakeClipboardItem{.plainText = secretWord + QStringLiteral(" unreadable")}});
    QTest::qWait(800);  // the waits between the failed reads
    ASSERT_EQ(history().state().size(), 4);

    // Writing back: the text, the file, the image (the host fails), then the paste keystroke
    // (the host fails too).
    host.fail(QStringLiteral("copyImage"), QStringLiteral("no such image"));
    host.fail(QStringLiteral("simulatePaste"), QStringLiteral("no keyboard"));
    const WriteBackServices writeBack{clipboard, host, container->read(settingsProvider),
                                      *persistence};
    for (const ClipboardEntry &entry : history().state())
        runTask(writeEntryToClipboard(entry, &root, writeBack));
    runTask(simulatePaste(host, &root));
    waitForCaptures();

    // A save that fails: the box is gone under the capture.
    runTask(box().close());
    copy({FakeClipboardItem{.plainText = secretWord + QStringLiteral(" unsaved")}});
    persistence.reset();  // the closed box is not closed again

    const QStringList texts = everything(logs);
    const QString all = texts.join(QLatin1Char('\n'));
    ASSERT_TRUE(all.contains(QStringLiteral("Failed to parse URI: ")));
    ASSERT_TRUE(all.contains(QStringLiteral("Failed to read clipboard: ")));
    ASSERT_TRUE(all.contains(QStringLiteral("Failed to save the image ")));
    ASSERT_TRUE(all.contains(QStringLiteral("Failed to simulate paste")));
    ASSERT_TRUE(all.contains(QStringLiteral("Failed to refresh clipboard: ")));
    if (verbose) {
        EXPECT_TRUE(all.contains(secretWord)) << "-v logs the copied text as the user asked";
    } else {
        for (const QString &text : texts) {
            EXPECT_FALSE(text.contains(secretWord)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("alice"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("plans "))) << text.toStdString();
            EXPECT_FALSE(text.contains(folder.path())) << "no path: " << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SecretLogTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Verbose" : "Default"; });

}  // namespace
}  // namespace ostrel
