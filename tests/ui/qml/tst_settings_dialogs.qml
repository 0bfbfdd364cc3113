import QtQuick
import QtTest
import Ostrel

TestCase {
    id: testCase
    name: "SettingsDialogs"
    when: windowShown
    // A test case is hidden by default; the screen under test takes taps.
    visible: true
    width: 420
    height: 720

    Component { id: shellComponent; SettingsShell {} }
    Component { id: clearDialog; ClearDialog {} }
    Component { id: notificationsDialog; NotificationsDisabledDialog {} }
    Component { id: encryptionDialog; EncryptionConfirmDialog {} }

    function makeShell() {
        const shell = createTemporaryObject(shellComponent, testCase);
        verify(shell);
        tryVerify(() => shell.page && shell.page.objectName === "settingsPage");
        tryCompare(shell.root.navigator, "busy", false);
        return shell;
    }
    function open(shell, component, properties) {
        const state = { answered: false, result: "unset" };
        shell.root.openDialog(component, properties || {}).then(r => { state.answered = true; state.result = r; });
        tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened);
        state.dialog = shell.root.currentDialog;
        return state;
    }
    function answerOf(state) {
        tryVerify(() => state.answered);
        return state.result;
    }
    function tapOutside(shell) {
        mouseClick(shell, 4, 4);
    }
    function waitValue(shell, name, value, message) {
        tryVerify(() => JSON.stringify(shell.controller.values[name]) === JSON.stringify(value), 5000,
                  (message || name) + ": " + JSON.stringify(shell.controller.values[name]) + " != " + JSON.stringify(value));
    }

    function test_clear_dialog_answers() {
        const shell = makeShell();
        const asOpened = { clipboardChecked: true, historyChecked: true, favoritesChecked: false };
        const cases = [
            { name: "as opened", flip: [], end: "ok", answer: 3 },
            { name: "favourites alone", flip: ["clearClipboard", "clearHistory", "clearFavorites"], end: "ok", answer: 4 },
            { name: "all three", flip: ["clearFavorites"], end: "ok", answer: 7 },
            { name: "clipboard alone", flip: ["clearHistory"], end: "ok", answer: 1 },
            { name: "cancel", flip: ["clearFavorites"], end: "cancel", answer: 0 },
            { name: "outside", flip: [], end: "outside", answer: null },
            { name: "escape", flip: [], end: "escape", answer: null }
        ];
        for (const c of cases) {
            const state = open(shell, clearDialog, asOpened);
            for (const box of c.flip)
                mouseClick(findChild(state.dialog, box));
            if (c.end === "ok")
                mouseClick(findChild(state.dialog, "okButton"));
            else if (c.end === "cancel")
                mouseClick(findChild(state.dialog, "cancelButton"));
            else if (c.end === "escape")
                keyClick(Qt.Key_Escape);
            else
                tapOutside(shell);
            compare(answerOf(state), c.answer, c.name);
        }
    }

    function test_clear_dialog_ok_is_disabled_with_nothing_ticked() {
        const shell = makeShell();
        const state = open(shell, clearDialog, { clipboardChecked: true, historyChecked: true, favoritesChecked: false });
        const ok = findChild(state.dialog, "okButton");
        mouseClick(findChild(state.dialog, "clearClipboard"));
        mouseClick(findChild(state.dialog, "clearHistory"));
        compare(ok.enabled, false);
        mouseClick(ok);
        wait(0);
        compare(state.answered, false);
        // The box itself flips its tick too.
        const favourites = findChild(state.dialog, "clearFavorites");
        mouseClick(favourites, 20, favourites.height / 2);
        compare(ok.enabled, true);
        mouseClick(ok);
        compare(answerOf(state), 4);
    }

    function test_notifications_and_encryption_dialog_answers() {
        const shell = makeShell();
        const cases = [
            { component: notificationsDialog, button: "openSettingsButton", answer: true },
            { component: notificationsDialog, button: "notNowButton", answer: false },
            { component: notificationsDialog, button: null, answer: null },
            { component: encryptionDialog, button: "okButton", answer: true },
            { component: encryptionDialog, button: "cancelButton", answer: false },
            { component: encryptionDialog, button: null, answer: null }
        ];
        for (const c of cases) {
            const state = open(shell, c.component, {});
            if (c.button)
                mouseClick(findChild(state.dialog, c.button));
            else
                tapOutside(shell);
            compare(answerOf(state), c.answer, c.button);
        }
        const t = shell.scope.texts.t;
        for (const enabling of [true, false]) {
            const state = open(shell, encryptionDialog, { enabling: enabling });
            compare(state.dialog.titleText, enabling ? t.enableEncryptionTitle : t.disableEncryptionTitle);
            keyClick(Qt.Key_Escape);
            answerOf(state);
        }
    }

    // Opens the colour dialog from the settings tile with the colour set (or none), moves the
    // wheel, and ends it; the colour that stays.
    function colorAfter(shell, initial, end) {
        shell.controller.setPrimaryColor(initial === null ? null : Qt.color(initial));
        tryVerify(() => (shell.controller.values.primaryColor === null) === (initial === null));
        const colorTile = findChild(shell.page, "primaryColorTile");
        mouseClick(colorTile);
        tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened);
        const dialog = shell.root.currentDialog;
        const disc = findChild(dialog, "colorDisc");
        const before = shell.controller.values.primaryColor;
        mouseClick(disc, disc.width * 0.8, disc.height * 0.3);
        tryVerify(() => shell.controller.values.primaryColor !== before && shell.controller.values.primaryColor !== null);
        // The setting follows the wheel while the dialog is open.
        const live = shell.controller.values.primaryColor;
        verify(dialog.opened);
        if (end === "ok")
            mouseClick(findChild(dialog, "okButton"));
        else if (end === "cancel")
            mouseClick(findChild(dialog, "cancelButton"));
        else if (end === "escape")
            keyClick(Qt.Key_Escape);
        else
            mouseClick(shell, 4, 4);
        tryVerify(() => shell.root.currentDialog === null);
        return live;
    }

    function test_color_dialog_outcomes() {
        const shell = makeShell();
        const set = "#ff336699";
        const setValue = 0xFF336699;
        const cases = [
            { initial: null, end: "cancel", keeps: "initial" },
            { initial: null, end: "escape", keeps: "live" },
            { initial: null, end: "outside", keeps: "live" },
            { initial: null, end: "ok", keeps: "live" },
            { initial: set, end: "cancel", keeps: "initial" },
            { initial: set, end: "escape", keeps: "live" },
            { initial: set, end: "outside", keeps: "live" },
            { initial: set, end: "ok", keeps: "live" }
        ];
        for (const c of cases) {
            const name = (c.initial || "unset") + " " + c.end;
            const live = colorAfter(shell, c.initial, c.end);
            const expected = c.keeps === "live" ? live : c.initial === null ? null : setValue;
            waitValue(shell, "primaryColor", expected, name);
        }
    }

    function test_dynamic_color_twice_from_unset_passes_through_the_default() {
        const shell = makeShell();
        shell.controller.setPrimaryColor(null);
        waitValue(shell, "primaryColor", null);
        mouseClick(findChild(shell.page, "primaryColorTile"));
        tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened);
        const dialog = shell.root.currentDialog;
        const button = findChild(dialog, "dynamicColorButton");
        compare(button.iconText, "\ue834");
        mouseClick(button);
        waitValue(shell, "primaryColor", 0xFF607D8B);
        compare(button.iconText, "\ue835");
        mouseClick(button);
        waitValue(shell, "primaryColor", null);
        mouseClick(findChild(dialog, "okButton"));
        tryVerify(() => shell.root.currentDialog === null);
    }
}
