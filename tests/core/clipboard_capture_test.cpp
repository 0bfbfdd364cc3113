#include "core/clipboard/clipboard_notifier.h"
#include "core/state/providers.h"
#include "core/clipboard/qt_clipboard_access.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/log_capture.h"

#include <QCoro/QCoroTimer>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>
#include <xxhash.h>

#include <bit>

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using test::FakeClipboardItem;
using test::runTask;

qint64 xxh3(const QByteArray &bytes)
{
    return std::bit_cast<qint64>(XXH3_64bits(bytes.constData(), size_t(bytes.size())));
}

class ClipboardCaptureTest : public ::testing::Test {
protected:
    ClipboardCaptureTest() : notifier(clipboard, host)
    {
        notifier.setWaiter([this](std::chrono::milliseconds ms) -> QCoro::Task<void> {
            waits.push_back(ms);
            co_return;
        });
        host.answer(QStringLiteral("getFrontAppName"), QStringLiteral("Editor"));
        notifier.setEntryAdder([this](const ClipboardState &state,
                                      const std::optional<QString> &app)
                                   -> QCoro::Task<std::optional<qint64>> {
            added.push_back({state, app});
            if (failAdding)
                throw std::runtime_error("disk full");
            const qint64 id = nextId++;
            if (slowAdding)
                co_await QCoro::sleepFor(20ms);  // an addition that takes a while
            co_return std::optional<qint64>{id};
        });
        notifier.setRootMounted([this] { return mounted; });
    }

    ClipboardState refresh(ReadClipboardAction action = {})
    {
        runTask(notifier.dispatch(std::move(action)));
        return notifier.state();
    }

    QStringList stateLines() const
    {
        QStringList lines;
        for (const QString &m : logs.messages(QStringLiteral("ClipboardInfo")))
            if (m.startsWith(QStringLiteral("Clipboard state: ")))
                lines << m;
        return lines;
    }

    test::LogCapture logs;
    test::FakeClipboard clipboard;
    test::FakeHostChannel host;
    ClipboardNotifier notifier;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<std::pair<ClipboardState, std::optional<QString>>> added;
    qint64 nextId = 1;
    bool failAdding = false;
    bool slowAdding = false;
    bool mounted = true;
};

TEST_F(ClipboardCaptureTest, NewTextIsLoggedAndAddedWithTheFrontApplication)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("hello")}});
    const ClipboardState state = refresh();

    EXPECT_EQ(state.text, QStringLiteral("hello"));
    EXPECT_EQ(state.historyId, 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].second, QStringLiteral("Editor"));
    EXPECT_EQ(stateLines(),
              QStringList{"Clipboard state: ClipboardState(text: hello, html: null, image: null, "
                          "imageFormat: null, files: [])"});
}

// The session's log keeps the copied text only when every record is printed (-v); at the
// default level the line shows the text's length in characters (a surrogate pair is one).
TEST_F(ClipboardCaptureTest, TheStateLineHoldsTheCopiedTextOnlyWhenVerbose)
{
    const struct {
        LogLevel level;
        const char *line;
    } cases[] = {
        {LogLevel::Info, "Clipboard state: ClipboardState(text: 8 characters, html: null, "
                         "image: null, imageFormat: null, files: [])"},
        {LogLevel::All, "Clipboard state: ClipboardState(text: pa\u00dfw \U0001F600rd, html: null, "
                        "image: null, imageFormat: null, files: [])"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level.name.toStdString());
        logs.clear();
        Logger::setRootLevel(c.level);  // the capture restores the level it found
        clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("pa\u00dfw \U0001F600rd")}});
        refresh({.force = true});
        EXPECT_EQ(stateLines(), QStringList{QString::fromUtf8(c.line)});
    }
}

