#include "core/clipboard/clipboard_notifier.h"
#include "desktop/platform/linux/x11_clipboard_access.h"
#include "desktop_test_peers.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/log_capture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;

// The capture path over the X11 reader: every change is read and each new state is recorded
// as the entry it would add.
class X11Capture : public ::testing::Test {
protected:
    explicit X11Capture(std::chrono::milliseconds deadline = 4000ms)
        : access(QGuiApplication::clipboard(), X11SelectionReader::Options{deadline}),
          notifier(access, host)
    {
        QObject::connect(&access, &ClipboardAccess::changed, &notifier,
                         &ClipboardNotifier::onClipboardChanged);
        notifier.setEntryAdder([this](const ClipboardState &state, const std::optional<QString> &)
                                   -> QCoro::Task<std::optional<qint64>> {
            added.append(state);
            co_return std::optional<qint64>(added.size());
        });
        // The largest gap between the ticks of a GUI-thread timer: seconds mean a held loop.
        ticker.setInterval(50);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            if (sinceTick.isValid())
                longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
            sinceTick.start();
        });
        ticker.start();
    }

    bool addedText(const QString &text, int timeoutMs = 10000)
    {
        return waitUntil(
            [&] {
                for (const ClipboardState &s : added)
                    if (s.text == text)
                        return true;
                return false;
            },
            timeoutMs);
    }

    // Another program's copy: xclip owns the clipboard until someone else takes it.
    std::unique_ptr<PeerProcess> xclip(const QByteArray &data, const QString &target = {})
    {
        const QString path = folder.filePath(QStringLiteral("copy%1").arg(++copies));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        QStringList arguments{QStringLiteral("-selection"), QStringLiteral("clipboard"),
                              QStringLiteral("-quiet"), QStringLiteral("-i"), path};
        if (!target.isEmpty())
            arguments << QStringLiteral("-t") << target;
        return std::make_unique<PeerProcess>(QStringLiteral("xclip"), arguments);
    }

    static std::unique_ptr<PeerProcess> owner(const QStringList &arguments)
    {
        auto process = std::make_unique<PeerProcess>(QStringLiteral(OSTREL_SELECTION_OWNER), arguments);
        EXPECT_EQ(process->readLine(), std::optional<QByteArray>("ready"));
        return process;
    }

    static constexpr qint64 heldLoopMs = 3000;

    QTemporaryDir folder;
    int copies = 0;
    FakeHostChannel host;
    X11ClipboardAccess access;
    ClipboardNotifier notifier;
    QList<ClipboardState> added;
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
};

class X11ShortDeadline : public X11Capture {
protected:
    X11ShortDeadline() : X11Capture(1000ms) {}
};

