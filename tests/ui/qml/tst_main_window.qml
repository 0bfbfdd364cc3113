import QtQuick
import QtTest
import Ostrel

// The main window's screen: the search field's debounce, the filter menus, the empty states,
// the app bar, the badge and the floating button.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown
    // A TestCase is hidden by default; the screen under test is drawn and clicked.
    visible: true
    width: 400
    height: 700

    Component { id: shellComponent; MainWindowShell {} }
    SignalSpy { id: clearSpy; signalName: "clearHistoryRequested" }

    function entries(count, favourites) {
        const list = [];
        for (let i = 0; i < count; ++i)
            list.push({ id: count - i, text: "entry " + i, appName: i % 2 ? "Terminal" : "Editor", favorite: i < favourites });
        return list;
    }

    function makeShell(history, width) {
        const shell = createTemporaryObject(shellComponent, testCase,
                                            { history: history, width: width || 400 });
        verify(shell);
        tryVerify(() => shell.mainWindow !== null);
        tryCompare(shell.root.navigator, "busy", false);
        shell.mainWindow.listFocus.forceActiveFocus();
        return shell;
    }

    function test_three_keystrokes_set_the_filter_once_after_the_last() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        w.showSearch();
        compare(w.searchDebounce.interval, 300);
        const revision = shell.filter.filterRevision;
        // Each key goes to the field: right after the test window appears, its activation may
        // still move the focus between two keystrokes (seen only in this first test of the file).
        for (const key of [Qt.Key_E, Qt.Key_N, Qt.Key_T]) {
            w.searchField.forceActiveFocus();
            keyClick(key);
        }
        compare(w.searchField.text, "ent");
        verify(w.searchDebounce.running);
        compare(shell.filter.searchString, "", "not before the wait is over");
        tryCompare(shell.filter, "searchString", "ent");
        compare(shell.filter.filterRevision, revision + 1, "set once, to all three letters");
        wait(400);
        compare(shell.filter.filterRevision, revision + 1);
    }

    // The list keeps room below for the whole panel (its height follows its fonts and menus),
    // so that its last card can be scrolled out from under it.
    function test_the_list_keeps_room_for_the_whole_search_panel() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        compare(w.list.bottomMargin, 0);
        w.showSearch();
        waitForRendering(w.searchPanel);
        const panel = w.searchPanelFocus;
        verify(panel.height > 0);
        compare(panel.height, w.searchPanel.implicitHeight);
        // The list's end, scrolled up by its bottom room, lies at the panel's top.
        compare(w.list.mapToItem(w, 0, w.list.height).y - w.list.bottomMargin,
                panel.mapToItem(w, 0, 0).y);
    }

    function test_enter_changes_neither_the_filter_nor_the_focus() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        w.showSearch({ searchText: "en" });
        const revision = shell.filter.filterRevision;
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_Enter);
        verify(w.searchField.activeFocus);
        verify(w.searchVisible);
        compare(shell.filter.filterRevision, revision);
    }

    function test_all_types_clears_the_type_filter_and_shows_the_hint() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        w.showSearch();
        const menu = w.searchPanel.typeMenu;
        compare(menu.label.text, "Type");
        verify(!menu.selected);
        menu.picked(1);
        compare(shell.filter.typeIndex, 1);
        compare(menu.label.text, "Image");
        verify(menu.selected);
        verify(w.searchField.activeFocus, "the field takes the focus");
        menu.picked(-1);
        compare(shell.filter.typeIndex, null);
        compare(menu.label.text, "Type");
        verify(!menu.selected);
    }

    function test_type_menu_opens_with_every_item_and_a_click_picks_one() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        w.showSearch();
        const dropdown = w.searchPanel.typeMenu;
        waitForRendering(shell);
        mouseClick(findChild(dropdown, "dropdownButton"));
        tryCompare(dropdown.menu, "opened", true);
        compare(dropdown.menu.count, 4);
        const files = dropdown.menu.itemAt(3);
        compare(files.text, "Files");
        mouseClick(files);
        tryCompare(shell.filter, "typeIndex", 2);
    }

    function test_app_menu_lists_unknown_for_the_empty_name_and_picks_it() {
        const shell = makeShell([
            { id: 2, text: "x", appName: "" },
            { id: 1, text: "y", appName: "Editor" },
        ]);
        const w = shell.mainWindow;
        w.showSearch();
        const menu = w.searchPanel.appMenu;
        compare(menu.items.map(i => i.label), ["All apps", "Editor", "Unknown"]);
        menu.picked(2 - 1);  // the second source app: the empty name
        compare(shell.filter.appName, "");
        compare(shell.filter.entryCount, 1);
        compare(menu.label.text, "Unknown");
        menu.picked(-1);
        compare(shell.filter.appName, null);
        compare(menu.label.text, "App");
    }

    function test_app_filter_no_longer_listed_shows_the_hint_and_stays() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        w.showSearch({ appName: "Gone" });
        const menu = w.searchPanel.appMenu;
        compare(menu.value, null);
        compare(menu.label.text, "App");
        compare(shell.filter.appName, "Gone");
        compare(shell.filter.entryCount, 0);
    }

    function test_label_widths_data() {
        return [
            { tag: "300 wide", width: 300, typeMax: 36, appMax: 136 },
            { tag: "200 wide", width: 200, typeMax: 24, appMax: 2 * 200 / 3 - 64 },
        ];
    }
    function test_label_widths(data) {
        const shell = makeShell([{ id: 1, text: "x", appName: "An application with a very long name indeed" }], data.width);
        const w = shell.mainWindow;
        w.showSearch({ typeIndex: 2, appName: "An application with a very long name indeed" });
        const typeMenu = w.searchPanel.typeMenu;
        const appMenu = w.searchPanel.appMenu;
        fuzzyCompare(typeMenu.maxLabelWidth, data.typeMax, 0.01);
        fuzzyCompare(appMenu.maxLabelWidth, data.appMax, 0.01);
        // "Files" keeps its own width up to the maximum; the long name is cut at the maximum.
        const files = typeMenu.label.implicitWidth;
        verify(files > 24 && files < 36, "Files is " + files + " wide");
        fuzzyCompare(typeMenu.label.width, Math.min(files, data.typeMax), 0.01);
        fuzzyCompare(appMenu.label.width, data.appMax, 0.01);
        verify(appMenu.label.truncated, "the long name is cut with an ellipsis");
    }

    function test_label_is_at_least_24_wide() {
        const shell = makeShell([{ id: 1, text: "x", appName: "A" }]);
        const w = shell.mainWindow;
        w.showSearch({ appName: "A" });
        compare(w.searchPanel.appMenu.label.width, 24);
    }

    function test_blank_search_shows_no_matching_items_without_an_active_filter() {
        // The favourites view keeps the sample entries out, so the list can be empty.
        const shell = makeShell(entries(2, 0));
        const w = shell.mainWindow;
        shell.filter.setFavoritesFilter(true);
        tryCompare(w.emptyStates.noItems, "opacity", 1);
        w.showSearch({ searchText: "   " });
        verify(!shell.filter.hasActiveFilter);
        compare(w.listedCount, 0);
        tryCompare(w.emptyStates.noMatching, "opacity", 1);
        tryCompare(w.emptyStates.noItems, "opacity", 0);
    }

    function test_clear_filters_keeps_the_panel_open_with_an_empty_field() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        w.showSearch({ searchText: "nothing like this", typeIndex: 0 });
        compare(w.listedCount, 0);
        const button = findChild(w, "clearFiltersButton");
        tryCompare(w.emptyStates.noMatching, "opacity", 1);
        mouseClick(button);
        verify(w.searchVisible);
        compare(w.searchField.text, "");
        compare(shell.filter.searchString, "");
        compare(shell.filter.typeIndex, null);
        compare(w.listedCount, 3);
        tryCompare(w.emptyStates.noMatching, "opacity", 0);
    }

    function test_empty_states_fade_over_500_ms() {
        const shell = makeShell(entries(2, 0));
        const w = shell.mainWindow;
        compare(w.emptyStates.noItems.opacity, 0);
        shell.filter.setFavoritesFilter(true);
        // Still on its way in a moment later; there after the fade.
        wait(50);
        verify(w.emptyStates.noItems.opacity < 1);
        tryCompare(w.emptyStates.noItems, "opacity", 1, 3000);
    }

    function test_badge_data() {
        return [
            { tag: "favourites, view off", favourites: 2, view: false, shown: true },
            { tag: "favourites, view on", favourites: 2, view: true, shown: false },
            { tag: "no favourites, view off", favourites: 0, view: false, shown: false },
        ];
    }
    function test_badge(data) {
        const shell = makeShell(entries(4, data.favourites));
        const w = shell.mainWindow;
        if (data.view)
            w.toggleFavoritesView();
        const badge = findChild(w.appBar, "favoritesBadge");
        compare(badge.visible, data.shown);
        if (data.shown)
            compare(findChild(badge, "badgeLabel").text, String(data.favourites));
        compare(findChild(w.appBar, "appBarTitle").text, data.view ? "Favorites" : "Ostrel");
        compare(findChild(w.appBar, "favoritesToggle").selected, data.view);
    }

    function test_app_bar_opacity_data() {
        return [
            { tag: "at 0", offset: 0, opacity: 0 },
            { tag: "at 14", offset: 14, opacity: 0.25 },
            { tag: "at 28", offset: 28, opacity: 0.5 },
            { tag: "at 45", offset: 45, opacity: 0.8 },
            { tag: "at 200", offset: 200, opacity: 0.8 },
        ];
    }
    function test_app_bar_opacity(data) {
        const shell = makeShell(entries(60, 0));
        const w = shell.mainWindow;
        w.list.contentY = w.list.originY + data.offset;
        fuzzyCompare(w.scrollOffset, data.offset, 0.01);
        fuzzyCompare(w.appBar.backgroundOpacity, data.opacity, 0.001);
        fuzzyCompare(w.appBar.color.a, data.opacity, 0.01);
        compare(w.showBackToTop, data.offset > 0);
    }

    // The rule itself, between the offsets a list can scroll to.
    function test_app_bar_opacity_rule() {
        const shell = makeShell(entries(1, 0));
        const bar = shell.mainWindow.appBar;
        compare(bar.opacityAt(-10), 0);
        fuzzyCompare(bar.opacityAt(44.8), 0.8, 1e-9);
        fuzzyCompare(bar.opacityAt(44.7), 44.7 / 56, 1e-9);
    }

    function test_floating_button_follows_the_search_and_the_scroll() {
        const shell = makeShell(entries(60, 0));
        const w = shell.mainWindow;
        verify(!w.fab.visible);
        w.list.contentY = w.list.originY + 300;
        verify(w.fab.visible);
        compare(w.fab.toolTip, "Back to top");
        mouseClick(w.fab);
        tryCompare(w, "scrollOffset", 0);
        verify(!w.fab.visible);
        w.showSearch();
        verify(w.fab.visible);
        compare(w.fab.toolTip, "Cancel");
        mouseClick(w.fab);
        verify(!w.searchVisible);
    }

    function test_filters_toggle_opens_and_closes_the_search() {
        const shell = makeShell(entries(3, 0));
        const w = shell.mainWindow;
        const toggle = findChild(w.appBar, "filtersToggle");
        verify(!toggle.selected);
        mouseClick(findChild(w.appBar, "filtersButton"));
        verify(w.searchVisible);
        verify(toggle.selected);
        mouseClick(findChild(w.appBar, "filtersButton"));
        verify(!w.searchVisible);
    }

    function test_keep_on_top_toggle_sets_the_setting() {
        const shell = makeShell(entries(1, 0));
        const w = shell.mainWindow;
        const toggle = findChild(w.appBar, "keepOnTopToggle");
        verify(!toggle.selected);
        mouseClick(findChild(w.appBar, "keepOnTopButton"));
        verify(shell.services.keepOnTop);
        verify(toggle.selected);
    }

    function test_menu_entries() {
        const shell = makeShell(entries(1, 0));
        const w = shell.mainWindow;
        clearSpy.target = shell.services;
        clearSpy.clear();
        const menu = w.appBar.menu;
        mouseClick(findChild(w.appBar, "menuButton"));
        tryCompare(menu, "opened", true);
        compare(menu.count, 3);
        compare(menu.itemAt(0).text, "Clear");
        compare(menu.itemAt(0).foreground, shell.scope.colors.error);
        compare(menu.itemAt(1).text, "Settings");
        compare(menu.itemAt(2).text, "About");
        mouseClick(menu.itemAt(0));
        compare(clearSpy.count, 1);
        w.onAppMenuSelected("about");
        tryCompare(shell.root.navigator, "depth", 2);
        compare(shell.root.navigator.currentItem.title, "About");
    }

    function test_first_frame_work_runs_once() {
        const shell = makeShell(entries(1, 0));
        tryCompare(shell, "firstFrames", 1);
        // Later frames do not run it again.
        shell.mainWindow.showSearch();
        waitForRendering(shell);
        shell.mainWindow.hideSearch();
        waitForRendering(shell);
        compare(shell.firstFrames, 1);
    }

    function test_the_clock_ticks_every_30_seconds() {
        const shell = makeShell(entries(1, 0));
        const w = shell.mainWindow;
        compare(w.clockTimer.interval, 30000);
        verify(w.clockTimer.running && w.clockTimer.repeat);
        const before = w.clock;
        w.clockTimer.triggered();
        verify(w.clock >= before);
    }

    function test_the_clock_sleeps_while_the_window_is_hidden() {
        const shell = makeShell(entries(1, 0));
        const w = shell.mainWindow;
        const window = w.Window.window;
        verify(window !== null);
        verify(w.clockTimer.running);
        window.visible = false;
        verify(!w.clockTimer.running);
        // Shown again after a while: the times are brought up to date before the next tick.
        w.clock = new Date(2000, 0, 1);
        window.visible = true;
        verify(w.clockTimer.running);
        verify(w.clock.getFullYear() > 2000);
    }
}