TEST_F(ClipboardCaptureTest, UnchangedContentEndsTheRefreshAndKeepsTheHistoryId)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("same")}});
    refresh();
    logs.clear();
    const ClipboardState second = refresh();

    EXPECT_EQ(second.historyId, 1);
    EXPECT_EQ(added.size(), 1u);
    EXPECT_TRUE(stateLines().isEmpty());
    EXPECT_EQ(host.methodsCalled(), QStringList{"getFrontAppName"});
}

TEST_F(ClipboardCaptureTest, ForceAddsUnchangedContentAgainWithTheGivenApplication)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("same")}});
    refresh();
    host.clearCalls();
    const ClipboardState again = refresh({.force = true, .appName = QStringLiteral("Mail")});

    EXPECT_EQ(again.historyId, 2);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].second, QStringLiteral("Mail"));
    EXPECT_TRUE(host.calls().isEmpty()) << "a given application name is not asked of the host";
}

TEST_F(ClipboardCaptureTest, AChangeOfTheImageFormatAloneCountsAsUnchanged)
{
    const QByteArray bytes("\0\0\0\x18" "ftypheic-bytes", 18);  // read as HEIC or as HEIF
    clipboard.putItems({FakeClipboardItem{.images = {{ImageFormat::heif, bytes}}}});
    refresh();
    clipboard.putItems({FakeClipboardItem{.images = {{ImageFormat::heic, bytes}}}});
    const ClipboardState state = refresh();

    EXPECT_EQ(state.imageFormat, ImageFormat::heif);
    EXPECT_EQ(added.size(), 1u);
}

TEST_F(ClipboardCaptureTest, FailedReadsAreRetriedFourTimesAtMost)
{
    struct Case {
        int failures;
        int expectedReads;
        std::vector<std::chrono::milliseconds> expectedWaits;
        bool content;
    };
    const Case cases[] = {
        {0, 1, {}, true},
        {1, 2, {100ms}, true},
        {3, 4, {100ms, 200ms, 400ms}, true},
        {4, 4, {100ms, 200ms, 400ms}, false},
        {9, 4, {100ms, 200ms, 400ms}, false},
    };
    for (const Case &c : cases) {
        test::FakeClipboard board;
        test::FakeHostChannel front;
        ClipboardNotifier reader(board, front);
        std::vector<std::chrono::milliseconds> seen;
        reader.setWaiter([&seen](std::chrono::milliseconds ms) -> QCoro::Task<void> {
            seen.push_back(ms);
            co_return;
        });
        board.putItems({FakeClipboardItem{.plainText = QStringLiteral("x")}});
        runTask(reader.dispatch({}));  // current state: "x"
        board.failNextReads(c.failures);
        board.putItems({FakeClipboardItem{.plainText = QStringLiteral("y")}});
        seen.clear();
        const int readsBefore = board.readerCalls();
        runTask(reader.dispatch({}));

        SCOPED_TRACE(c.failures);
        EXPECT_EQ(board.readerCalls() - readsBefore, c.expectedReads);
        EXPECT_EQ(seen, c.expectedWaits);
        if (c.content)
            EXPECT_EQ(reader.state().text, QStringLiteral("y"));
        else
            EXPECT_TRUE(isEmptyContent(reader.state())) << "four failures give the empty state";
    }
}

TEST_F(ClipboardCaptureTest, FourFailuresLogTheEmptyStateAndAddNothing)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("before")}});
    refresh();
    logs.clear();
    clipboard.failNextReads(4);
    const ClipboardState state = refresh();

    EXPECT_EQ(state, ClipboardState{});
    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(logs.messages(QStringLiteral("ClipboardInfo")).count(
                  QStringLiteral("Failed to read clipboard: clipboard is locked by another program")),
              4);
    EXPECT_EQ(stateLines().size(), 1);
}

