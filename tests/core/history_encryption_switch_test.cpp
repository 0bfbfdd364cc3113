#include "core/settings/history_encryption_switch.h"

#include "store/box.h"
#include "tests/core/history_fixture.h"
#include "tests/support/log_capture.h"

namespace ostrel {
namespace {

using test::runTask;

// The history over a real box (the shared fixture), and a record of the switch's steps as they
// become visible: each change of the history, the settings and the clipboard state, with the
// box in use at that moment.
class HistoryEncryptionSwitchTest : public test::BoxHistoryFixture {
protected:
    void SetUp() override
    {
        BoxHistoryFixture::SetUp();
        QObject::connect(&history(), &NotifierBase::stateChanged, [this] {
            steps << QStringLiteral("history %1 in %2").arg(history().state().size()).arg(boxName());
        });
        QObject::connect(&settings(), &NotifierBase::stateChanged, [this] {
            steps << QStringLiteral("encryption %1 in %2")
                         .arg(settings().state().historyEncryption ? "on" : "off", boxName());
        });
        QObject::connect(&clipboardState(), &NotifierBase::stateChanged, [this] {
            steps << QStringLiteral("clipboard read in %1").arg(boxName());
        });
    }

    SettingsNotifier &settings() { return container->read(settingsProvider); }
    ClipboardNotifier &clipboardState() { return container->read(clipboardProvider); }
    QString boxName() const
    {
        return persistence->historyBox() ? persistence->historyBox()->box().name()
                                         : QStringLiteral("memory");
    }
    QString storePath(const QString &file) const
    {
        return QDir(folder.path()).filePath(QStringLiteral("quarn/") + file);
    }

    // Copies the text from an application: the clipboard changes and is read under its name.
    void copy(const QString &text, const QString &appName)
    {
        clipboard.putItems({test::FakeClipboardItem{.plainText = text}});
        ReadClipboardAction read{.appName = appName};
        runTask(clipboardState().dispatch(std::move(read)));
    }
    // A history of a favourite from "Editor" and, newest, the clipboard's content from
    // "Terminal"; the record of steps starts after it.
    void startWithHistory()
    {
        copy(QStringLiteral("older"), QStringLiteral("Editor"));
        SetFavoriteAction favourite{.id = history().state().first().id, .isFavorite = true};
        runTask(history().dispatch(std::move(favourite)));
        copy(QStringLiteral("newest"), QStringLiteral("Terminal"));
        ASSERT_EQ(history().state().size(), 2);
        steps.clear();
    }

    void switchTo(bool value, std::optional<bool> answer)
    {
        HistoryEncryptionSwitchServices services{
            settings(), history(), clipboardState(), *persistence,
            [this, answer](bool current) -> QCoro::Task<std::optional<bool>> {
                steps << QStringLiteral("confirm while %1").arg(current ? "on" : "off");
                co_return answer;
            }};
        runTask(switchHistoryEncryption(root, std::move(services), value));
    }

    test::LogCapture logs;
    QStringList steps;
};

TEST_F(HistoryEncryptionSwitchTest, OkRunsTheStepsInOrderAndLeavesOnlyTheReReadEntryInTheNewBox)
{
    startWithHistory();
    switchTo(false, true);
    EXPECT_EQ(steps, (QStringList{
                         "confirm while on",
                         "history 0 in history_enc",
                         "encryption off in history_enc",
                         "history 1 in history_plain",
                         "clipboard read in history_plain",
                     }));
    ASSERT_EQ(history().state().size(), 1);
    const ClipboardEntry &entry = history().state().first();
    EXPECT_EQ(entry.text, QStringLiteral("newest"));
    EXPECT_EQ(entry.appName, QStringLiteral("Terminal"));
    EXPECT_FALSE(entry.isFavorite);
    EXPECT_EQ(clipboardState().state().historyId, entry.id);
    EXPECT_EQ(persistence->loadHistory(), history().state());
    EXPECT_FALSE(QFileInfo::exists(storePath("history_enc.quarn")));
    EXPECT_EQ(persistence->settings().getBool(QStringLiteral("history_encryption")), false);
    EXPECT_TRUE(root.messages.isEmpty()) << root.messages.join('\n').toStdString();

    // And back again, into a new encrypted box.
    steps.clear();
    switchTo(true, true);
    EXPECT_EQ(steps.first(), QStringLiteral("confirm while off"));
    EXPECT_EQ(boxName(), QStringLiteral("history_enc"));
    ASSERT_EQ(history().state().size(), 1);
    EXPECT_EQ(history().state().first().appName, QStringLiteral("Terminal"));
}

TEST_F(HistoryEncryptionSwitchTest, AnythingButOkAndTheCurrentValueChangeNothing)
{
    const struct {
        const char *name;
        bool value;
        std::optional<bool> answer;
        QStringList steps;
    } cases[] = {
        {"Cancel", false, false, {"confirm while on"}},
        {"closed without an answer", false, std::nullopt, {"confirm while on"}},
        {"the current value", true, true, {}},
    };
    startWithHistory();
    const QList<ClipboardEntry> before = history().state();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        switchTo(c.value, c.answer);
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(settings().state().historyEncryption);
        EXPECT_EQ(history().state(), before);
        EXPECT_EQ(persistence->loadHistory(), before);
        EXPECT_EQ(boxName(), QStringLiteral("history_enc"));
    }
}

TEST_F(HistoryEncryptionSwitchTest, AFailedResetStopsWithItsMessageAndTheHistoryGoesOnInMemory)
{
    startWithHistory();
    // The new box cannot be made: a folder that cannot be deleted stands at its file's place.
    ASSERT_TRUE(QDir().mkpath(storePath("history_plain.quarn/kept")));
    switchTo(false, true);
    EXPECT_EQ(boxName(), QStringLiteral("memory"));
    ASSERT_EQ(root.messages.size(), 1);
    EXPECT_TRUE(root.messages.first().startsWith(QStringLiteral("Failed to reset Quarn history store: ")))
        << root.messages.first().toStdString();
    EXPECT_TRUE(history().state().isEmpty()) << "the clipboard is not read after the failure";
    EXPECT_FALSE(settings().state().historyEncryption) << "the steps before the failure stay done";

    copy(QStringLiteral("after"), QStringLiteral("Editor"));
    ASSERT_EQ(history().state().size(), 1);
    EXPECT_EQ(persistence->memoryEntries(), history().state());
}

TEST_F(HistoryEncryptionSwitchTest, AFailureIsNotShownOnAScreenThatIsGone)
{
    startWithHistory();
    ASSERT_TRUE(QDir().mkpath(storePath("history_plain.quarn/kept")));
    root.mounted = false;
    switchTo(false, true);
    EXPECT_TRUE(root.messages.isEmpty());
}

}  // namespace
}  // namespace ostrel
