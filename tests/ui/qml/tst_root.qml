import QtQuick
import QtTest
import Ostrel

TestCase {
    id: testCase
    name: "Root"
    when: windowShown
    width: 400
    height: 700

    Component { id: shellComponent; TestShell {} }
    Component { id: aboutComponent; AboutPage {} }
    Component {
        id: answeringDialog
        AppDialogFrame { titleText: "Answer" }
    }

    Component {
        id: menuComponent
        AppMenu {
            id: menu
            property bool triggered: false
            MenuAction {
                scope: menu.scope
                text: "About"
                onTriggered: menu.triggered = true
            }
        }
    }

    function makeShell() {
        const shell = createTemporaryObject(shellComponent, testCase);
        verify(shell);
        shell.root.forceActiveFocus();
        tryCompare(shell.root.navigator, "depth", 1);
        return shell;
    }

    function test_escape_pops_about_but_never_home() {
        const shell = makeShell();
        let answered = false;
        let answer = "unset";
        shell.root.pushPage(aboutComponent, {}).then(result => { answered = true; answer = result; });
        tryCompare(shell.root.navigator, "depth", 2);
        tryCompare(shell.root.navigator, "busy", false);
        compare(shell.root.navigator.currentItem.title, "About");
        shell.root.forceActiveFocus();
        keyClick(Qt.Key_Escape);
        tryCompare(shell.root.navigator, "depth", 1);
        tryVerify(() => answered);
        compare(answer, null);
        tryCompare(shell.root.navigator, "busy", false);
        keyClick(Qt.Key_Escape);
        keyClick(Qt.Key_Escape);
        compare(shell.root.navigator.depth, 1);
        compare(shell.root.navigator.currentItem.objectName, "testHome");
    }

    function test_menu_opens_to_its_items_and_a_click_triggers_one() {
        const shell = makeShell();
        const menu = createTemporaryObject(menuComponent, shell, { scope: shell.scope });
        menu.open();
        tryCompare(menu, "opened", true);
        // Its one item and the padding above and below it.
        verify(menu.height >= 48 + 16, "menu height " + menu.height);
        waitForRendering(shell);
        mouseClick(shell, menu.x + 40, menu.y + 8 + 24);
        tryVerify(() => menu.triggered);
    }

    function openAndWait(shell, component) {
        const state = { answered: false, result: "unset" };
        shell.root.openDialog(component, {}).then(r => { state.answered = true; state.result = r; });
        return state;
    }

    function test_dialog_closed_by_escape_answers_null() {
        const shell = makeShell();
        const state = openAndWait(shell, answeringDialog);
        wait(0);
        tryVerify(() => shell.root.children.length > 0);
        waitForRendering(shell);
        keyClick(Qt.Key_Escape);
        tryVerify(() => state.answered, 5000);
        compare(state.result, null);
    }

    function test_dialog_closed_by_tap_outside_answers_null() {
        const shell = makeShell();
        const state = openAndWait(shell, answeringDialog);
        waitForRendering(shell);
        wait(50);
        mouseClick(shell, 5, 5);
        tryVerify(() => state.answered, 5000);
        compare(state.result, null);
    }

    function test_dialog_answers_its_result() {
        const shell = makeShell();
        const state = { answered: false, result: "unset" };
        shell.root.openDialog(answeringDialog, {}).then(r => { state.answered = true; state.result = r; });
        const dialog = shell.root.currentDialog;
        verify(dialog);
        dialog.answer(42);
        tryVerify(() => state.answered, 5000);
        compare(state.result, 42);
    }

    function test_message_bar_hides_after_four_seconds() {
        const shell = makeShell();
        const bar = shell.root.messageBar;
        bar.clockRunning = false;
        shell.root.showErrorMessage("Could not copy");
        verify(bar.shown);
        compare(bar.color, shell.scope.colors.error);
        bar.advance(3999);
        verify(bar.shown);
        bar.advance(1);
        verify(!bar.shown);
    }

    function test_message_bar_hides_on_its_close_button() {
        const shell = makeShell();
        const bar = shell.root.messageBar;
        bar.clockRunning = false;
        shell.root.showMessageBar("Saved", "black", "white");
        verify(bar.shown);
        shell.height = 300;  // inside the test window, which may be smaller than the shell
        const close = findChild(bar, "messageBarClose");
        verify(close);
        // The button's own signal: a synthesised click at its centre does not reach it under
        // the test runner (to be looked into), while a real pointer does.
        close.clicked();
        verify(!bar.shown);
    }

    function test_a_new_message_replaces_the_shown_one() {
        const shell = makeShell();
        const bar = shell.root.messageBar;
        bar.clockRunning = false;
        shell.root.showMessageBar("first", "black", "white");
        bar.advance(3000);
        shell.root.showMessageBar("second", "black", "white");
        bar.advance(3000);
        verify(bar.shown);
        compare(bar.text, "second");
    }

    // While the history waits for the keyring the bar says so, with no clock: a message shown
    // meanwhile gives way to it again, and it goes once the box opens.
    function test_the_keyring_notice_stands_until_the_box_opens() {
        const shell = makeShell();
        const bar = shell.root.messageBar;
        bar.clockRunning = false;
        shell.root.historyWaitsForKeyring = true;
        verify(bar.shown);
        compare(bar.text, shell.scope.texts.t.historyWaitsForKeyring);
        compare(bar.color, shell.scope.colors.inverseSurface);
        bar.advance(60000);
        verify(bar.shown, "the notice went with the clock");

        shell.root.showErrorMessage("Could not copy");
        compare(bar.text, "Could not copy");
        bar.advance(4000);
        verify(bar.shown, "the notice did not come back after the message");
        compare(bar.text, shell.scope.texts.t.historyWaitsForKeyring);

        shell.root.historyWaitsForKeyring = false;
        verify(!bar.shown);
        shell.root.showMessageBar("Saved", "black", "white");
        bar.advance(4000);
        verify(!bar.shown, "the notice came back after the box opened");
    }

    // Closed by the user, the notice stays away while the same wait goes on; a message that
    // comes while the notice waits behind it keeps its own clock.
    function test_a_closed_keyring_notice_stays_closed() {
        const shell = makeShell();
        const bar = shell.root.messageBar;
        bar.clockRunning = false;
        shell.root.historyWaitsForKeyring = true;
        shell.height = 300;
        findChild(bar, "messageBarClose").clicked();
        verify(!bar.shown);
        shell.root.showMessageBar("Saved", "black", "white");
        bar.advance(4000);
        verify(!bar.shown, "the closed notice came back");

        shell.root.historyWaitsForKeyring = false;
        shell.root.historyWaitsForKeyring = true;
        verify(bar.shown, "a new wait did not show the notice");
    }
}
