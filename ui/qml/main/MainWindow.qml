import QtQuick
import QtQuick.Controls
import Ostrel

// The home page: the app bar over the head of the list's scroll view, the list area with its
// empty states, the search panel docked at the bottom while the search is open, and the small
// floating button. It owns the screen's state: focus scopes, scroll position, the search text
// (kept by the panel's field), its debounce, the 30 s clock and the list-change state.
AppPage {
    id: mainWindow
    objectName: "mainWindow"
    showTitleBar: false
    required property MainWindowServices services
    required property HistoryFilter filter
    // The history list's model and card operations (the program's one; an empty one in tests
    // that drive the window through its filter alone).
    required property HistoryListState listState
    property bool autofocus: true
    readonly property var t: mainWindow.scope.texts.t

    // The screen's state.
    property bool searchVisible: false
    property bool showBackToTop: false
    property bool dragOver: false
    // The current time every relative time label binds to; set to now every 30 s while shown.
    property date clock: new Date()
    readonly property alias clockTimer: clockTimer
    readonly property alias searchDebounce: searchDebounce
    // The text the debounce hands to the filter when it fires.
    property string pendingSearchText: ""
    readonly property alias listFocus: listFocus
    readonly property alias searchPanelFocus: searchPanelFocus
    readonly property alias searchPanel: searchPanel
    // The search field: its text is the screen's search text, its focus the field's focus.
    readonly property var searchField: searchPanel.field
    // The scroll view: the list, with the app bar as its header.
    readonly property alias list: list
    readonly property real scrollOffset: list.contentY - list.originY
    readonly property alias appBar: appBar
    readonly property alias fab: fab
    readonly property alias emptyStates: emptyStates
    readonly property alias dropHint: dropHint

    // How many rows the list shows: the filtered entries, then the three sample tips while the
    // filter asks for them. The list's own state (HistoryListState) holds the rows themselves.
    readonly property int listedCount: mainWindow.filter.entryCount
                                       + (mainWindow.filter.showSampleEntries ? 3 : 0)
    readonly property int favoriteCount: mainWindow.filter.favoriteCount
    // Blanks count here, although they make no active filter.
    readonly property bool searchNarrows: mainWindow.searchVisible
                                          && (mainWindow.filter.searchString !== ""
                                              || mainWindow.filter.appName !== null
                                              || mainWindow.filter.typeIndex !== null)

    // A tint over what the window shows behind it; over the window's own opaque surface it
    // would change no pixel, so it is not drawn (a layer less over the whole window each frame).
    readonly property var shownOn: mainWindow.Window.window
    color: mainWindow.shownOn && Qt.colorEqual(mainWindow.shownOn.color, mainWindow.scope.colors.surface)
           ? "transparent" : Qt.alpha(mainWindow.scope.colors.surface, 0.39)

    // --- Operations ---------------------------------------------------------------------

    // options: { searchText, typeIndex, appName }, each optional.
    function showSearch(options: var) {
        const o = options || {};
        const hasText = o.searchText !== undefined && o.searchText !== null;
        const hasApp = o.appName !== undefined && o.appName !== null;
        const hasType = o.typeIndex !== undefined && o.typeIndex !== null;
        searchDebounce.stop();
        if (hasText) {
            mainWindow.searchField.text = o.searchText;
            mainWindow.filter.setSearchString(o.searchText);
        }
        if (hasApp)
            mainWindow.filter.setAppFilter(o.appName);
        if (hasType)
            mainWindow.filter.setTypeFilter(o.typeIndex);
        if (hasText || hasApp || hasType)
            mainWindow.scrollToTopAfterFrame();
        if (!mainWindow.searchVisible) {
            if (!hasText)
                mainWindow.searchField.text = "";
            mainWindow.searchVisible = true;
        }
        mainWindow.searchField.forceActiveFocus();
        mainWindow.searchField.cursorPosition = mainWindow.searchField.text.length;
    }

    // options: { scroll }, false by default.
    function hideSearch(options: var) {
        const scroll = !!(options && options.scroll);
        searchDebounce.stop();
        const wasActive = mainWindow.filter.hasActiveFilter;
        mainWindow.filter.clearFilters();
        mainWindow.searchField.text = "";
        mainWindow.searchField.cursorPosition = 0;
        mainWindow.searchVisible = false;
        mainWindow.searchField.focus = false;
        listFocus.forceActiveFocus();
        if (scroll || wasActive)
            mainWindow.scrollToTopAfterFrame();
    }

    function toggleFavoritesView() {
        mainWindow.filter.setFavoritesFilter(!mainWindow.filter.favorites);
        mainWindow.scrollToTopAfterFrame();
    }

    function toggleKeepOnTop() {
        mainWindow.services.setKeepOnTop(!mainWindow.services.keepOnTop);
    }

    function onClearFiltersPressed() {
        searchDebounce.stop();
        mainWindow.searchField.text = "";
        mainWindow.searchField.cursorPosition = 0;
        mainWindow.filter.clearFilters();
        mainWindow.scrollToTopAfterFrame();
    }

    function onSearchTextChanged(text: string) {
        mainWindow.pendingSearchText = text;
        searchDebounce.restart();
    }

    function onTypeFilterChanged(value: var) {
        mainWindow.filter.setTypeFilter(value === -1 ? null : value);
        mainWindow.scrollToTopAfterFrame();
        mainWindow.searchField.forceActiveFocus();
    }

    function onAppFilterChanged(name: var) {
        mainWindow.filter.setAppFilter(name);
        mainWindow.scrollToTopAfterFrame();
        mainWindow.searchField.forceActiveFocus();
    }

    // "clear", "settings" or "about"; answers when the action is done.
    function onAppMenuSelected(entry: string): var {
        if (entry === "clear") {
            mainWindow.services.clearHistory();
            return Promise.resolve(null);
        }
        if (entry === "settings") {
            // The settings page, when the module has one.
            const settings = Qt.createComponent("qrc:/Ostrel/qml/settings/SettingsPage.qml");
            if (settings.status !== Component.Ready)
                return Promise.resolve(null);
            return mainWindow.scope.root.pushPage(settings, {});
        }
        return mainWindow.scope.root.pushPage(aboutPage, {});
    }

    // The key handler of the list's and the search panel's focus scopes; phase is "down",
    // "repeat" or "up". Answers whether the key was handled.
    function handleListKeyEvent(phase: string, key: int, text: string, modifiers: int): bool {
        if (key === Qt.Key_Escape) {
            if (phase === "down") {
                if (mainWindow.searchVisible)
                    mainWindow.hideSearch();
                else
                    mainWindow.services.hideWindow();
            }
            return true;
        }
        if (key === Qt.Key_Backspace) {
            if (phase !== "up" && mainWindow.searchVisible && mainWindow.filter.searchString === "") {
                mainWindow.hideSearch();
                return true;
            }
            return false;
        }
        const held = modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier);
        if (phase === "down" && key >= 32 && key <= 126 && text.length > 0
                && !mainWindow.searchField.activeFocus && !held) {
            mainWindow.showSearch({ searchText: mainWindow.filter.searchString + text });
            return true;
        }
        return false;
    }
    function handleKeyPressed(event: var) {
        event.accepted = mainWindow.handleListKeyEvent(event.isAutoRepeat ? "repeat" : "down",
                                                       event.key, event.text, event.modifiers);
    }
    function handleKeyReleased(event: var) {
        event.accepted = mainWindow.handleListKeyEvent("up", event.key, event.text, event.modifiers);
    }

    // Animates the list to its start over 250 ms; nothing while it is not laid out.
    function scrollToTop() {
        if (!mainWindow.visible || list.height <= 0)
            return;
        scrollAnimation.stop();
        scrollAnimation.to = list.originY;
        scrollAnimation.start();
    }
    property bool scrollPending: false
    function scrollToTopAfterFrame() {
        if (mainWindow.scrollPending)
            return;
        mainWindow.scrollPending = true;
        mainWindow.services.runAfterFrame(() => {
            mainWindow.scrollPending = false;
            mainWindow.scrollToTop();
        });
    }


    // --- Life ---------------------------------------------------------------------------

    Component.onCompleted: {
        mainWindow.services.initMainWindow(mainWindow);
        // Once the navigator holds the page, so that the focus reaches it through its scopes.
        if (mainWindow.autofocus)
            mainWindow.services.runAfterFrame(() => mainWindow.takeFocus());
    }
    // The list (or the open search's field) takes the focus whenever the page is on top again.
    StackView.onActivated: mainWindow.takeFocus()
    function takeFocus() {
        if (mainWindow.searchVisible)
            mainWindow.searchField.forceActiveFocus();
        else
            listFocus.forceActiveFocus();
    }
    Component.onDestruction: {
        searchDebounce.stop();
        mainWindow.filter.resetFilters();
        clockTimer.stop();
        mainWindow.services.disposeMainWindow();
    }

    // The cards' filter buttons and copies reach the screen's own operations.
    Connections {
        target: mainWindow.listState
        function onShowSearchRequested(appName: var, typeIndex: var) {
            mainWindow.showSearch({ appName: appName, typeIndex: typeIndex });
        }
        function onHideSearchRequested() { mainWindow.hideSearch({}); }
        function onScrollToTopAfterFrameRequested() { mainWindow.scrollToTopAfterFrame(); }
    }

    // Only while the window shows: hidden, nothing reads the times, and the process sleeps.
    // Shown again, the times are brought up to date at once.
    Timer {
        id: clockTimer
        interval: 30000
        repeat: true
        running: mainWindow.Window.window === null || mainWindow.Window.window.visible
        onTriggered: mainWindow.clock = new Date()
        onRunningChanged: if (running) mainWindow.clock = new Date()
    }
    Timer {
        id: searchDebounce
        interval: 300
        onTriggered: {
            mainWindow.filter.setSearchString(mainWindow.pendingSearchText);
            mainWindow.scrollToTopAfterFrame();
        }
    }

    // --- Layout -------------------------------------------------------------------------

    FocusScope {
        id: listFocus
        objectName: "listFocus"
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => mainWindow.handleKeyPressed(event)
        Keys.onReleased: event => mainWindow.handleKeyReleased(event)

        HistoryList {
            id: list
            anchors.fill: parent
            focus: true
            // Hidden by opacity: the list keeps the keyboard focus through the drag.
            opacity: mainWindow.dragOver ? 0 : 1
            scope: mainWindow.scope
            listState: mainWindow.listState
            clockTick: mainWindow.clock
            // Room for the app bar, which stays in place above the list while it scrolls under.
            header: Item { height: 56 }
            // Room to scroll the last entries out from under the search panel: its own height,
            // which follows its content (the fonts of the language, the menus' height).
            bottomMargin: mainWindow.searchVisible ? searchPanelFocus.height : 0
            ScrollBar.vertical: ScrollBar {}
            onContentYChanged: mainWindow.showBackToTop = list.contentY > list.originY

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
            }
        }

        MainAppBar {
            id: appBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            scope: mainWindow.scope
            screen: mainWindow
            scrollOffset: mainWindow.scrollOffset
        }

        EmptyStates {
            id: emptyStates
            scope: mainWindow.scope
            anchors.fill: parent
            anchors.topMargin: 56
            anchors.bottomMargin: mainWindow.searchVisible ? searchPanelFocus.height : 0
            opacity: mainWindow.dragOver ? 0 : 1
            empty: mainWindow.listedCount === 0
            filtering: mainWindow.searchNarrows
            onClearFiltersPressed: mainWindow.onClearFiltersPressed()
        }

        // While a drag is over the window, in place of the list and its empty states.
        DropHint {
            id: dropHint
            scope: mainWindow.scope
            anchors.fill: parent
            anchors.topMargin: 56
            visible: mainWindow.dragOver
        }
    }

    FocusScope {
        id: searchPanelFocus
        objectName: "searchPanelFocus"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: searchPanel.implicitHeight
        visible: mainWindow.searchVisible
        Keys.onPressed: event => mainWindow.handleKeyPressed(event)
        Keys.onReleased: event => mainWindow.handleKeyReleased(event)

        SearchPanel {
            id: searchPanel
            anchors.fill: parent
            scope: mainWindow.scope
            windowWidth: mainWindow.width
            typeIndex: mainWindow.filter.typeIndex
            appName: mainWindow.filter.appName
            sourceApps: mainWindow.filter.sourceApps
            onSearchTextChanged: text => mainWindow.onSearchTextChanged(text)
            onTypeFilterChanged: value => mainWindow.onTypeFilterChanged(value)
            onAppFilterChanged: name => mainWindow.onAppFilterChanged(name)
            onUnhandledKey: event => mainWindow.handleKeyPressed(event)
        }
    }

    SmallFab {
        id: fab
        objectName: "floatingButton"
        scope: mainWindow.scope
        readonly property string mode: mainWindow.searchVisible ? "cancel"
                                      : mainWindow.showBackToTop ? "backToTop" : "none"
        visible: mode !== "none"
        iconText: mode === "cancel" ? "\ue5cd" : "\ue5d8"  // close, arrow_upward
        toolTip: mode === "cancel" ? mainWindow.t.cancel : "Back to top"
        containerColor: mode === "cancel" ? mainWindow.scope.colors.fabBackground
                                          : Qt.alpha(mainWindow.scope.colors.surfaceContainerHighest, 0.7)
        contentColor: mode === "cancel" ? mainWindow.scope.colors.fabForeground
                                        : mainWindow.scope.colors.onSurfaceVariant
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: mainWindow.searchVisible ? searchPanelFocus.top : parent.bottom
        anchors.bottomMargin: 16
        onClicked: {
            if (mode === "cancel")
                mainWindow.hideSearch();
            else
                mainWindow.scrollToTop();
        }
    }

    WindowDropTarget {
        id: dropTarget
        anchors.fill: parent
        screen: mainWindow
    }

    Component {
        id: aboutPage
        AboutPage {}
    }
}
