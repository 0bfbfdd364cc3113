import QtQuick
import Ostrel

// The main window as a drop area. Files dropped from another program go to the clipboard in
// one write, from where capture records them; the search closes (the list back at its start)
// and the favourites view goes off first. A drag of one of our own cards is refused (no-drop
// state) but still shows the drop hint; a drop without local files does nothing.
DropArea {
    id: area
    objectName: "windowDropTarget"
    // The main window: its dragOver, search, filter and list state.
    required property var screen

    function isOwnDrag(drag: var): bool {
        return drag.formats.indexOf(area.screen.listState.entryDragFormat) >= 0;
    }
    // The operation offered while the drag moves over the window: none for our own cards.
    function dropOperationFor(drag: var) {
        if (area.isOwnDrag(drag)) {
            drag.accepted = false;
            return;
        }
        drag.accept(Qt.CopyAction);
    }
    function performDrop(drop: var) {
        const w = area.screen;
        if (area.isOwnDrag(drop)) {
            drop.accepted = false;
            return;
        }
        const paths = w.listState.droppedFilePaths(drop.urls);
        if (paths.length === 0) {
            drop.accepted = false;
            return;
        }
        drop.accept(Qt.CopyAction);
        if (w.searchVisible) {
            w.filter.setFavoritesFilter(false);
            w.hideSearch({ scroll: true });
        } else if (w.filter.favorites) {
            w.filter.setFavoritesFilter(false);
        }
        w.listState.writeFilesToClipboard(paths);
    }

    // The enter is always taken, so that the area keeps the drag and hears it leave; the
    // moves that follow at once say whether it may drop.
    onEntered: drag => {
        area.screen.dragOver = true;
        drag.accept(Qt.CopyAction);
    }
    onPositionChanged: drag => area.dropOperationFor(drag)
    onExited: area.screen.dragOver = false
    onDropped: drop => {
        area.screen.dragOver = false;
        area.performDrop(drop);
    }
}
