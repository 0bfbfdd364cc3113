#include "core/ports/host_channel.h"
#include "desktop/platform/linux/portal_remote_desktop.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_portal_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/peer_process.h"
#include "tests/support/private_bus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;

const QString fakePortal =
    QStringLiteral(OSTREL_SOURCE_DIR "/tests/support/fake_remote_desktop_portal.py");

constexpr int controlL = 0xffe3, shiftL = 0xffe1, keyV = 0x76;

class PortalRemoteDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isReady());
        ASSERT_TRUE(folder.isValid());
    }

    std::unique_ptr<FakePortalProcess> startPortal(QStringList options = {})
    {
        auto portal = std::make_unique<FakePortalProcess>(bus, fakePortal, std::move(options));
        EXPECT_TRUE(portal->isReady());
        return portal;
    }

    std::unique_ptr<PortalRemoteDesktop> makeKeyboard(std::chrono::milliseconds choice = 3s)
    {
        return std::make_unique<PortalRemoteDesktop>(tokenFile(), bus.connect(QStringLiteral("program")),
                                                     RemoteDesktopTimeouts{.call = 3s, .choice = choice});
    }

    QString tokenFile() const { return remoteDesktopTokenPath(folder.path()); }

    QByteArray keptToken() const
    {
        QFile file(tokenFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // The keys the portal was given, as "method key state" for the keys sent.
    static QStringList keysOf(FakePortalProcess &portal)
    {
        QStringList keys;
        for (const QJsonValue &key : QJsonDocument::fromJson(portal.command("keys")).array()) {
            const QString method = key[0].toString().remove(QStringLiteral("NotifyKeyboard"));
            keys << QStringLiteral("%1 %2 %3").arg(method).arg(key[1].toInt(), 0, 16).arg(key[2].toInt());
        }
        return keys;
    }

    // The program's own lines on the remote desktop at INFO and above.
    static QStringList lines(const LogCapture &log)
    {
        QStringList found;
        for (const LogRecord &record : log.records())
            if (record.loggerName == u"RemoteDesktop" && record.level.value >= LogLevel::Info.value)
                found << record.message;
        return found;
    }

    PrivateBus bus;
    QTemporaryDir folder;
};

QStringList pressAndRelease(const QString &method, QList<int> keys)
{
    QStringList sent;
    for (int key : keys)
        sent << QStringLiteral("%1 %2 1").arg(method).arg(key, 0, 16);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        sent << QStringLiteral("%1 %2 0").arg(method).arg(*key, 0, 16);
    return sent;
}

TEST_F(PortalRemoteDesktopTest, AsksOnceAtTheFirstPasteTypesTheKeysAndKeepsTheToken)
{
    auto portal = startPortal();
    LogCapture log;
    auto keyboard = makeKeyboard();
    // Nothing is asked before a paste needs it.
    runEventsFor(100);
    EXPECT_TRUE(portal->methods().isEmpty());

    runTask(keyboard->sendPasteKeys(PasteKeys::controlV));
    EXPECT_EQ(portal->methods().mid(0, 3),
              (QStringList{"CreateSession", "SelectDevices", "Start"}));
    const QJsonObject selection = portal->lastArguments(QStringLiteral("SelectDevices"))[1].toObject();
    EXPECT_EQ(selection[QStringLiteral("types")].toInt(), 1);
    EXPECT_EQ(selection[QStringLiteral("persist_mode")].toInt(), 2);
    EXPECT_FALSE(selection.contains(QStringLiteral("restore_token")));
    EXPECT_EQ(portal->command("asked"), "1");
    EXPECT_EQ(keysOf(*portal), pressAndRelease("Keysym", {controlL, keyV}));
    EXPECT_EQ(keptToken(), "token-1");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(tokenFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(lines(log), QStringList{"Paste keystroke into Wayland programs through the desktop's "
                                      "remote-desktop portal (version 2)"});

    // The next paste types on the same session, with the keys it is given.
    runTask(keyboard->sendPasteKeys(PasteKeys::controlShiftV));
    EXPECT_EQ(portal->methods().count("CreateSession"), 1);
    EXPECT_EQ(keysOf(*portal).mid(4), pressAndRelease("Keysym", {controlL, shiftL, keyV}));
    EXPECT_EQ(portal->command("asked"), "1");

    // The program's end closes the session.
    keyboard.reset();
    EXPECT_TRUE(waitUntil([&] { return portal->methods().contains("Session.Close"); }));
}

TEST_F(PortalRemoteDesktopTest, TheNextRunRestoresTheSessionWithTheKeptTokenWithoutAsking)
{
    auto portal = startPortal();
    runTask(makeKeyboard()->sendPasteKeys(PasteKeys::controlV));
    ASSERT_EQ(keptToken(), "token-1");

    auto nextRun = makeKeyboard();
    runTask(nextRun->sendPasteKeys(PasteKeys::controlV));
    EXPECT_EQ(portal->lastArguments(QStringLiteral("SelectDevices"))[1][QStringLiteral("restore_token")]
                  .toString(),
              "token-1");
    EXPECT_EQ(portal->command("asked"), "1");
    EXPECT_EQ(keysOf(*portal).size(), 8);
    // The token is single use: the new one is kept.
    EXPECT_EQ(keptToken(), "token-2");
}

TEST_F(PortalRemoteDesktopTest, PastesThatComeWhileTheSessionOpensWaitForIt)
{
    auto portal = startPortal();
    auto keyboard = makeKeyboard();
    auto both = [&]() -> QCoro::Task<void> {
        auto first = keyboard->sendPasteKeys(PasteKeys::controlV);
        auto second = keyboard->sendPasteKeys(PasteKeys::controlV);
        co_await std::move(first);
        co_await std::move(second);
    };
    runTask(both());
    EXPECT_EQ(portal->methods().count("CreateSession"), 1);
    EXPECT_EQ(portal->command("asked"), "1");
    EXPECT_EQ(keysOf(*portal), pressAndRelease("Keysym", {controlL, keyV}) +
                                   pressAndRelease("Keysym", {controlL, keyV}));
}

TEST_F(PortalRemoteDesktopTest, ASessionTheDesktopClosedIsOpenedAgainAtTheNextPaste)
{
    auto portal = startPortal();
    LogCapture log;
    auto keyboard = makeKeyboard();
    runTask(keyboard->sendPasteKeys(PasteKeys::controlV));
    portal->command("close");
    ASSERT_TRUE(waitUntil([&] {
        return lines(log).contains("The desktop closed the remote-desktop session; the next paste "
                                   "opens it again");
    }));

    runTask(keyboard->sendPasteKeys(PasteKeys::controlV));
    EXPECT_EQ(portal->methods().count("CreateSession"), 2);
    EXPECT_EQ(portal->lastArguments(QStringLiteral("SelectDevices"))[1][QStringLiteral("restore_token")]
                  .toString(),
              "token-1");
    EXPECT_EQ(portal->command("asked"), "1");
    EXPECT_EQ(keysOf(*portal).size(), 8);
}

TEST_F(PortalRemoteDesktopTest, KeysThePortalNoLongerTakesEndThatPasteAndTheNextOpensAgain)
{
    auto portal = startPortal();
    LogCapture log;
    auto keyboard = makeKeyboard();
    runTask(keyboard->sendPasteKeys(PasteKeys::controlV));
    portal->command("drop");
    EXPECT_THROW(runTask(keyboard->sendPasteKeys(PasteKeys::controlV)), PasteByHandError);
    EXPECT_EQ(keysOf(*portal).size(), 4);
    EXPECT_TRUE(lines(log).last().startsWith("The remote-desktop portal did not take the paste keys: "))
        << lines(log).join("\n").toStdString();

    runTask(keyboard->sendPasteKeys(PasteKeys::controlV));
    EXPECT_EQ(portal->methods().count("CreateSession"), 2);
    EXPECT_EQ(keysOf(*portal).size(), 8);
}

TEST_F(PortalRemoteDesktopTest, APortalWithoutKeySymbolsGetsTheKeyCodes)
{
    auto portal = startPortal({"--no-keysyms"});
    auto keyboard = makeKeyboard();
    runTask(keyboard->sendPasteKeys(PasteKeys::controlShiftV));
    // Left Ctrl, left Shift and V by their evdev codes.
    EXPECT_EQ(keysOf(*portal), pressAndRelease("Keycode", {29, 42, 47}));
    runTask(keyboard->sendPasteKeys(PasteKeys::controlV));
    EXPECT_EQ(keysOf(*portal).mid(6), pressAndRelease("Keycode", {29, 47}));
    EXPECT_EQ(portal->methods().count("NotifyKeyboardKeysym"), 1);
}

// Where the keyboard cannot be had: the paste is left to the user, with one line for the run.
struct RefusalCase {
    const char *name;
    QStringList options;
    bool noPortal = false;
    const char *line;
    bool sessionMade = true;
    bool withdrawn = false;  // the dialog was left open
};

class PortalRemoteDesktopRefusalTest : public PortalRemoteDesktopTest,
                                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PortalRemoteDesktopRefusalTest, EveryPasteIsLeftToTheUserAndNothingIsAskedAgain)
{
    const RefusalCase &c = GetParam();
    std::unique_ptr<FakePortalProcess> portal;
    if (!c.noPortal)
        portal = startPortal(c.options);
    LogCapture log;
    auto keyboard = makeKeyboard(500ms);
    EXPECT_THROW(runTask(keyboard->sendPasteKeys(PasteKeys::controlV)), PasteByHandError);
    const QStringList said = lines(log);
    ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
    EXPECT_TRUE(said[0].contains(QLatin1String(c.line))) << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith(": with a Wayland program in front, entries are left on the "
                                 "clipboard to paste by hand for the rest of the run"))
        << said[0].toStdString();

    if (portal) {
        // A session that was made is closed, and a dialog left open withdrawn (without waiting).
        if (c.sessionMade) {
            EXPECT_TRUE(waitUntil([&] { return portal->methods().contains("Session.Close"); }));
        }
        if (c.withdrawn) {
            EXPECT_TRUE(waitUntil([&] { return portal->methods().contains("Request.Close"); }));
        }
    }
    const QStringList calls = portal ? portal->methods() : QStringList();
    EXPECT_THROW(runTask(keyboard->sendPasteKeys(PasteKeys::controlV)), PasteByHandError);
    EXPECT_EQ(lines(log).size(), 1);
    if (!portal)
        return;
    EXPECT_EQ(portal->methods(), calls);
    EXPECT_TRUE(keysOf(*portal).isEmpty());
    EXPECT_EQ(calls.contains("Session.Close"), c.sessionMade) << calls.join(", ").toStdString();
    EXPECT_EQ(keptToken(), "<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Portals, PortalRemoteDesktopRefusalTest,
    ::testing::Values(
        RefusalCase{"none", {}, true, "No remote-desktop portal keyboard (", false},
        RefusalCase{"noInterface", {"--no-remote-desktop"}, false, "No remote-desktop portal keyboard (", false},
        RefusalCase{"noKeyboard", {"--devices", "2"}, false, "(it offers no keyboard)", false},
        RefusalCase{"sessionRefused", {"--session-answer", "2"}, false, "(the session was refused)", false},
        RefusalCase{"selectRefused", {"--select-answer", "2"}, false, "(the keyboard was refused)"},
        RefusalCase{"startCancelled", {"--start-answer", "1"}, false, "(the keyboard was cancelled)"},
        RefusalCase{"startRefused", {"--start-answer", "2"}, false, "(the keyboard was refused)"},
        RefusalCase{"keyboardNotGranted", {"--granted", "2"}, false, "(the keyboard was not granted)"},
        RefusalCase{"leftUnanswered", {"--start-answer", "9"}, false, "(the keyboard was cancelled)", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