TEST_F(ClipboardCaptureTest, AnItemReadErrorFailsTheWholeRead)
{
    clipboard.putItems({FakeClipboardItem{.fileUri = QStringLiteral("file:///tmp/a")}});
    clipboard.failItemReads(true);
    const ClipboardState state = refresh();
    EXPECT_TRUE(isEmptyContent(state));
    EXPECT_TRUE(logs.messages(QStringLiteral("ClipboardInfo"))
                    .contains(QStringLiteral("Failed to read clipboard: item read failed")));
}

TEST_F(ClipboardCaptureTest, HostFailureOrNullGivesNoApplicationName)
{
    host.fail(QStringLiteral("getFrontAppName"));
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("one")}});
    refresh();
    host.clearFailures();
    host.answer(QStringLiteral("getFrontAppName"), QVariant());
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("two")}});
    refresh();

    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].second, std::nullopt);
    EXPECT_EQ(added[1].second, std::nullopt);
}

TEST_F(ClipboardCaptureTest, EmptyClipboardIsLoggedButNeitherAddedNorAskedAbout)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("x")}});
    refresh();
    host.clearCalls();
    clipboard.putItems({});
    const ClipboardState state = refresh();

    EXPECT_EQ(state, ClipboardState{});
    EXPECT_EQ(added.size(), 1u);
    EXPECT_TRUE(host.calls().isEmpty());
    EXPECT_EQ(stateLines().size(), 2);
}

TEST_F(ClipboardCaptureTest, WithoutAMountedRootNothingIsAddedAndNoHistoryIdIsSet)
{
    notifier.setEntryAdder(nullptr);
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("x")}});
    const ClipboardState state = refresh();
    EXPECT_EQ(state.text, QStringLiteral("x"));
    EXPECT_EQ(state.historyId, std::nullopt);
}

// The content on the clipboard at start is read before the interface is mounted: the first
// read once it is adds it, although the content has not changed since.
TEST_F(ClipboardCaptureTest, ContentReadBeforeTheRootWasMountedIsAddedByTheNextRead)
{
    mounted = false;
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("at start")}});
    EXPECT_EQ(refresh().historyId, std::nullopt);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(host.calls().isEmpty()) << "nothing is asked while nothing can be added";

    mounted = true;
    EXPECT_EQ(refresh().historyId, 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].first.text, QStringLiteral("at start"));
    EXPECT_EQ(stateLines().size(), 1) << "the same content is logged once";

    EXPECT_EQ(refresh().historyId, 1);
    EXPECT_EQ(added.size(), 1u) << "added once";
}

// A change event that arrives while the read at start is still adding the same content.
TEST_F(ClipboardCaptureTest, OverlappingReadsOfTheSameContentAddItOnce)
{
    slowAdding = true;
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("once")}});
    std::vector<QCoro::Task<void>> reads;
    for (int i = 0; i < 3; ++i)
        reads.push_back(notifier.dispatch({}));
    for (auto &read : reads)
        runTask(std::move(read));

    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(notifier.state().historyId, 1);

    // A forced read adds it again, as always.
    auto forced = notifier.dispatch({.force = true});
    runTask(std::move(forced));
    EXPECT_EQ(added.size(), 2u);
}

// Copies made while earlier ones are still being added: each change is added once, in order,
// and a content copied again after another one goes on top again. In the sequences, "|" waits
// for every read started so far.
TEST_F(ClipboardCaptureTest, QuickCopiesAreEachAddedInTheOrderTheyWereMade)
{
    struct Case {
        const char *copies;
        const char *added;
    };
    const Case cases[] = {
        {"A A A", "A"},
        {"A B A", "A B A"},
        {"A | B A", "A B A"},
        {"A B | A", "A B A"},
        {"A B B | B", "A B"},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copies);
        // Each round's texts are its own: the last state of a round is no copy of the next.
        const QString prefix = QString::number(++round) + u':';
        added.clear();
        logs.clear();
        slowAdding = true;
        std::vector<QCoro::Task<void>> reads;
        const auto settle = [&] {
            for (auto &read : reads)
                runTask(std::move(read));
            reads.clear();
        };
        for (const QString &copy : QString::fromLatin1(c.copies).split(u' ')) {
            if (copy == u"|") {
                settle();
                continue;
            }
            clipboard.putItems({FakeClipboardItem{.plainText = prefix + copy}});
            reads.push_back(notifier.dispatch({}));
        }
        settle();
        QStringList texts;
        for (const auto &[state, app] : added)
            texts << state.text.value_or(QString()).mid(prefix.size());
        EXPECT_EQ(texts.join(u' '), QString::fromLatin1(c.added));
        EXPECT_EQ(stateLines().size(), texts.size()) << "one line per change";
        EXPECT_EQ(notifier.state().historyId, nextId - 1) << "the state is the last copy's entry";
    }
}

