import QtQuick
import QtTest
import Ostrel

TestCase {
    id: testCase
    name: "SettingsPage"
    when: windowShown
    // A test case is hidden by default; the screen under test takes taps.
    visible: true
    width: 420
    height: 720

    Component { id: shellComponent; SettingsShell {} }

    function makeShell() {
        const shell = createTemporaryObject(shellComponent, testCase);
        verify(shell);
        tryVerify(() => shell.page && shell.page.objectName === "settingsPage");
        tryCompare(shell.root.navigator, "busy", false);
        return shell;
    }
    function tile(shell, name) {
        const found = findChild(shell.page, name);
        verify(found, name);
        return found;
    }
    // Scrolls the item into view and taps it (at x from its leading side, when given).
    function tap(shell, item, x) {
        let f = item.parent;
        while (f && f.contentY === undefined)
            f = f.parent;
        if (f) {
            const y = item.mapToItem(f.contentItem, 0, 0).y;
            f.contentY = Math.max(0, Math.min(y - 100, f.contentHeight - f.height));
        }
        waitForRendering(shell);
        mouseClick(item, x === undefined ? item.width / 2 : x, item.height / 2);
    }
    // Waits until the setting holds the value (the values map is replaced on every change).
    function waitValue(shell, name, value, message) {
        tryVerify(() => JSON.stringify(shell.controller.values[name]) === JSON.stringify(value), 5000,
                  (message || name) + ": " + JSON.stringify(shell.controller.values[name]) + " != " + JSON.stringify(value));
    }
    function openedDialog(shell) {
        tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened);
        return shell.root.currentDialog;
    }
    function dialogGone(shell) {
        tryVerify(() => shell.root.currentDialog === null);
    }

    function test_theme_tile_taps_go_light_system_dark_light() {
        const shell = makeShell();
        shell.controller.setThemeMode(1, shell.page);
        waitValue(shell, "themeMode", "light");
        const theme = tile(shell, "themeTile");
        for (const expected of ["system", "dark", "light"]) {
            tap(shell, theme, 60);
            waitValue(shell, "themeMode", expected);
        }
        // The window backdrop follows after each change.
        tryVerify(() => shell.backend.calls.filter(c => c === "applyWindowTheme").length === 4);
    }

    function test_theme_buttons_set_their_own_mode() {
        const shell = makeShell();
        const buttons = tile(shell, "themeButtons");
        tap(shell, findChild(buttons, "segment_2"));
        waitValue(shell, "themeMode", "dark");
        tap(shell, findChild(buttons, "segment_1"));
        waitValue(shell, "themeMode", "light");
    }

    function test_position_buttons_read_right_left_in_arabic_and_each_sets_its_own_edge() {
        const shell = makeShell();
        shell.backend.switchLanguage("ar");
        tryVerify(() => shell.scope.texts.rightToLeft);
        shell.controller.setSetting("windowOnRight", false);
        waitValue(shell, "windowOnRight", false);
        const buttons = tile(shell, "sideButtons");
        const t = shell.scope.texts.t;
        compare(buttons.segments.map(s => s.toolTip), [t.right, t.left]);
        waitForRendering(shell);
        const right = findChild(buttons, "segment_true");
        const left = findChild(buttons, "segment_false");
        // Read from the right: the Right button comes first, on the right.
        verify(right.mapToItem(null, 0, 0).x > left.mapToItem(null, 0, 0).x);
        tap(shell, right);
        waitValue(shell, "windowOnRight", true);
        compare(findChild(tile(shell, "positionTile"), "tileSubtitle").text, t.right);
        tap(shell, left);
        waitValue(shell, "windowOnRight", false);
        shell.backend.switchLanguage("en");
        tryVerify(() => !shell.scope.texts.rightToLeft);
    }

    function test_sound_is_off_and_disabled_while_notifications_are_off_and_keeps_its_value() {
        const shell = makeShell();
        const sound = tile(shell, "notificationSoundTile");
        shell.controller.setSetting("notificationSound", true);
        tryCompare(sound, "value", true);
        compare(sound.enabled, true);

        tap(shell, tile(shell, "showNotificationsTile"));
        waitValue(shell, "showNotifications", false);
        compare(sound.value, false);
        compare(sound.enabled, false);
        tap(shell, sound);
        compare(shell.controller.values.notificationSound, true);
        compare(shell.backend.storedBool("notification_sound"), true);
        tryVerify(() => shell.backend.calls.includes("cancelNotificationsIfReady"));

        tap(shell, tile(shell, "showNotificationsTile"));
        tryCompare(sound, "value", true);
        compare(sound.enabled, true);
        tryVerify(() => shell.backend.calls.includes("checkNotificationPermission"));
    }

    function test_keep_plain_text_only_is_the_inverse_of_preserve_formatting() {
        const shell = makeShell();
        const plain = tile(shell, "plainTextTile");
        compare(shell.controller.values.preserveFormatting, false);
        compare(plain.value, true);
        tap(shell, plain);
        waitValue(shell, "preserveFormatting", true);
        compare(plain.value, false);
        tap(shell, findChild(plain, "tileSwitch"));
        waitValue(shell, "preserveFormatting", false);
    }

    function test_an_autostart_entry_that_cannot_be_written_still_changes_the_switch() {
        const shell = makeShell();
        shell.root.messageBar.clockRunning = false;
        shell.backend.autostartWritable = false;
        const autostart = tile(shell, "autostartTile");
        compare(autostart.value, true);
        tap(shell, autostart);
        tryCompare(autostart, "value", false);
        tryCompare(shell.root.messageBar, "shown", true);
        compare(shell.root.messageBar.text, "Failed to edit autostart");
        compare(shell.backend.calls.filter(c => c.startsWith("setAutoStart")), ["setAutoStart false"]);
    }

    function test_primary_color_subtitle_and_disc() {
        const shell = makeShell();
        const colorTile = tile(shell, "primaryColorTile");
        const subtitle = findChild(colorTile, "tileSubtitle");
        const disc = findChild(colorTile, "colorDisc");
        const t = shell.scope.texts.t;
        const cases = [
            { color: null, label: t.dynamicOption, disc: "#607d8b" },
            { color: "#607d8b", label: t.defaultOption, disc: "#607d8b" },
            { color: "#607d8c", label: t.customOption, disc: "#607d8c" }
        ];
        for (const c of cases) {
            shell.controller.setPrimaryColor(c.color === null ? null : Qt.color(c.color));
            tryCompare(subtitle, "text", c.label);
            verify(Qt.colorEqual(disc.color, c.disc), c.label + ": " + disc.color);
        }
    }

    function test_max_history_items_input() {
        const shell = makeShell();
        const cases = [
            { text: "5", end: "ok", depth: 10 },
            { text: "20000", end: "ok", depth: 10000 },
            { text: "0200", end: "enter", depth: 200 },
            { paste: "1a2", end: "ok", depth: 12 },
            { typed: "3b4", end: "enter", depth: 34 },
            { text: "", end: "ok", depth: null },
            { text: "1234567890123456789012345", end: "ok", depth: null },
            { text: "50", end: "cancel", depth: null },
            { text: "50", end: "escape", depth: null },
            { text: "50", end: "outside", depth: null }
        ];
        const depthTile = tile(shell, "maxHistoryTile");
        let marker = false;
        for (const c of cases) {
            const name = JSON.stringify(c);
            shell.controller.submitHistoryDepth("300");
            waitValue(shell, "historyDepth", 300, name);
            tap(shell, depthTile);
            const dialog = openedDialog(shell);
            const field = dialog.field;
            compare(field.text, "300", name);
            if (c.paste !== undefined) {
                field.text = "";
                clipboardSource.text = c.paste;
                clipboardSource.selectAll();
                clipboardSource.copy();
                field.forceActiveFocus();
                field.paste();
            } else if (c.typed !== undefined) {
                field.forceActiveFocus();
                field.selectAll();
                keyClick(Qt.Key_Delete);
                for (const ch of c.typed)
                    keyClick(ch);
            } else {
                field.text = c.text;
            }
            if (c.paste !== undefined || c.typed !== undefined)
                verify(/^[0-9]*$/.test(field.text), name + ": " + field.text);
            if (c.end === "ok")
                mouseClick(findChild(dialog, "okButton"));
            else if (c.end === "cancel")
                mouseClick(findChild(dialog, "cancelButton"));
            else if (c.end === "enter") {
                field.forceActiveFocus();
                keyClick(Qt.Key_Return);
            } else if (c.end === "escape")
                keyClick(Qt.Key_Escape);
            else
                mouseClick(shell, 4, 4);
            dialogGone(shell);
            if (c.depth !== null) {
                waitValue(shell, "historyDepth", c.depth, name);
            } else {
                // A later change lands after whatever this answer might have started.
                marker = !marker;
                shell.controller.setSetting("ignoreFiles", marker);
                waitValue(shell, "ignoreFiles", marker);
                compare(shell.controller.values.historyDepth, 300, name);
            }
        }
    }

    TextInput { id: clipboardSource; visible: false }

    function test_recorder_ok_is_enabled_at_once_and_answers_the_last_recorded_hotkey() {
        const shell = makeShell();
        const hotkeyTile = tile(shell, "hotkeyTile_pastePreviousHotkey");
        compare(findChild(hotkeyTile, "hotkeyCaps").keys, ["Ctrl", "Shift", "Alt", "V"]);

        tap(shell, hotkeyTile);
        let dialog = openedDialog(shell);
        compare(dialog.titleText, shell.scope.texts.t.pastePrevious);
        verify(findChild(dialog, "okButton").enabled);
        compare(shell.backend.calls[shell.backend.calls.length - 1], "suspendHotkeys");
        keyClick(Qt.Key_J, Qt.ControlModifier);
        keyClick(Qt.Key_Control);  // a lone modifier records nothing
        keyClick(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier);
        compare(findChild(dialog, "recorderCaps").keys, ["Ctrl", "Alt", "K"]);
        mouseClick(findChild(dialog, "okButton"));
        dialogGone(shell);
        waitValue(shell, "pastePreviousHotkey", '{"usageCode":458766,"modifiers":["alt","control"]}');
        tryCompare(findChild(hotkeyTile, "hotkeyCaps"), "keys", ["Ctrl", "Alt", "K"]);
        compare(shell.backend.calls[shell.backend.calls.length - 1], "resumeHotkeys");

        // Cancel keeps the hotkey, and our hotkeys come back all the same.
        tap(shell, hotkeyTile);
        dialog = openedDialog(shell);
        keyClick(Qt.Key_F5, Qt.ShiftModifier);
        mouseClick(findChild(dialog, "cancelButton"));
        dialogGone(shell);
        compare(shell.backend.calls.slice(-2), ["suspendHotkeys", "resumeHotkeys"]);
        compare(shell.controller.values.pastePreviousHotkey,
                '{"usageCode":458766,"modifiers":["alt","control"]}');
    }

    // With the defaults in force our hotkeys are let go while the recorder is open, so that the
    // show hotkey itself is recorded.
    function test_recorder_records_the_show_hotkey_in_force() {
        const shell = makeShell();
        const hotkeyTile = tile(shell, "hotkeyTile_showHotkeyMain");
        const caps = findChild(hotkeyTile, "hotkeyCaps").keys;
        compare(caps, ["Ctrl", "Alt", "C"]);
        tap(shell, hotkeyTile);
        const dialog = openedDialog(shell);
        compare(shell.backend.calls[shell.backend.calls.length - 1], "suspendHotkeys");
        keyClick(Qt.Key_C, Qt.ControlModifier | Qt.AltModifier);
        compare(findChild(dialog, "recorderCaps").keys, ["Ctrl", "Alt", "C"]);
        verify(dialog.opened, "the press closed the recorder");
        keyClick(Qt.Key_C, Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier);
        compare(findChild(dialog, "recorderCaps").keys, ["Ctrl", "Shift", "Alt", "C"]);
        mouseClick(findChild(dialog, "okButton"));
        dialogGone(shell);
        waitValue(shell, "showHotkeyMain", '{"usageCode":458758,"modifiers":["alt","control","shift"]}');
        compare(shell.backend.calls[shell.backend.calls.length - 1], "resumeHotkeys");
    }

    function test_a_hotkey_another_program_holds_shows_as_not_active() {
        const shell = makeShell();
        const names = ["showHotkeyMain", "pastePreviousHotkey", "pasteSequentialHotkey"];
        const subtitle = name => findChild(tile(shell, "hotkeyTile_" + name), "tileSubtitle");
        for (const name of names)
            verify(!subtitle(name).visible, name);

        shell.backend.refuseHotkeys(["pastePreviousHotkey"]);
        tryVerify(() => subtitle("pastePreviousHotkey").visible);
        compare(subtitle("pastePreviousHotkey").text, shell.scope.texts.t.hotkeyNotActive);
        compare(subtitle("pastePreviousHotkey").text, "Not active: another program uses this hotkey");
        verify(!subtitle("showHotkeyMain").visible);
        verify(!subtitle("pasteSequentialHotkey").visible);

        // In the language in force.
        shell.backend.switchLanguage("de");
        tryVerify(() => shell.backend.languageReady("de"));
        tryCompare(subtitle("pastePreviousHotkey"), "text",
                   "Nicht aktiv: Ein anderes Programm verwendet dieses Tastenkürzel");
        shell.backend.switchLanguage("en");

        // Once registered again, the mark goes.
        shell.backend.refuseHotkeys([]);
        tryVerify(() => !subtitle("pastePreviousHotkey").visible);
    }

    function test_the_edge_tile_says_the_trigger_is_off_where_the_pointer_cannot_be_followed() {
        const shell = makeShell();
        const edge = tile(shell, "edgeTriggerTile");
        const subtitle = findChild(edge, "tileSubtitle");
        verify(!subtitle.visible);

        shell.backend.setEdgeTriggerUnavailable(true);
        tryVerify(() => subtitle.visible);
        compare(subtitle.text, "Off in a Wayland session: the program cannot see the mouse at the screen edge");
        // The setting stays the user's, for the sessions that can follow the pointer.
        const before = shell.controller.values.edgeTrigger;
        tap(shell, edge);
        waitValue(shell, "edgeTrigger", !before);

        shell.backend.switchLanguage("ja");
        tryVerify(() => shell.backend.languageReady("ja"));
        tryCompare(subtitle, "text", "Wayland セッションではオフ: 画面の端にあるマウスを検出できません");
        shell.backend.switchLanguage("en");

        shell.backend.setEdgeTriggerUnavailable(false);
        tryVerify(() => !subtitle.visible);
    }

    function test_a_hotkey_bound_by_the_desktop_shows_the_trigger_in_force() {
        const shell = makeShell();
        const caps = name => findChild(tile(shell, "hotkeyTile_" + name), "hotkeyCaps");
        const stored = caps("showHotkeyMain").keys;
        verify(stored.length > 1, stored);

        // The desktop's own wording, a "+" key included; the others keep their stored keys.
        shell.backend.setHotkeyTriggers({ showHotkeyMain: "Meta+Shift++" });
        tryCompare(caps("showHotkeyMain"), "keys", ["Meta", "Shift", "+"]);
        compare(caps("pastePreviousHotkey").keys, shell.controller.hotkeyCaps(shell.controller.hotkeyOf("pastePreviousHotkey")));

        shell.backend.setHotkeyTriggers({});
        tryCompare(caps("showHotkeyMain"), "keys", stored);
    }

    function test_encryption_asks_for_the_current_state_and_cancel_keeps_it() {
        const shell = makeShell();
        const encryption = tile(shell, "encryptionTile");
        compare(encryption.value, true);
        tap(shell, encryption);
        const dialog = openedDialog(shell);
        compare(dialog.titleText, "Clear history & disable encryption?");
        mouseClick(findChild(dialog, "cancelButton"));
        dialogGone(shell);
        compare(encryption.value, true);
        compare(shell.controller.values.historyEncryption, true);
    }

    function test_clear_tile_opens_the_clear_dialog_with_clipboard_and_history_ticked() {
        const shell = makeShell();
        tap(shell, tile(shell, "clearTile"));
        const dialog = openedDialog(shell);
        compare(dialog.objectName, "clearDialog");
        compare(dialog.clearSelectionBits, 3);
        mouseClick(findChild(dialog, "cancelButton"));
        dialogGone(shell);
    }

    function test_about_tile_pushes_the_about_page() {
        const shell = makeShell();
        tap(shell, tile(shell, "aboutTile"));
        tryCompare(shell.root.navigator, "depth", 2);
        tryCompare(shell.root.navigator, "busy", false);
        compare(shell.root.navigator.currentItem.title, shell.scope.texts.t.about);
    }
}
