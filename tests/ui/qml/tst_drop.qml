import QtQuick
import QtTest
import Ostrel
import OstrelTest

// Drops onto the real main window, sent as the platform sends them: files from another
// program go to the clipboard in one write with the search and the favourites view put right;
// our own cards and anything without files change nothing.
TestCase {
    id: testCase
    name: "WindowDrop"
    when: windowShown
    visible: true
    width: 400
    height: 700

    ListTestBench { id: bench }
    Component { id: shellComponent; MainWindowShell {} }

    readonly property var threeFiles: ["file:///home/u/a.txt", "file:///home/u/b%20c.pdf", "file:///home/u/docs/"]

    function makeShell() {
        const entries = [];
        for (let i = 0; i < 30; ++i)
            entries.push({ id: 30 - i, text: "entry " + i, hash: 100 + i, appName: "Editor" });
        bench.start(entries);
        const shell = createTemporaryObject(shellComponent, testCase, { listState: bench.listState });
        verify(shell);
        tryVerify(() => shell.mainWindow !== null);
        tryCompare(shell.root.navigator, "busy", false);
        bench.listState.texts = shell.scope.texts;
        const w = shell.mainWindow;
        waitForRendering(w);
        tryVerify(() => w.list.count === 30);
        w.listFocus.forceActiveFocus();
        return shell;
    }

    function scrollDown(w) {
        w.list.contentY = w.list.originY + 600;
        tryVerify(() => w.scrollOffset > 500);
    }

    // Files from another program: one clipboard write of their URIs, then the window as the
    // table says.
    function test_files_dropped_data() {
        return [
            { tag: "search open: closed, list at its start, favourites left off",
              search: true, favorites: false, searchAfter: false, favoritesAfter: false, toTop: true },
            { tag: "search open over the favourites view: both off",
              search: true, favorites: true, searchAfter: false, favoritesAfter: false, toTop: true },
            { tag: "favourites view, search closed: only the view goes off",
              search: false, favorites: true, searchAfter: false, favoritesAfter: false, toTop: false },
            { tag: "plain list: only the write", search: false, favorites: false,
              searchAfter: false, favoritesAfter: false, toTop: false },
        ];
    }
    function test_files_dropped(data) {
        const shell = makeShell();
        const w = shell.mainWindow;
        if (data.favorites)
            shell.filter.setFavoritesFilter(true);
        if (data.search)
            w.showSearch({ searchText: "entry" });
        scrollDown(w);
        const offset = w.scrollOffset;
        const answer = bench.dragInto(w, { urls: testCase.threeFiles });
        verify(answer.accepted);
        compare(answer.action, Qt.CopyAction);
        verify(w.dragOver);
        verify(w.dropHint.visible);
        compare(w.list.opacity, 0, "the list gives way to the hint");
        if (!data.search)
            verify(w.list.activeFocus, "and keeps the keys");
        verify(bench.endDrag(true));
        verify(!w.dragOver);
        compare(w.list.opacity, 1);
        compare(bench.clipboardWrites(), 1, "one write");
        compare(bench.lastWriteUris(), testCase.threeFiles);
        compare(w.searchVisible, data.searchAfter);
        compare(shell.filter.favorites, data.favoritesAfter);
        if (data.search)
            compare(shell.filter.searchString, "", "the search text goes with the search");
        if (data.toTop) {
            tryVerify(() => w.scrollOffset === 0, 5000);
        } else {
            wait(100);
            compare(w.scrollOffset, offset, "not scrolled");
        }
    }

    // Drags that must not reach the clipboard.
    function test_nothing_dropped_data() {
        return [
            { tag: "our own card: no-drop state, hint shown", content: { urls: ["file:///home/u/a.txt"], own: true },
              offered: false },
            { tag: "text alone", content: { text: "hello" }, offered: true },
            { tag: "a web address", content: { urls: ["https://example.com/a.txt"] }, offered: true },
        ];
    }
    function test_nothing_dropped(data) {
        const shell = makeShell();
        const w = shell.mainWindow;
        shell.filter.setFavoritesFilter(true);
        w.showSearch({ searchText: "entry" });
        const answer = bench.dragInto(w, data.content);
        compare(answer.accepted, data.offered);
        if (!data.offered)
            compare(answer.action, Qt.IgnoreAction);
        verify(w.dragOver, "the hint shows for any drag");
        verify(w.dropHint.visible);
        verify(!bench.endDrag(true));
        verify(!w.dragOver);
        compare(bench.clipboardWrites(), 0);
        verify(w.searchVisible);
        verify(shell.filter.favorites);
        compare(shell.filter.searchString, "entry");
    }

    function test_drag_that_leaves_takes_the_hint_away() {
        const shell = makeShell();
        const w = shell.mainWindow;
        bench.dragInto(w, { urls: testCase.threeFiles });
        verify(w.dropHint.visible);
        bench.endDrag(false);
        verify(!w.dragOver);
        verify(!w.dropHint.visible);
        compare(w.list.opacity, 1);
        compare(bench.clipboardWrites(), 0);
    }
}