TEST_F(ClipboardCaptureTest, AFailedAdditionKeepsThePreviousStateAndReachesTheCaller)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("kept")}});
    refresh();
    failAdding = true;
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("lost")}});
    EXPECT_THROW(runTask(notifier.dispatch({})), std::runtime_error);
    EXPECT_EQ(notifier.state().text, QStringLiteral("kept"));
}

// A password manager's mark keeps the content out of everything: no entry, no front-app
// lookup, no line with the content or its length; the state still moves off the old entry, and
// one more copy of the same secret is no change while another secret is.
TEST_F(ClipboardCaptureTest, ContentMarkedSecretChangesTheStateButIsNeverAddedOrLogged)
{
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("hello")}});
    ASSERT_EQ(refresh().historyId, 1);
    logs.clear();
    host.clearCalls();

    const QString secrets[] = {QStringLiteral("alice:hunter2"), QStringLiteral("alice:hunter2"),
                               QStringLiteral("correct horse")};
    for (const QString &secret : secrets) {
        clipboard.putItems({FakeClipboardItem{.url = secret, .plainText = secret}});
        clipboard.setMarkedSecret(true);
        const ClipboardState state = refresh();
        EXPECT_EQ(state.historyId, std::nullopt);
        EXPECT_EQ(state.text, std::nullopt);
        EXPECT_TRUE(isEmptyContent(state));
    }
    EXPECT_EQ(added.size(), 1u);
    EXPECT_TRUE(host.methodsCalled().isEmpty());
    const QString line = QStringLiteral("ClipboardInfo/INFO: Clipboard content marked secret by "
                                        "its source; not recorded");
    EXPECT_EQ(logs.lines(), (QStringList{line, line})) << "every record printed, as with -v";

    // The content that was on the clipboard before is a change again, and is added.
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("hello")}});
    clipboard.setMarkedSecret(false);
    EXPECT_EQ(refresh().historyId, 2);
}

// What readClipboard makes of the items on the clipboard.
struct ReadCase {
    const char *name;
    QList<FakeClipboardItem> items;
    ClipboardState expected;
    QStringList warnings;
};

class ReadClipboardTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadClipboardTest, ReadsTheItems)
{
    const ReadCase &c = GetParam();
    test::LogCapture logs;
    test::FakeClipboard clipboard;
    clipboard.putItems(c.items);
    const std::optional<ClipboardState> state = readClipboard(clipboard);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->toString().toStdString(), c.expected.toString().toStdString());
    EXPECT_EQ(*state, c.expected);
    EXPECT_EQ(logs.messages(QStringLiteral("ClipboardInfo")), c.warnings);
}

// The first bytes of each kind: enough for the capture to take them as that format.
const QByteArray png("\x89PNG\r\n\x1a\n-png"), bmp("BM" + QByteArray(30, '\0')),
    jpeg("\xFF\xD8\xFF\xE0-jpeg"), tiff("II*\0-tiff", 9);

