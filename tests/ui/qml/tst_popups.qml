import QtQuick
import QtTest
import Ostrel

// Every popup of the interface gives the keyboard back: each menu, dialog and pushed page is
// opened over the main window and closed by Escape and by a tap outside it (the back button for
// a page); then a typed letter opens the search with that letter and Escape closes it again.
// In Arabic the menus and dialogs are mirrored and the menus lie inside the window.
TestCase {
    id: testCase
    name: "Popups"
    when: windowShown
    // A TestCase is hidden by default; the screen under test is drawn, clicked and typed into.
    visible: true
    width: 400
    height: 700

    Component { id: shellComponent; AppShell {} }
    SignalSpy { id: hideSpy; signalName: "hideWindowRequested" }
    Component { id: clearDialog; ClearDialog {} }
    Component { id: textInputDialog; TextInputDialog {} }
    Component { id: hotkeyDialog; HotkeyRecorderDialog {} }
    Component { id: colorDialog; PrimaryColorDialog {} }
    Component { id: encryptionDialog; EncryptionConfirmDialog {} }
    Component { id: notificationsDialog; NotificationsDisabledDialog {} }

    readonly property var sampleHistory: [
        { id: 3, text: "alpha", appName: "Editor", favorite: true },
        { id: 2, text: "beta", appName: "Terminal" },
        { id: 1, text: "gamma", appName: "" },
    ]

    function makeShell() {
        const shell = createTemporaryObject(shellComponent, testCase, { history: sampleHistory });
        verify(shell);
        tryVerify(() => shell.mainWindow !== null);
        tryCompare(shell.root.navigator, "busy", false);
        tryVerify(() => shell.mainWindow.listFocus.activeFocus, 5000, "the list has the focus at start");
        hideSpy.target = shell.services;
        hideSpy.clear();
        return shell;
    }

    // Each popup: how it opens over the main window (answering the popup or the page) and how a
    // tap outside it looks.
    function openers() {
        return {
            appMenu: shell => {
                mouseClick(findChild(shell.mainWindow.appBar, "menuButton"));
                return shell.mainWindow.appBar.menu;
            },
            typeMenu: shell => {
                shell.mainWindow.showSearch();
                const dropdown = shell.mainWindow.searchPanel.typeMenu;
                mouseClick(findChild(dropdown, "dropdownButton"));
                return dropdown.menu;
            },
            appFilterMenu: shell => {
                shell.mainWindow.showSearch();
                const dropdown = shell.mainWindow.searchPanel.appMenu;
                mouseClick(findChild(dropdown, "dropdownButton"));
                return dropdown.menu;
            },
            clearDialog: shell => dialog(shell, clearDialog,
                                         { clipboardChecked: true, historyChecked: true, favoritesChecked: false }),
            depthDialog: shell => dialog(shell, textInputDialog,
                                         { titleText: "Max history items", initialText: "200", hint: "10-10000", digitsOnly: true }),
            hotkeyDialog: shell => dialog(shell, hotkeyDialog,
                                          { controller: shell.controller, label: "Paste previous", hotkey: {} }),
            colorDialog: shell => dialog(shell, colorDialog, { controller: shell.controller, initialColor: null }),
            encryptionDialog: shell => dialog(shell, encryptionDialog, { titleText: "Clear history & enable encryption?" }),
            notificationsDialog: shell => dialog(shell, notificationsDialog, {}),
            languageDialog: shell => {
                shell.root.openLanguageDialog();
                return shell.root.currentDialog;
            },
            settingsPage: shell => {
                shell.mainWindow.onAppMenuSelected("settings");
                tryCompare(shell.root.navigator, "depth", 2);
                tryCompare(shell.root.navigator, "busy", false);
                return shell.root.navigator.currentItem;
            },
        };
    }
    function dialog(shell, component, properties) {
        shell.root.openDialog(component, properties);
        return shell.root.currentDialog;
    }
    function isPage(popup) { return popup.objectName === "settingsPage"; }
    function isOpen(shell, popup) {
        return isPage(popup) ? shell.root.navigator.currentItem === popup : popup.opened;
    }
    function isClosed(shell, popup) {
        return isPage(popup) ? shell.root.navigator.depth === 1 && !shell.root.navigator.busy
                             : !popup.visible;
    }

    function test_keys_after_every_popup_data() {
        const popups = ["appMenu", "typeMenu", "appFilterMenu", "clearDialog", "depthDialog", "hotkeyDialog",
                        "colorDialog", "encryptionDialog", "notificationsDialog", "languageDialog",
                        "settingsPage"];
        const rows = [];
        for (const popup of popups) {
            for (const close of ["escape", "outside"])
                rows.push({ tag: popup + ", closed by " + (close === "escape" ? "Escape" : "a tap outside"),
                            popup: popup, close: close });
        }
        return rows;
    }

    function test_keys_after_every_popup(data) {
        const shell = makeShell();
        const w = shell.mainWindow;
        const popup = openers()[data.popup](shell);
        verify(popup, "opened");
        tryVerify(() => isOpen(shell, popup), 5000, "open");
        if (data.close === "escape") {
            keyClick(Qt.Key_Escape);
        } else if (isPage(popup)) {
            mouseClick(findChild(popup, "backButton"));
        } else if (popup.modal) {
            mouseClick(shell, 4, 4);
        } else {
            // Beside the app bar's title: nothing there takes the press.
            mouseClick(shell, shell.width / 2, 28);
        }
        tryVerify(() => isClosed(shell, popup), 5000, "closed");
        compare(hideSpy.count, 0, "the window stays");
        // The keys reach the main window again: a letter opens the search with it, at once.
        keyClick(Qt.Key_W);
        tryVerify(() => w.searchVisible, 2000, "a letter opens the search");
        compare(w.searchField.text, "w", "the field shows the letter");
        verify(w.searchField.activeFocus, "the field has the focus");
        keyClick(Qt.Key_Escape);
        verify(!w.searchVisible, "Escape closes the search");
        compare(shell.filter.searchString, "");
        verify(w.listFocus.activeFocus, "the list has the focus again");
    }

    // A dialog over a pushed page gives the keys back to the page: Escape closes the language
    // dialog, a second Escape the settings page, and the main window takes the keys again.
    function test_escape_after_a_dialog_over_the_settings_page_closes_the_page() {
        const shell = makeShell();
        const page = openers().settingsPage(shell);
        page.openLanguageDialog();
        tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened);
        keyClick(Qt.Key_Escape);
        tryVerify(() => shell.root.currentDialog === null);
        compare(shell.root.navigator.depth, 2, "the page stays");
        keyClick(Qt.Key_Escape);
        tryCompare(shell.root.navigator, "depth", 1);
        tryCompare(shell.root.navigator, "busy", false);
        keyClick(Qt.Key_W);
        tryVerify(() => shell.mainWindow.searchVisible, 2000, "a letter opens the search");
        compare(hideSpy.count, 0, "the window stays");
    }

    // Where an item lies in the shell (the window's whole content).
    function box(shell, item) {
        const p = item.mapToItem(shell, 0, 0);
        return { left: p.x, right: p.x + item.width, top: p.y, bottom: p.y + item.height };
    }
    function verifyInside(shell, item, what) {
        const b = box(shell, item);
        verify(b.left >= 0 && b.right <= shell.width && b.top >= 0 && b.bottom <= shell.height,
               what + " lies inside the window: " + JSON.stringify(b));
    }
    function verifyMenuInside(shell, menu, what) {
        tryCompare(menu, "opened", true);
        waitForRendering(menu.contentItem);
        verify(menu.count > 0, what + " has items");
        for (let i = 0; i < menu.count; ++i)
            verifyInside(shell, menu.itemAt(i), what + " item " + i);
        // A margin between the menu and the window's edges.
        const b = box(shell, menu.background);
        verify(b.left >= 8 && b.right <= shell.width - 8, what + " keeps its margin: " + JSON.stringify(b));
    }
    function switchLanguage(shell, tag) {
        shell.backend.switchLanguage(tag);
        tryVerify(() => shell.backend.languageReady(tag), 5000, tag);
        tryCompare(shell.scope.texts, "rightToLeft", tag === "ar");
    }

    function test_menus_lie_inside_the_window_and_open_inwards_data() {
        return [{ tag: "en", rtl: false }, { tag: "ar", rtl: true }];
    }
    function test_menus_lie_inside_the_window_and_open_inwards(data) {
        const shell = makeShell();
        switchLanguage(shell, data.tag);
        const w = shell.mainWindow;
        waitForRendering(shell);

        // The app menu: below its button, from the button's start edge towards the inside.
        const button = findChild(w.appBar, "menuButton");
        const buttonBox = box(shell, button);
        verify(data.rtl ? buttonBox.left > shell.width / 2 : buttonBox.right < shell.width / 2,
               "the menu button at the start: " + JSON.stringify(buttonBox));
        mouseMove(button);
        mouseClick(button);
        const menu = w.appBar.menu;
        verifyMenuInside(shell, menu, "app menu");
        const menuBox = box(shell, menu.background);
        if (data.rtl)
            verify(menuBox.right <= buttonBox.right + 0.5 && menuBox.left < buttonBox.left, "opens leftwards");
        else
            verify(menuBox.left >= buttonBox.left - 0.5 && menuBox.right > buttonBox.right, "opens rightwards");
        verify(menuBox.top >= buttonBox.bottom - 0.5, "below the button");
        // Icon at the start of each label: on the right in Arabic.
        const clear = findChild(menu.contentItem, "clearAction");
        const icon = clear.contentItem.children[0];
        const label = clear.contentItem.children[1];
        compare(box(shell, icon).left > box(shell, label).left, data.rtl, "icon at the label's start");
        // The button's tooltip stays away while its menu is open (it would cover the first item).
        wait(button.toolTipPopup.delay + 300);
        verify(button.hovered);
        verify(!button.toolTipPopup.visible, "no tooltip over the open menu");
        keyClick(Qt.Key_Escape);
        tryCompare(menu, "visible", false);

        // The search panel's menus open above their buttons, inside the window.
        w.showSearch();
        waitForRendering(w.searchPanel);
        for (const dropdown of [w.searchPanel.typeMenu, w.searchPanel.appMenu]) {
            const dropdownButton = findChild(dropdown, "dropdownButton");
            mouseClick(dropdownButton);
            verifyMenuInside(shell, dropdown.menu, dropdown.objectName);
            verify(box(shell, dropdown.menu.background).bottom <= box(shell, dropdownButton).top,
                   dropdown.objectName + " opens above its button");
            keyClick(Qt.Key_Escape);
            tryCompare(dropdown.menu, "visible", false);
            verify(w.searchField.activeFocus, "the field has the focus again");
        }
        switchLanguage(shell, "en");
    }

    function test_dialogs_are_mirrored_in_arabic_data() {
        return [{ tag: "en", rtl: false }, { tag: "ar", rtl: true }];
    }
    function test_dialogs_are_mirrored_in_arabic(data) {
        const shell = makeShell();
        switchLanguage(shell, data.tag);
        // The clear dialog: the boxes at the start of their labels, Cancel first in reading order.
        const clear = dialog(shell, clearDialog, { clipboardChecked: true, historyChecked: true, favoritesChecked: false });
        tryCompare(clear, "opened", true);
        waitForRendering(clear.contentItem);
        const dialogBox = box(shell, clear.background);
        for (const name of ["clearClipboard", "clearHistory", "clearFavorites"]) {
            const tile = findChild(clear.contentItem, name);
            const checkBox = tile.contentItem.children[0];
            const label = tile.contentItem.children[1];
            compare(box(shell, checkBox).left > box(shell, label).left, data.rtl, name + ": box at the start");
            // The column is aligned to the start of the dialog.
            const tileBox = box(shell, tile);
            if (data.rtl)
                verify(dialogBox.right - tileBox.right < tileBox.left - dialogBox.left, name + " at the right");
            else
                verify(tileBox.left - dialogBox.left < dialogBox.right - tileBox.right, name + " at the left");
        }
        const cancel = box(shell, findChild(clear.footer, "cancelButton"));
        const ok = box(shell, findChild(clear.footer, "okButton"));
        compare(cancel.left > ok.left, data.rtl, "Cancel before OK in reading order");
        // The actions row at the end.
        if (data.rtl)
            verify(ok.left - dialogBox.left < dialogBox.right - cancel.right, "actions at the left");
        else
            verify(dialogBox.right - ok.right < cancel.left - dialogBox.left, "actions at the right");
        keyClick(Qt.Key_Escape);
        tryVerify(() => shell.root.currentDialog === null);

        // The language dialog: each radio at the start of its name.
        shell.root.openLanguageDialog();
        const languageDialog = shell.root.currentDialog;
        tryCompare(languageDialog, "opened", true);
        waitForRendering(languageDialog.contentItem);
        const tile = findChild(languageDialog.contentItem, "languageTile_ja");
        const radio = tile.contentItem.children[0];
        const name = tile.contentItem.children[1];
        const nameBox = box(shell, name);
        const radioBox = box(shell, radio);
        compare(radioBox.left > nameBox.left + name.contentWidth / 2, data.rtl, "radio at the start");
        keyClick(Qt.Key_Escape);
        tryVerify(() => shell.root.currentDialog === null);
        switchLanguage(shell, "en");
    }
}
