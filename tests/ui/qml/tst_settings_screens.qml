import QtQuick
import QtTest
import Ostrel

// Pictures of the settings screen and its dialogs for a person to look at: written only when
// OSTREL_SCREENSHOT_DIR names a folder (scripts/screenshots.sh), skipped otherwise.
TestCase {
    id: testCase
    name: "SettingsScreens"
    when: windowShown
    // A test case is hidden by default; the screen under test takes taps.
    visible: true
    width: 420
    height: 820

    Component { id: shellComponent; SettingsShell { height: 820 } }
    Component { id: clearDialog; ClearDialog {} }
    Component { id: notificationsDialog; NotificationsDisabledDialog {} }
    Component { id: encryptionDialog; EncryptionConfirmDialog {} }
    Component { id: languageDialog; LanguageDialog {} }
    // The language choice with every language under its own name ("System" chosen).
    QtObject {
        id: languages
        property string chosenTag: ""
        property var options: [
            ["en", "English"], ["ar", "العربية"], ["cs", "Čeština"], ["de", "Deutsch"],
            ["el", "Ελληνικά"], ["es", "Español"], ["fi", "Suomi"], ["fr", "Français"],
            ["id", "Indonesian"], ["it", "Italiano"], ["ja", "日本語"], ["ko", "한국어"],
            ["nl", "Nederlands"], ["pl", "Polski"], ["pt", "Português"], ["ro", "Română"],
            ["ru", "Русский"], ["sv", "Svenska"], ["tr", "Türkçe"], ["uk", "Українська"],
            ["zh-Hans", "简体中文"], ["zh-Hant", "繁體中文"]].map(([tag, label]) => ({ tag: tag, label: label }))
        signal selected()
        function preload() {}
        function select(tag) {}
        function suggestedFileName() { return "Ostrel (en).json"; }
        function exportTo(file) { return ""; }
    }

    function shellIn(tag, mode) {
        const shell = createTemporaryObject(shellComponent, testCase);
        shell.backend.switchLanguage(tag);
        tryVerify(() => shell.backend.languageReady(tag), 10000);
        shell.scope.theme.mode = mode === "dark" ? 2 : 1;
        tryVerify(() => shell.page && shell.page.objectName === "settingsPage");
        tryCompare(shell.root.navigator, "busy", false);
        return shell;
    }
    function save(shell, file) {
        // Past the theme's blend and the dialog's entrance.
        wait(400);
        waitForRendering(shell);
        const dir = shell.backend.environment("OSTREL_SCREENSHOT_DIR");
        grabImage(shell).save(dir + "/" + file + ".png");
    }

    function test_pictures() {
        const probe = createTemporaryObject(shellComponent, testCase);
        const dir = probe.backend.environment("OSTREL_SCREENSHOT_DIR");
        if (dir === "")
            skip("OSTREL_SCREENSHOT_DIR is not set");
        for (const tag of ["en", "ar", "ja", "ru"]) {
            for (const mode of ["light", "dark"]) {
                const shell = shellIn(tag, mode);
                save(shell, "settings-" + tag + "-" + mode);
                const flick = findChild(shell.page, "settingsColumn").parent.parent;
                flick.contentY = flick.contentHeight - flick.height;
                save(shell, "settings-" + tag + "-" + mode + "-end");
                shell.destroy();
            }
        }
        // The hotkeys card with one hotkey that another program holds.
        for (const look of [["en", "light"], ["en", "dark"], ["ar", "dark"], ["ja", "light"]]) {
            const [tag, mode] = look;
            const shell = shellIn(tag, mode);
            shell.backend.refuseHotkeys(["pastePreviousHotkey"]);
            const hotkeyTile = findChild(shell.page, "hotkeyTile_pastePreviousHotkey");
            const flick = findChild(shell.page, "settingsColumn").parent.parent;
            flick.contentY = Math.min(hotkeyTile.mapToItem(flick.contentItem, 0, 0).y - 200,
                                      flick.contentHeight - flick.height);
            save(shell, "settings-hotkeys-" + tag + "-" + mode);
            shell.backend.refuseHotkeys([]);
            shell.destroy();
        }
        // In a Wayland session: the edge tile says the trigger is off there, and the desktop's
        // triggers stand on the hotkey tiles.
        for (const look of [["en", "light"], ["en", "dark"], ["ar", "dark"], ["ja", "light"], ["zh-Hant", "dark"]]) {
            const [tag, mode] = look;
            const shell = shellIn(tag, mode);
            shell.backend.setEdgeTriggerUnavailable(true);
            shell.backend.setHotkeyTriggers({ showHotkeyMain: "Meta+Shift+C" });
            const edgeTile = findChild(shell.page, "edgeTriggerTile");
            const flick = findChild(shell.page, "settingsColumn").parent.parent;
            flick.contentY = Math.min(edgeTile.mapToItem(flick.contentItem, 0, 0).y - 120,
                                      flick.contentHeight - flick.height);
            save(shell, "settings-wayland-" + tag + "-" + mode);
            shell.destroy();
        }
        for (const look of [["en", "light"], ["ar", "dark"], ["ja", "light"]]) {
            const [tag, mode] = look;
            const shell = shellIn(tag, mode);
            const suffix = "-" + tag + "-" + mode;
            const shots = [
                ["clear", () => shell.root.openDialog(clearDialog, { clipboardChecked: true, historyChecked: true, favoritesChecked: false })],
                ["encryption", () => shell.root.openDialog(encryptionDialog, { enabling: false })],
                ["notifications", () => shell.root.openDialog(notificationsDialog, {})],
                ["depth", () => shell.page.editMaxHistoryItems()],
                ["hotkey", () => shell.page.recordHotkey(shell.scope.texts.t.pastePrevious, "pastePreviousHotkey")],
                ["color", () => shell.page.openPrimaryColorDialog()],
                ["language", () => shell.root.openDialog(languageDialog, { languages: languages })]
            ];
            for (const [name, openIt] of shots) {
                openIt();
                tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened);
                save(shell, "dialog-" + name + suffix);
                shell.root.currentDialog.close();
                tryVerify(() => shell.root.currentDialog === null);
            }
            shell.destroy();
        }
        probe.backend.switchLanguage("en");
    }
}