INSTANTIATE_TEST_SUITE_P(
    Items, ReadClipboardTest,
    ::testing::Values(
        ReadCase{"NoItemsGiveTheEmptyState", {}, {}, {}},
        ReadCase{"BmpComesBeforePng",
                 {FakeClipboardItem{.images = {{ImageFormat::png, png}, {ImageFormat::bmp, bmp}}}},
                 {.image = bmp, .imageFormat = ImageFormat::bmp},
                 {}},
        ReadCase{"JpegComesBeforePng",
                 {FakeClipboardItem{.images = {{ImageFormat::png, png}, {ImageFormat::jpeg, jpeg}}}},
                 {.image = jpeg, .imageFormat = ImageFormat::jpeg},
                 {}},
        ReadCase{"TiffComesFirst",
                 {FakeClipboardItem{.images = {{ImageFormat::png, png}, {ImageFormat::tiff, tiff}}}},
                 {.image = tiff, .imageFormat = ImageFormat::tiff},
                 {}},
        // An owner lists formats that it then cannot deliver: the next offered one is read.
        ReadCase{"AnUndeliveredFormatFallsBackToTheNextInTableOrder",
                 {FakeClipboardItem{.images = {{ImageFormat::tiff, std::nullopt},
                                               {ImageFormat::jpeg, jpeg},
                                               {ImageFormat::png, png}}}},
                 {.image = jpeg, .imageFormat = ImageFormat::jpeg},
                 {}},
        ReadCase{"BytesOfAnotherKindCountAsNotDelivered",
                 {FakeClipboardItem{.images = {{ImageFormat::tiff, png},
                                               {ImageFormat::bmp, QByteArray("")},
                                               {ImageFormat::png, png}}}},
                 {.image = png, .imageFormat = ImageFormat::png},
                 {}},
        ReadCase{"NoDeliveredImageKeepsTheTextAndWarnsOnce",
                 {FakeClipboardItem{.images = {{ImageFormat::tiff, std::nullopt},
                                               {ImageFormat::jpeg, QByteArray("<html>")},
                                               {ImageFormat::png, QByteArray()}},
                                    .plainText = QStringLiteral("caption")}},
                 {.text = QStringLiteral("caption")},
                 {"No offered image format delivered an image: tiff, jpg, png"}},
        ReadCase{"AFileUriWinsOverAnImageOfTheSameItem",
                 {FakeClipboardItem{.fileUri = QStringLiteral("file:///home/u/a.txt"),
                                    .images = {{ImageFormat::png, png}}}},
                 {.files = {"/home/u/a.txt"}},
                 {}},
        ReadCase{"AnEarlierImageStaysBesideLaterPaths",
                 {FakeClipboardItem{.images = {{ImageFormat::png, png}}},
                  FakeClipboardItem{.fileUri = QStringLiteral("file:///b%20c")}},
                 {.image = png, .imageFormat = ImageFormat::png, .files = {"/b c"}},
                 {}},
        ReadCase{"EmptyHtmlIsNone",
                 {FakeClipboardItem{.plainText = QStringLiteral("t"), .html = QString("")}},
                 {.text = QStringLiteral("t")},
                 {}},
        ReadCase{"EmptyTextIsNone",
                 {FakeClipboardItem{.plainText = QString(""), .html = QStringLiteral("<b>h</b>")}},
                 {.html = QStringLiteral("<b>h</b>")},
                 {}},
        ReadCase{"TextAndHtmlComeFromTheFirstItemOfferingThem",
                 {FakeClipboardItem{.fileUri = QStringLiteral("file:///a")},
                  FakeClipboardItem{.fileUri = QStringLiteral("file:///b"),
                                    .plainText = QStringLiteral("names")}},
                 {.text = QStringLiteral("names"), .files = {"/a", "/b"}},
                 {}},
        ReadCase{"PlainTextHoldingAFileUriYieldsThePathAndKeepsTheText",
                 {FakeClipboardItem{.url = QStringLiteral("file:///srv/report.pdf"),
                                    .plainText = QStringLiteral("file:///srv/report.pdf")}},
                 {.text = QStringLiteral("file:///srv/report.pdf"), .files = {"/srv/report.pdf"}},
                 {}},
        ReadCase{"AWebAddressIsWarnedAboutAndTheTextStillRead",
                 {FakeClipboardItem{.url = QStringLiteral("https://example.org/x"),
                                    .plainText = QStringLiteral("https://example.org/x")}},
                 {.text = QStringLiteral("https://example.org/x")},
                 {"Failed to parse URI: Cannot extract a file path from a https URI: "
                  "https://example.org/x"}}),
    [](const auto &info) { return std::string(info.param.name); });

