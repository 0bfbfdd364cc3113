#include "core/history/add_entry.h"
#include "core/ports/entry_announcer.h"
#include "tests/core/history_fixture.h"

namespace ostrel {
namespace {

using test::idsOf;
using test::runTask;
using test::textEntry;

class RecordingEntryAnnouncer : public EntryAnnouncer {
public:
    bool notificationsReady() const override { return ready; }
    void showEntryNotification(const ClipboardEntry &entry, bool withSound) override
    {
        shown.append({entry.id, withSound});
    }
    bool ready = true;
    QList<std::pair<qint64, bool>> shown;
};

class AddEntryTest : public test::HistoryFixture {
protected:
    std::optional<qint64> add(ClipboardState state, std::optional<QString> app = std::nullopt)
    {
        return runTask(addToHistory(addServices(&toasts), std::move(state), std::move(app)));
    }

    RecordingEntryAnnouncer toasts;
};

TEST_F(AddEntryTest, ATextIsAddedUnderANewIdWithTheCaptureMoment)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(add({.text = QStringLiteral("hello")}, QStringLiteral("Editor")), 1);
    EXPECT_EQ(add({.text = QStringLiteral("second")}), 2);

    const QList<ClipboardEntry> &list = history().state();
    ASSERT_EQ(idsOf(list), (QList<qint64>{2, 1}));
    EXPECT_EQ(list[1].appName, QStringLiteral("Editor"));
    EXPECT_EQ(list[0].appName, QString()) << "no application is the empty name";
    EXPECT_EQ(list[1].hash, contentHash({.text = QStringLiteral("hello")}));
    EXPECT_EQ(list[1].timestamp.timeSpec(), Qt::UTC);
    EXPECT_GE(list[1].timestamp, before);
    EXPECT_LE(list[1].timestamp, QDateTime::currentDateTimeUtc());
}

struct IgnoredCase {
    const char *name;
    bool ignoreImages;
    bool ignoreFiles;
    ClipboardState state;
    bool added;
};

class IgnoredContentTest : public AddEntryTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredContentTest, IgnoredContentAddsNothingAndTakesNoId)
{
    const IgnoredCase &c = GetParam();
    runTask(settings().set<&SettingsState::ignoreImages>(c.ignoreImages));
    runTask(settings().set<&SettingsState::ignoreFiles>(c.ignoreFiles));
    EXPECT_EQ(add(c.state).has_value(), c.added);
    EXPECT_EQ(history().state().size(), c.added ? 1 : 0);
    EXPECT_EQ(runTask(persistence.nextEntryId()), c.added ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredContentTest,
    ::testing::Values(
        IgnoredCase{"Empty", false, false, {}, false},
        IgnoredCase{"ImageWithTextIgnored", true, false,
                    {.text = QString("caption"), .image = QByteArray("img"),
                     .imageFormat = ImageFormat::gif},
                    false},
        IgnoredCase{"ImageKept", false, true,
                    {.image = QByteArray("img"), .imageFormat = ImageFormat::gif}, true},
        IgnoredCase{"FilesIgnored", false, true, {.files = {"/a"}}, false},
        IgnoredCase{"FilesKept", true, false, {.files = {"/a"}}, true},
        IgnoredCase{"TextUnderBothIgnores", true, true, {.text = QString("t")}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AddEntryTest, HtmlIsKeptOnlyWhileFormattingIsPreserved)
{
    const ClipboardState rich{.text = QStringLiteral("a"), .html = QStringLiteral("<b>a</b>")};
    add(rich);
    EXPECT_EQ(history().state().first().html, std::nullopt);
    runTask(settings().set<&SettingsState::preserveFormatting>(true));
    add({.text = QStringLiteral("b"), .html = QStringLiteral("<b>b</b>")});
    EXPECT_EQ(history().state().first().html, QStringLiteral("<b>b</b>"));
    add(rich);
    EXPECT_EQ(history().state().first().html, QStringLiteral("<b>a</b>"))
        << "the re-copy takes the new capture's HTML";
}

TEST_F(AddEntryTest, AVeryLongTextIsCutWithoutHtmlWhileItsHashCoversAllOfIt)
{
    runTask(settings().set<&SettingsState::preserveFormatting>(true));
    const ClipboardState longText{.text = QString(2000000, QLatin1Char('x')) + QStringLiteral("end"),
                                  .html = QStringLiteral("<p>x</p>")};
    const std::optional<qint64> first = add(longText);
    const ClipboardEntry &stored = history().state().first();
    EXPECT_EQ(stored.text->size(), maxEntryTextLength);
    EXPECT_TRUE(isTruncated(stored));
    EXPECT_EQ(stored.html, std::nullopt);
    EXPECT_EQ(stored.hash, contentHash(longText));

    add({.text = QStringLiteral("between")});
    const std::optional<qint64> again = add(longText);
    EXPECT_EQ(idsOf(history().state()), (QList<qint64>{*again, 2})) << "the long text moved";
    EXPECT_NE(again, first);
}

TEST_F(AddEntryTest, TheDepthIsLimitedToTenThroughTenThousand)
{
    EXPECT_EQ(effectiveHistoryDepth(5), 10);
    EXPECT_EQ(effectiveHistoryDepth(10), 10);
    EXPECT_EQ(effectiveHistoryDepth(200), 200);
    EXPECT_EQ(effectiveHistoryDepth(20000), 10000);
    EXPECT_EQ(effectiveHistoryDepth(-1), 10);

    QList<ClipboardEntry> twelve;
    for (int id = 12; id >= 1; --id)
        twelve << textEntry(id, QString::number(id));
    startWith(twelve);
    runTask(persistence.nextEntryId());  // ids continue above the loaded ones
    runTask(settings().set<&SettingsState::historyDepth>(5));
    add({.text = QStringLiteral("new")});
    EXPECT_EQ(history().state().size(), 10) << "depth 5 counts as 10";
}

TEST_F(AddEntryTest, ABmpIsSavedAsPngWhileTheHashIsTheBmpsOwn)
{
    const ClipboardState state{.image = test::bmpBytes(), .imageFormat = ImageFormat::bmp};

    add(state);
    const ClipboardEntry entry = history().state().first();
    ASSERT_TRUE(entry.imageFile);
    EXPECT_TRUE(entry.imageFile->startsWith(QStringLiteral("Ostrel_")));
    EXPECT_TRUE(entry.imageFile->endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(imageExists(*entry.imageFile));
    EXPECT_EQ(entry.hash, contentHash(state));

    add({.text = QStringLiteral("between")});
    add(state);
    EXPECT_EQ(history().state().size(), 2) << "the same BMP again moves its entry";
    EXPECT_EQ(history().state().first().imageFile, entry.imageFile);
}

TEST_F(AddEntryTest, TheNewEntryIsAnnouncedOnlyWhenNotificationsAreOnAndReady)
{
    const struct {
        bool show;
        bool sound;
        bool ready;
        bool announced;
    } cases[] = {{true, false, true, true}, {true, true, true, true},
                 {false, true, true, false}, {true, true, false, false}};
    qint64 n = 0;
    for (const auto &c : cases) {
        runTask(settings().set<&SettingsState::showNotifications>(c.show));
        runTask(settings().set<&SettingsState::notificationSound>(c.sound));
        toasts.ready = c.ready;
        toasts.shown.clear();
        const std::optional<qint64> id = add({.text = QStringLiteral("t%1").arg(++n)});
        if (c.announced)
            EXPECT_EQ(toasts.shown, (QList<std::pair<qint64, bool>>{{*id, c.sound}}));
        else
            EXPECT_TRUE(toasts.shown.isEmpty());
    }
}

}  // namespace
}  // namespace ostrel
