import QtQuick

// The app-wide keys, consulted only for keys no focused element has handled: Escape asks for
// the top page to be popped, Select activates the focused control.
FocusScope {
    id: shortcuts
    signal popPageRequested()

    Keys.onEscapePressed: event => {
        shortcuts.popPageRequested();
        event.accepted = true;
    }
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Select)
            return;
        const item = shortcuts.Window.activeFocusItem;
        if (item && typeof item.click === "function") {
            item.click();
            event.accepted = true;
        }
    }
}