// At the default level a URI that gives no path is named by its scheme, and only by a
// well-known one; the text itself (a link's token, "user:password") only with -v.
TEST(ClipboardUriWarning, NamesNoCopiedTextAtTheDefaultLevel)
{
    const struct {
        const char *uri;
        const char *defaultLine;
        const char *verboseLine;
    } cases[] = {
        {"https://example.org/reset?token=s3cr3t", "not a file URI (scheme https)",
         "Cannot extract a file path from a https URI: https://example.org/reset?token=s3cr3t"},
        {"mailto:alice@example.org", "not a file URI (scheme mailto)",
         "Cannot extract a file path from a mailto URI: mailto:alice@example.org"},
        {"alice:hunter2", "not a file URI (scheme not shown)",
         "Cannot extract a file path from a alice URI: alice:hunter2"},
        {"http://[oops", "not a valid URI", "Invalid URI: http://[oops"},
    };
    for (const auto &c : cases) {
        for (const LogLevel &level : {LogLevel::Info, LogLevel::All}) {
            SCOPED_TRACE(std::string(c.uri) + " at " + level.name.toStdString());
            test::LogCapture logs;
            Logger::setRootLevel(level);
            test::FakeClipboard clipboard;
            clipboard.putItems({FakeClipboardItem{.url = QString::fromUtf8(c.uri)}});
            ASSERT_TRUE(readClipboard(clipboard));
            EXPECT_EQ(logs.messages(QStringLiteral("ClipboardInfo")),
                      QStringList{QStringLiteral("Failed to parse URI: ")
                                  + QString::fromUtf8(level == LogLevel::All ? c.verboseLine
                                                                             : c.defaultLine)});
        }
    }
}

TEST(ClipboardStateText, ShowsSizesExtensionAndFiles)
{
    const ClipboardState state{.text = QString(100, QLatin1Char('a')),
                               .html = QString(2048, QLatin1Char('h')),
                               .image = QByteArray(1048576, 'i'),
                               .imageFormat = ImageFormat::jpeg,
                               .files = {"/a", "/b"},
                               .historyId = 7};
    EXPECT_EQ(state.toString(), QStringLiteral("ClipboardState(text: ") + QString(64, QLatin1Char('a'))
                                    + QStringLiteral(", html: 2 KB, image: 1.0 MB, imageFormat: jpg, "
                                                     "files: [/a, /b])"));
    EXPECT_EQ(ClipboardState{}.toString(),
              QStringLiteral("ClipboardState(text: null, html: null, image: null, imageFormat: "
                             "null, files: [])"));
    // The default level's form: counts for the text and the files, never their content.
    EXPECT_EQ(state.toPrivateString(),
              QStringLiteral("ClipboardState(text: 100 characters, html: 2 KB, image: 1.0 MB, "
                             "imageFormat: jpg, files: [2 paths])"));
    EXPECT_EQ(ClipboardState{.files = {"/home/u/secret plan.pdf"}}.toPrivateString(),
              QStringLiteral("ClipboardState(text: null, html: null, image: null, imageFormat: "
                             "null, files: [1 path])"));
}

