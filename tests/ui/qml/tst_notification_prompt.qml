import QtQuick
import QtTest
import Ostrel
import OstrelTest

// The notifications-disabled dialog as the program's NotificationHelper opens it when the
// system refuses notifications: "Open Settings" opens the desktop's settings, "Not now" and a
// tap outside do not, and two checks close together show one dialog.
TestCase {
    id: testCase
    name: "NotificationPrompt"
    when: windowShown
    visible: true
    width: 420
    height: 720

    Component {
        id: shellComponent
        Item {
            id: shell
            width: 420
            height: 720
            readonly property AppRoot root: appRoot
            readonly property NotificationPromptBackend backend: backend
            readonly property AppScope scope: AppScope {
                theme: Theme {}
                texts: Texts {}
                appInfo: AppInfo {}
                root: appRoot
            }
            NotificationPromptBackend {
                id: backend
                root: appRoot
            }
            AppRoot {
                id: appRoot
                anchors.fill: parent
                scope: shell.scope
                home: Component { Item {} }
            }
        }
    }

    function makeShell() {
        const shell = createTemporaryObject(shellComponent, testCase);
        verify(shell);
        return shell;
    }
    function shownDialog(shell) {
        tryVerify(() => shell.root.currentDialog !== null && shell.root.currentDialog.opened, 5000,
                  "the dialog did not open");
        compare(shell.root.currentDialog.objectName, "notificationsDisabledDialog");
        return shell.root.currentDialog;
    }

    function test_the_answer_decides_whether_the_settings_open() {
        const cases = [
            { name: "open settings", button: "openSettingsButton", opened: 1 },
            { name: "not now", button: "notNowButton", opened: 0 },
            { name: "tap outside (null)", button: null, opened: 0 },
            { name: "escape (null)", button: "escape", opened: 0 }
        ];
        for (const c of cases) {
            const shell = makeShell();
            shell.backend.check();
            const dialog = shownDialog(shell);
            if (c.button === "escape")
                keyClick(Qt.Key_Escape);
            else if (c.button)
                mouseClick(findChild(dialog, c.button));
            else
                mouseClick(shell, 4, 4);
            tryCompare(shell.backend, "answers", [false], 5000, c.name);
            compare(shell.backend.settingsOpened, c.opened, c.name);
            verify(!shell.backend.promptOpen, c.name);
            tryVerify(() => shell.root.currentDialog === null, 5000, c.name + ": the dialog stayed");
        }
    }

    function test_two_checks_close_together_show_one_dialog() {
        const shell = makeShell();
        shell.backend.check();
        shell.backend.check();
        const dialog = shownDialog(shell);
        verify(shell.backend.promptOpen);
        // The second check answered without a dialog of its own.
        tryCompare(shell.backend, "answers", [false]);
        mouseClick(findChild(dialog, "openSettingsButton"));
        tryCompare(shell.backend, "answers", [false, false]);
        compare(shell.backend.settingsOpened, 1);
        tryVerify(() => shell.root.currentDialog === null);
        // Later, a new check shows the dialog again.
        shell.backend.check();
        mouseClick(findChild(shownDialog(shell), "notNowButton"));
        tryCompare(shell.backend, "answers", [false, false, false]);
        compare(shell.backend.settingsOpened, 1);
    }

    function test_no_dialog_when_the_system_allows_them() {
        const shell = makeShell();
        shell.backend.enabled = true;
        shell.backend.check();
        tryCompare(shell.backend, "answers", [true]);
        wait(100);
        compare(shell.root.currentDialog, null);
    }
}