TEST(SelectionTargets, NeededTargetsInFetchOrder)
{
    const struct {
        QByteArrayList offered;
        QByteArrayList wanted;
    } cases[] = {
        {{"TARGETS", "STRING", "UTF8_STRING", "TEXT"}, {"UTF8_STRING"}},
        {{"STRING"}, {"STRING"}},
        {{"text/html", "UTF8_STRING", "text/uri-list"}, {"text/uri-list", "UTF8_STRING", "text/html"}},
        // Every offered image format in capture order, whatever the owner lists first; one
        // name for each format.
        {{"image/png", "image/bmp", "image/jpeg", "image/tiff"},
         {"image/tiff", "image/jpeg", "image/bmp", "image/png"}},
        {{"image/png", "image/x-ms-bmp", "image/bmp"}, {"image/bmp", "image/png"}},
        {{"image/x-icon", "TIMESTAMP"}, {}},
        // A password manager's mark comes in the same read as the text it covers.
        {{"UTF8_STRING", "x-kde-passwordManagerHint", "TARGETS"},
         {"x-kde-passwordManagerHint", "UTF8_STRING"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(selectionTargetsToRead(c.offered), c.wanted) << c.offered.join(' ').toStdString();
}

TEST_F(X11Capture, ReadsWhatOtherProgramsOffer)
{
    const auto text = xclip(QStringLiteral("grüße, 世界").toUtf8());
    ASSERT_TRUE(addedText(QStringLiteral("grüße, 世界")));

    const auto html = xclip("<b>bold</b>", QStringLiteral("text/html"));
    ASSERT_TRUE(waitUntil([&] { return !added.isEmpty() && added.last().html == "<b>bold</b>"; }));

    const QString path = folder.filePath(QStringLiteral("some file.txt"));
    const auto files = xclip(QUrl::fromLocalFile(path).toEncoded() + "\n", QStringLiteral("text/uri-list"));
    ASSERT_TRUE(waitUntil([&] { return !added.isEmpty() && added.last().files == QStringList{path}; }));
}

// An owner whose text carries the mark "secret" is not recorded; the same mark with another
// value asks for nothing, and the text is recorded.
TEST_F(X11Capture, TextMarkedSecretByItsOwnerIsNotRecorded)
{
    test::LogCapture logs;
    const auto secret = owner({QStringLiteral("marked"), QStringLiteral("secret"),
                               QStringLiteral("hunter2")});
    ASSERT_TRUE(waitUntil([&] {
        return logs.messages(QStringLiteral("ClipboardInfo"))
            .contains(QStringLiteral("Clipboard content marked secret by its source; not recorded"));
    }));
    const auto other = owner({QStringLiteral("marked"), QStringLiteral("public"),
                              QStringLiteral("visible")});
    ASSERT_TRUE(addedText(QStringLiteral("visible")));
    for (const ClipboardState &s : added)
        EXPECT_NE(s.text, QStringLiteral("hunter2"));
    EXPECT_FALSE(logs.lines().join('\n').contains(QStringLiteral("hunter2")));
}

// Owners list every format their image library can write and then fail some conversions:
// the next offered format in capture order is read, and one that fails them all leaves the
// text and a single warning.
TEST_F(X11Capture, AnImageFormatThatIsNotDeliveredFallsBackToTheNextOne)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString jpeg = folder.filePath(QStringLiteral("dot.jpg"));
    const QString png = folder.filePath(QStringLiteral("dot.png"));
    const QString junk = folder.filePath(QStringLiteral("junk"));
    const QString text = folder.filePath(QStringLiteral("caption"));
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    ASSERT_TRUE(image.save(png, "PNG"));
    for (const auto &[path, bytes] : {std::pair{junk, QByteArray("<html>not an image</html>")},
                                      std::pair{text, QByteArray("caption")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto arg = [](const char *target, const QString &path) {
        return QLatin1String(target) + QLatin1Char('=') + path;
    };

    LogCapture log;
    const auto someImages = owner({QStringLiteral("offer"), arg("image/tiff", QStringLiteral("-")),
                                   arg("image/jpeg", jpeg), arg("image/png", png)});
    ASSERT_TRUE(waitUntil([&] { return !added.isEmpty(); }));
    EXPECT_EQ(added.last().imageFormat, ImageFormat::jpeg);
    ASSERT_TRUE(added.last().image);
    EXPECT_FALSE(QImage::fromData(*added.last().image, "JPEG").isNull());
    EXPECT_TRUE(log.messages(QStringLiteral("ClipboardInfo")).filter(QStringLiteral("No offered image")).isEmpty());

    const auto noImage = owner({QStringLiteral("offer"), arg("UTF8_STRING", text),
                                arg("image/tiff", QStringLiteral("-")), arg("image/jpeg", junk),
                                arg("image/png", QStringLiteral("-"))});
    ASSERT_TRUE(addedText(QStringLiteral("caption")));
    EXPECT_FALSE(added.last().image);
    EXPECT_EQ(added.last().imageFormat, std::nullopt);
    EXPECT_EQ(log.messages(QStringLiteral("ClipboardInfo"))
                  .filter(QStringLiteral("No offered image format delivered an image: "))
                  .size(),
              1);
    EXPECT_TRUE(log.messages(QStringLiteral("ClipboardInfo"))
                    .contains(QStringLiteral("No offered image format delivered an image: tiff, jpg, png")));
}

TEST_F(X11Capture, OurOwnWritesAreReadBack)
{
    access.write({ClipboardWriteItem{QStringLiteral("written by us"), std::nullopt, std::nullopt}});
    EXPECT_TRUE(addedText(QStringLiteral("written by us")));
}

TEST_F(X11Capture, SlowOwnerDoesNotHoldTheInterfaceAndNewerCopyWins)
{
    const auto slow = owner({QStringLiteral("slow"), QStringLiteral("10000"), QStringLiteral("slow text")});
    runEventsFor(1000);
    const auto quick = xclip("quick text");
    ASSERT_TRUE(addedText(QStringLiteral("quick text")));
    // Captured while the slow owner still sits on its request.
    EXPECT_EQ(slow->readLine(0), std::nullopt);
    EXPECT_LT(longestGapMs, heldLoopMs);

    // Its late answer belongs to an abandoned read and changes nothing.
    ASSERT_EQ(slow->readLine(15000), std::optional<QByteArray>("answering"));
    runEventsFor(500);
    EXPECT_EQ(notifier.state().text, QStringLiteral("quick text"));
    for (const ClipboardState &s : added)
        EXPECT_NE(s.text, QStringLiteral("slow text"));
    EXPECT_LT(longestGapMs, heldLoopMs);
}

TEST_F(X11Capture, LargeTextArrivesWholeThroughIncr)
{
    constexpr qsizetype size = 50 * 1024 * 1024;
    const auto big = owner({QStringLiteral("incr"), QString::number(size)});
    ASSERT_TRUE(waitUntil([&] { return !added.isEmpty(); }, 120000));
    ASSERT_EQ(added.size(), 1);
    const QString &text = *added.first().text;
    ASSERT_EQ(text.size(), size);
    bool exact = true;
    for (qsizetype i = 0; i < size && exact; i += 4099)
        exact = text[i] == QChar(char16_t(u'a' + i % 26));
    EXPECT_TRUE(exact);
    EXPECT_EQ(text.back(), QChar(char16_t(u'a' + (size - 1) % 26)));
    EXPECT_LT(longestGapMs, heldLoopMs);
}

TEST_F(X11Capture, OwnerDyingMidTransferLeavesNothingPartial)
{
    const auto first = xclip("before");
    ASSERT_TRUE(addedText(QStringLiteral("before")));
    added.clear();

    const auto dying = owner({QStringLiteral("die-mid-incr"), QString::number(8 * 1024 * 1024)});
    // The owner is gone: the clipboard is empty and nothing of the half transfer is captured.
    ASSERT_TRUE(waitUntil([&] { return !dying->isRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return !notifier.state().text.has_value(); }));
    runEventsFor(500);
    EXPECT_TRUE(added.isEmpty());

    const auto after = xclip("after");
    EXPECT_TRUE(addedText(QStringLiteral("after")));
    EXPECT_LT(longestGapMs, heldLoopMs);
}

TEST_F(X11ShortDeadline, SilentOwnerIsAFailedReadNotAFreeze)
{
    const auto first = xclip("before");
    ASSERT_TRUE(addedText(QStringLiteral("before")));
    added.clear();

    LogCapture log;
    const auto silent = owner({QStringLiteral("never")});
    // Four failed reads give the empty state; nothing is added.
    ASSERT_TRUE(waitUntil([&] { return !notifier.state().text.has_value(); }, 20000));
    EXPECT_TRUE(log.messages(QStringLiteral("ClipboardInfo"))
                    .contains(QStringLiteral("Failed to read clipboard: the clipboard owner did not "
                                             "answer within 1000 ms")));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_LT(longestGapMs, heldLoopMs);

    const auto after = xclip("after");
    EXPECT_TRUE(addedText(QStringLiteral("after")));
}

}  // namespace
}  // namespace ostrel::test