TEST(ClipboardStateRecord, CopyWithTellsLeftOutFromNone)
{
    const ClipboardState state{.text = QStringLiteral("t"), .historyId = 3};
    EXPECT_EQ(state.copyWith({}), state);
    EXPECT_EQ(state.copyWith({.historyId = std::optional<qint64>{}}).historyId, std::nullopt);
    EXPECT_EQ(state.copyWith({.historyId = std::optional<qint64>{}}).text, QStringLiteral("t"));
    EXPECT_EQ(state.copyWith({.files = QStringList{"/x"}}).files, QStringList{"/x"});
    EXPECT_NE(state, state.copyWith({.text = std::optional<QString>{QStringLiteral("u")}}));
    EXPECT_EQ(qHash(state), qHash(state.copyWith({})));
    EXPECT_EQ(state.toMap().value(QStringLiteral("historyId")).toLongLong(), 3);
    EXPECT_TRUE(state.toMap().value(QStringLiteral("html")).isNull());
}

TEST(ContentHash, HashesPathsThenImageThenText)
{
    const QByteArray image("\x00\x01\x02", 3);
    struct Case {
        ClipboardState state;
        QByteArray hashed;
    };
    const Case cases[] = {
        {{.text = QStringLiteral("a"), .image = image, .files = {"/x", "/y é"}}, "/x\n/y é"},
        {{.text = QStringLiteral("a"), .html = QStringLiteral("<i>"), .image = image}, image},
        {{.text = QStringLiteral("grüße"), .html = QStringLiteral("<b>")}, "grüße"},
        {{.html = QStringLiteral("<b>only html</b>")}, ""},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contentHash(c.state), xxh3(c.hashed)) << c.state.toString().toStdString();

    EXPECT_EQ(contentHash({}), std::bit_cast<qint64>(quint64(0x2D06800538D394C2)))
        << "XXH3-64 of nothing with seed 0";
    ClipboardState png{.image = image, .imageFormat = ImageFormat::png};
    ClipboardState gif = png.copyWith({.imageFormat = std::optional{ImageFormat::gif}});
    EXPECT_EQ(contentHash(png), contentHash(gif));
}

TEST(ImageExtension, NamesEveryFormat)
{
    const std::pair<ImageFormat, const char *> table[] = {
        {ImageFormat::tiff, "tiff"}, {ImageFormat::jpeg, "jpg"}, {ImageFormat::webp, "webp"},
        {ImageFormat::gif, "gif"},   {ImageFormat::heic, "heic"}, {ImageFormat::heif, "heif"},
        {ImageFormat::bmp, "bmp"},   {ImageFormat::png, "png"},   {ImageFormat::ico, "ico"},
    };
    for (const auto &[format, ext] : table)
        EXPECT_EQ(imageExtension(format), QLatin1String(ext));
}

TEST(IsEmptyContent, LooksAtTextHtmlImageAndFilesOnly)
{
    EXPECT_TRUE(isEmptyContent({}));
    EXPECT_TRUE(isEmptyContent({.imageFormat = ImageFormat::png, .historyId = 4}));
    EXPECT_FALSE(isEmptyContent({.html = QStringLiteral("h")}));
    EXPECT_FALSE(isEmptyContent({.image = QByteArray()}));
    EXPECT_FALSE(isEmptyContent({.files = {"/f"}}));
}

TEST(ClipboardProvider, CapturesTheContentOnTheClipboardAtCreation)
{
    Container container;
    test::FakeClipboard clipboard;
    test::FakeHostChannel host;
    clipboard.putItems({FakeClipboardItem{.plainText = QStringLiteral("at start")}});
    container.supply(clipboardAccessProvider, &clipboard);
    container.supply(hostChannelProvider, &host);

    ClipboardNotifier &notifier = container.read(clipboardProvider);
    EXPECT_EQ(&notifier, &container.read(clipboardProvider));
    EXPECT_EQ(notifier.state().text, QStringLiteral("at start"));
}

