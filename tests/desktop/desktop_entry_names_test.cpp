#include "desktop/platform/linux/desktop_entry_names.h"
#include "tests/support/coro_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

class DesktopEntryNamesTest : public ::testing::Test {
protected:
    DesktopEntryNamesTest()
    {
        write(home, "org.keepassxc.KeePassXC.desktop",
              "[Desktop Entry]\nType=Application\nName=KeePassXC\nName[de]=KeePassXC DE\n"
              "Exec=keepassxc %f\nTryExec=keepassxc\nStartupWMClass=keepassxc\n");
        write(system, "firefox-esr.desktop",
              "[Desktop Entry]\nName=Firefox ESR\nName[zh_CN]=Firefox \xe5\xbb\xb6\xe9\x95\xbf\n"
              "Type=Application\nExec=/usr/lib/firefox-esr/firefox-esr %u\nStartupWMClass=firefox-esr\n"
              "[Desktop Action new-window]\nName=New Window\n");
        write(system, "pcmanfm.desktop",
              "[Desktop Entry]\nType=Application\nName=File Manager PCManFM\n"
              "Name[de]=PCManFM Dateimanager\nName[pt_BR]=Gerenciador\nExec=pcmanfm %U\n");
        write(system, "org.gnome.TextEditor.desktop",
              "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=\"/opt/my editor/te\" --new\n");
        write(system, "kde4/konsole.desktop",
              "[Desktop Entry]\nType=Application\nName=Konsole\nExec=konsole\n");
        // The user's copy hides the system's entry of the same id.
        write(home, "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
        write(system, "gone.desktop", "[Desktop Entry]\nType=Application\nName=Shown\nExec=gone\n");
        write(system, "link.desktop", "[Desktop Entry]\nType=Link\nName=A link\nExec=keepassxc\n");
    }

    static void write(const QTemporaryDir &folder, const QString &name, const QByteArray &text)
    {
        const QString path = folder.filePath(QStringLiteral("applications/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QStringList folders() const { return {home.path(), system.path()}; }

    QTemporaryDir home, system;
};

TEST_F(DesktopEntryNamesTest, MatchesByApplicationIdThenWindowClassThenExecutable)
{
    const QList<DesktopEntry> entries = readDesktopEntries(folders());
    struct Case {
        const char *what;
        FrontAppFacts app;
        const char *id;  // nullptr: no entry
    };
    const Case cases[] = {
        {"GTK application id", {.applicationId = "org.gnome.TextEditor", .executable = "x"},
         "org.gnome.TextEditor"},
        {"StartupWMClass", {.wmInstance = "Navigator", .wmClass = "firefox-esr", .executable = "firefox-bin"},
         "firefox-esr"},
        {"StartupWMClass, case aside", {.wmInstance = "keepassxc", .wmClass = "KeePassXC"},
         "org.keepassxc.KeePassXC"},
        {"WM_CLASS against the file name", {.wmInstance = "pcmanfm", .wmClass = "Pcmanfm"}, "pcmanfm"},
        {"WM_CLASS against a reverse-domain id's end", {.wmClass = "TextEditor"}, "org.gnome.TextEditor"},
        {"executable against Exec, quoted", {.wmClass = "Te", .executable = "te"}, "org.gnome.TextEditor"},
        {"executable against Exec in a subfolder's entry", {.executable = "konsole"}, "kde4-konsole"},
        {"a hidden entry hides the one below", {.executable = "gone"}, nullptr},
        {"nothing known", {.wmClass = "Other", .executable = "other"}, nullptr},
        {"a Wayland app id against the entry's id", waylandAppFacts("org.gnome.TextEditor"),
         "org.gnome.TextEditor"},
        {"a Wayland app id against StartupWMClass", waylandAppFacts("keepassxc"),
         "org.keepassxc.KeePassXC"},
        {"a Wayland app id against the file name, case aside", waylandAppFacts("PCManFM"), "pcmanfm"},
        {"a Wayland app id is no executable", waylandAppFacts("konsole"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DesktopEntry *entry = matchDesktopEntry(entries, c.app);
        if (!c.id) {
            EXPECT_EQ(entry, nullptr) << entry->id.toStdString();
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id, QLatin1String(c.id));
    }
}

TEST_F(DesktopEntryNamesTest, NamesInTheInterfaceLanguageWhereTheEntryHasIt)
{
    const QList<DesktopEntry> entries = readDesktopEntries(folders());
    const auto named = [&](const char *exe, const char *tag) {
        return localizedName(*matchDesktopEntry(entries, {.executable = exe}), QLatin1String(tag));
    };
    EXPECT_EQ(named("pcmanfm", "en"), QStringLiteral("File Manager PCManFM"));
    EXPECT_EQ(named("pcmanfm", "de"), QStringLiteral("PCManFM Dateimanager"));
    EXPECT_EQ(named("pcmanfm", "pt"), QStringLiteral("Gerenciador"));
    EXPECT_EQ(named("pcmanfm", "fr"), QStringLiteral("File Manager PCManFM"));
    EXPECT_EQ(named("firefox-esr", "zh-Hans"), QStringLiteral("Firefox \u5ef6\u957f"));
    EXPECT_EQ(named("firefox-esr", "zh-Hant"), QStringLiteral("Firefox ESR"));
}

TEST_F(DesktopEntryNamesTest, LooksUpOncePerProgramAndFallsBackToTheProcessName)
{
    DesktopEntryNames names(folders());
    const FrontAppFacts keepass{.wmInstance = "keepassxc", .wmClass = "KeePassXC", .executable = "keepassxc"};
    EXPECT_EQ(test::runTask(names.nameOf(keepass, QStringLiteral("de"))), QStringLiteral("KeePassXC DE"));
    EXPECT_EQ(test::runTask(names.nameOf(keepass, QStringLiteral("en"))), QStringLiteral("KeePassXC"));
    EXPECT_EQ(test::runTask(names.nameOf({.wmClass = "Xterm", .executable = "xterm"}, "en")),
              QStringLiteral("xterm"));
    EXPECT_EQ(test::runTask(names.nameOf({.wmInstance = "x", .wmClass = "XClass"}, "en")),
              QStringLiteral("XClass"));
    EXPECT_EQ(test::runTask(names.nameOf(waylandAppFacts("gtk_window.py"), "en")),
              QStringLiteral("gtk_window.py"));
    EXPECT_EQ(test::runTask(names.nameOf(waylandAppFacts("org.keepassxc.KeePassXC"), "de")),
              QStringLiteral("KeePassXC DE"));
    // The entries were read once: a later change of the files is not seen for a known program.
    QFile::remove(home.filePath(QStringLiteral("applications/org.keepassxc.KeePassXC.desktop")));
    EXPECT_EQ(test::runTask(names.nameOf(keepass, QStringLiteral("de"))), QStringLiteral("KeePassXC DE"));
}

}  // namespace
}  // namespace ostrel
