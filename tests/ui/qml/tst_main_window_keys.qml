import QtQuick
import QtTest
import Ostrel

// The main window's key table: each key in each state of the search, with its effect.
TestCase {
    id: testCase
    name: "MainWindowKeys"
    when: windowShown
    // A TestCase is hidden by default; the screen under test is drawn and clicked.
    visible: true
    width: 400
    height: 700

    Component { id: shellComponent; MainWindowShell {} }
    SignalSpy { id: hideSpy; signalName: "hideWindowRequested" }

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
        hideSpy.target = shell.services;
        hideSpy.clear();
        shell.mainWindow.listFocus.forceActiveFocus();
        return shell;
    }

    // Puts the window into a state: search shown or not, the filter's text, the focus.
    function prepare(shell, state) {
        const w = shell.mainWindow;
        if (state.favorites)
            shell.filter.setFavoritesFilter(true);
        if (state.searchShown) {
            w.showSearch(state.searchText !== undefined ? { searchText: state.searchText } : {});
            if (state.appName !== undefined)
                shell.filter.setAppFilter(state.appName);
            if (state.typeIndex !== undefined)
                shell.filter.setTypeFilter(state.typeIndex);
        }
        if (state.focus === "list")
            w.listFocus.forceActiveFocus();
    }

    function test_key_table_data() {
        const none = 0;
        return [
            // Escape
            { tag: "escape down, search shown: closes it", phase: "down", key: Qt.Key_Escape, text: "",
              state: { searchShown: true, searchText: "al", appName: "Editor", typeIndex: 0, favorites: true },
              handled: true, searchVisible: false, searchString: "", hides: 0 },
            { tag: "escape down, search hidden: hides the window", phase: "down", key: Qt.Key_Escape, text: "",
              state: {}, handled: true, searchVisible: false, searchString: "", hides: 1 },
            { tag: "escape up, search shown: swallowed", phase: "up", key: Qt.Key_Escape, text: "",
              state: { searchShown: true, searchText: "al" }, handled: true, searchVisible: true, searchString: "al", hides: 0 },
            { tag: "escape up, search hidden: swallowed", phase: "up", key: Qt.Key_Escape, text: "",
              state: {}, handled: true, searchVisible: false, searchString: "", hides: 0 },
            { tag: "escape repeat, search shown: swallowed", phase: "repeat", key: Qt.Key_Escape, text: "",
              state: { searchShown: true, searchText: "al" }, handled: true, searchVisible: true, searchString: "al", hides: 0 },
            { tag: "escape repeat, search hidden: swallowed", phase: "repeat", key: Qt.Key_Escape, text: "",
              state: {}, handled: true, searchVisible: false, searchString: "", hides: 0 },
            // Backspace
            { tag: "backspace down, empty filter: closes the search", phase: "down", key: Qt.Key_Backspace, text: "\b",
              state: { searchShown: true }, handled: true, searchVisible: false, searchString: "", hides: 0 },
            { tag: "backspace repeat, empty filter: closes the search", phase: "repeat", key: Qt.Key_Backspace, text: "\b",
              state: { searchShown: true }, handled: true, searchVisible: false, searchString: "", hides: 0 },
            { tag: "backspace down, filter text: left to the field", phase: "down", key: Qt.Key_Backspace, text: "\b",
              state: { searchShown: true, searchText: "al" }, handled: false, searchVisible: true, searchString: "al", hides: 0 },
            { tag: "backspace up, empty filter: ignored", phase: "up", key: Qt.Key_Backspace, text: "\b",
              state: { searchShown: true }, handled: false, searchVisible: true, searchString: "", hides: 0 },
            { tag: "backspace down, search hidden: ignored", phase: "down", key: Qt.Key_Backspace, text: "\b",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            // Printable keys
            { tag: "a in the list: opens the search with a", phase: "down", key: Qt.Key_A, text: "a",
              state: {}, handled: true, searchVisible: true, searchString: "a", hides: 0 },
            { tag: "shift A: opens the search with A", phase: "down", key: Qt.Key_A, text: "A", modifiers: Qt.ShiftModifier,
              state: {}, handled: true, searchVisible: true, searchString: "A", hides: 0 },
            { tag: "space: opens the search with a blank", phase: "down", key: Qt.Key_Space, text: " ",
              state: {}, handled: true, searchVisible: true, searchString: " ", hides: 0 },
            { tag: "b with the search open and the list focused: appended", phase: "down", key: Qt.Key_B, text: "b",
              state: { searchShown: true, searchText: "al", focus: "list" }, handled: true, searchVisible: true, searchString: "alb", hides: 0 },
            { tag: "b with the field focused: left to the field", phase: "down", key: Qt.Key_B, text: "b",
              state: { searchShown: true, searchText: "al" }, handled: false, searchVisible: true, searchString: "al", hides: 0 },
            { tag: "control a: nothing", phase: "down", key: Qt.Key_A, text: "a", modifiers: Qt.ControlModifier,
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "alt a: nothing", phase: "down", key: Qt.Key_A, text: "a", modifiers: Qt.AltModifier,
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "meta a: nothing", phase: "down", key: Qt.Key_A, text: "a", modifiers: Qt.MetaModifier,
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "a repeated: nothing", phase: "repeat", key: Qt.Key_A, text: "a",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "a released: nothing", phase: "up", key: Qt.Key_A, text: "a",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "a key above 126 with a character: ignored", phase: "down", key: Qt.Key_Eacute, text: "é",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "a key without a character: ignored", phase: "down", key: Qt.Key_A, text: "",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "F1: ignored", phase: "down", key: Qt.Key_F1, text: "",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
            { tag: "tab: ignored", phase: "down", key: Qt.Key_Tab, text: "\t",
              state: {}, handled: false, searchVisible: false, searchString: "", hides: 0 },
        ];
    }

    function test_key_table(data) {
        const shell = makeShell();
        const w = shell.mainWindow;
        prepare(shell, data.state);
        const favoritesBefore = shell.filter.favorites;
        const handled = w.handleListKeyEvent(data.phase, data.key, data.text, data.modifiers || 0);
        compare(handled, data.handled, "handled");
        compare(w.searchVisible, data.searchVisible, "searchVisible");
        // The filter is set at once, without the field's wait.
        compare(shell.filter.searchString, data.searchString, "searchString");
        compare(hideSpy.count, data.hides, "hideWindow calls");
        // Nothing in the table touches the favourites view.
        compare(shell.filter.favorites, favoritesBefore, "favourites view");
        if (data.state.searchShown && !data.searchVisible) {
            compare(shell.filter.appName, null, "app filter cleared");
            compare(shell.filter.typeIndex, null, "type filter cleared");
            compare(w.searchField.text, "", "search text cleared");
            verify(w.listFocus.activeFocus, "the list has the focus");
        }
        if (data.handled && data.searchVisible && data.key !== Qt.Key_Escape) {
            compare(w.searchField.text, data.searchString, "the field shows the text");
            verify(w.searchField.activeFocus, "the field has the focus");
            compare(w.searchField.cursorPosition, data.searchString.length, "caret at the end");
        }
    }

    function test_the_list_has_the_focus_when_shown_and_after_a_page_goes() {
        const shell = createTemporaryObject(shellComponent, testCase, { history: sampleHistory });
        tryVerify(() => shell.mainWindow !== null);
        tryVerify(() => shell.mainWindow.listFocus.activeFocus, 5000, "autofocus");
        shell.mainWindow.onAppMenuSelected("about");
        tryCompare(shell.root.navigator, "depth", 2);
        tryCompare(shell.root.navigator, "busy", false);
        shell.root.popTopPage();
        tryCompare(shell.root.navigator, "busy", false);
        tryVerify(() => shell.mainWindow.listFocus.activeFocus, 5000, "back on the list");
        keyClick(Qt.Key_Z);
        verify(shell.mainWindow.searchVisible);
    }

    // The same rules through real key events, the window's own delivery.
    function test_typed_letter_filters_at_once_and_the_field_takes_over() {
        const shell = makeShell();
        const w = shell.mainWindow;
        keyClick(Qt.Key_E);
        verify(w.searchVisible);
        compare(shell.filter.searchString, "e");
        compare(shell.filter.entryCount, 1);  // beta
        verify(w.searchField.activeFocus);
        // From now on the field takes the keys, with the debounce.
        keyClick(Qt.Key_T);
        compare(w.searchField.text, "et");
        compare(shell.filter.searchString, "e");
        tryCompare(shell.filter, "searchString", "et");
    }

    function test_escape_events_close_the_search_then_hide_the_window() {
        const shell = makeShell();
        const w = shell.mainWindow;
        shell.filter.setFavoritesFilter(true);
        keyClick(Qt.Key_A);
        verify(w.searchVisible);
        keyPress(Qt.Key_Escape);
        verify(!w.searchVisible);
        keyRelease(Qt.Key_Escape);
        compare(hideSpy.count, 0);
        verify(shell.filter.favorites, "the favourites view stays");
        compare(shell.root.navigator.depth, 1);
        keyClick(Qt.Key_Escape);
        compare(hideSpy.count, 1);
        compare(shell.root.navigator.depth, 1, "the home page is never popped");
    }

    function test_backspace_in_the_empty_field_closes_the_search() {
        const shell = makeShell();
        const w = shell.mainWindow;
        w.showSearch();
        verify(w.searchField.activeFocus);
        keyClick(Qt.Key_X);
        keyClick(Qt.Key_Backspace);
        // The field took it: the text went, the search stays.
        compare(w.searchField.text, "");
        verify(w.searchVisible);
        keyClick(Qt.Key_Backspace);
        verify(!w.searchVisible);
        verify(w.listFocus.activeFocus);
    }
}