TEST(Providers, UnsuppliedPersistenceFailsWithItsText)
{
    Container container;
    try {
        container.read(persistenceProvider);
        FAIL() << "expected an error";
    } catch (const ProviderError &e) {
        EXPECT_STREQ(e.what(), "persistenceProvider not initialized");
    }
    EXPECT_TRUE(container.read(commandLineArgsProvider).isEmpty());
    EXPECT_EQ(container.read(systemAccentColorProvider), std::nullopt);
}

// The system clipboard as QClipboard offers it, read through the same code.
TEST(QtClipboard, ReadsUriListsAsOneItemPerFile)
{
    QClipboard *system = QGuiApplication::clipboard();
    QtClipboardAccess access(system);
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile("/tmp/one"), QUrl::fromLocalFile("/tmp/two words")});
    data->setText(QStringLiteral("one\ntwo"));
    system->setMimeData(data);

    const std::optional<ClipboardState> state = readClipboard(access);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->files, (QStringList{"/tmp/one", "/tmp/two words"}));
    EXPECT_EQ(state->text, QStringLiteral("one\ntwo"));

    access.write({ClipboardWriteItem{.text = QStringLiteral("plain"), .html = QStringLiteral("<b>x</b>")}});
    const std::optional<ClipboardState> written = readClipboard(access);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->text, QStringLiteral("plain"));
    EXPECT_EQ(written->html, QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(written->files.isEmpty());

    access.write({});
    const std::optional<ClipboardState> cleared = readClipboard(access);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(isEmptyContent(*cleared));
}

// The mark as Linux password managers set it, read from the same data as the content.
TEST(QtClipboard, ReadsThePasswordManagerMarkWithTheContent)
{
    const struct {
        std::optional<QByteArray> hint;
        bool secret;
    } cases[] = {{QByteArray("secret"), true}, {QByteArray("secret\n"), true},
                 {QByteArray("secret\0", 7), true}, {QByteArray("public"), false},
                 {QByteArray(""), false}, {std::nullopt, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint.value_or("<none>").toStdString());
        auto data = std::make_shared<QMimeData>();
        data->setText(QStringLiteral("hunter2"));
        if (c.hint)
            data->setData(QString::fromLatin1(passwordManagerHintFormat), *c.hint);
        const std::unique_ptr<ClipboardReader> reader = mimeDataReader(data);
        EXPECT_EQ(reader->markedSecret(), c.secret);
    }
    EXPECT_FALSE(mimeDataReader(std::make_shared<QMimeData>())->markedSecret());
}

// A copied text that is an absolute URL, and texts that only look a little like one.
TEST(QtClipboard, ATextIsOfferedAsAUrlOnlyWhenItIsAnAbsoluteOne)
{
    const struct {
        const char *text;
        std::optional<QString> url;
    } cases[] = {{"https://example.org/a%20b", QStringLiteral("https://example.org/a%20b")},
                 {"https://example.org/a b", std::nullopt},  // strict: a blank is not allowed
                 {"  mailto:someone@example.org\t", QStringLiteral("mailto:someone@example.org")},
                 {"git+ssh://host/repo", QStringLiteral("git+ssh://host/repo")},
                 {"x:y", std::nullopt},  // a scheme of one letter: a drive, not a URL
                 {"C:\\Users", std::nullopt},
                 {"1http://example.org", std::nullopt},
                 {"ht tp://example.org", std::nullopt},
                 {"see https://example.org", std::nullopt},
                 {"https://example.org\nsecond line", std::nullopt},
                 {"Burst copy 001 xxxx", std::nullopt},
                 {"", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto data = std::make_shared<QMimeData>();
        data->setText(QString::fromUtf8(c.text));
        const std::unique_ptr<ClipboardReader> reader = mimeDataReader(data);
        const std::vector<ClipboardItem *> items = reader->items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.front()->offersUrl(), c.url.has_value());
        EXPECT_EQ(items.front()->readUrl(), c.url);
    }
}

}  // namespace
}  // namespace ostrel
