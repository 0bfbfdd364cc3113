import QtQuick
import QtQuick.Window

// The docked window's inner edge (the left one when it docks on the right), with the resize
// cursor. Dragging it changes the width within the docking's bounds; the outer edge and the
// height stay. The window manager does the resize where it can (it keeps the size hints the
// docking sets); elsewhere the drag moves the edge itself. Either way the docking sees the
// resize end once the button is let go, docks again and stores the width.
Item {
    id: handle

    required property Window window
    readonly property real minimumWidth: 280
    readonly property real maximumWidth: 650
    // The outer edge is the one nearer the screen's edge.
    readonly property bool dockedRight: handle.window.x + handle.window.width / 2
                                        >= Screen.virtualX + Screen.width / 2

    width: 6
    x: handle.dockedRight ? 0 : (parent ? parent.width - handle.width : 0)
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    z: 1000

    // The drag that this handle drives itself, where the window manager offers none.
    property bool ownDrag: false
    property real startPointer: 0
    property real startWidth: 0
    property real outerEdge: 0

    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.SizeHorCursor
        acceptedButtons: Qt.LeftButton
        // Global pointer positions: the handle moves with the window's edge as it resizes.
        function pointerX(mouse) {
            return handle.window.x + area.mapToItem(null, mouse.x, mouse.y).x;
        }
        // The window manager's resize starts once the press is handled and still held: a
        // busy program may see the press only together with its release, and a resize that
        // the window manager began for a button already up would follow the pointer until the
        // next click (or take the focus and hide the window).
        function begin() {
            if (!area.pressed)
                return;
            if (handle.window.startSystemResize(handle.dockedRight ? Qt.LeftEdge : Qt.RightEdge))
                return;
            handle.ownDrag = true;
        }
        onPressed: mouse => {
            handle.startPointer = area.pointerX(mouse);
            handle.startWidth = handle.window.width;
            handle.outerEdge = handle.dockedRight ? handle.window.x + handle.window.width
                                                  : handle.window.x;
            Qt.callLater(area.begin);
        }
        onPositionChanged: mouse => {
            if (!handle.ownDrag)
                return;
            const pointer = area.pointerX(mouse);
            const moved = handle.dockedRight ? handle.startPointer - pointer
                                             : pointer - handle.startPointer;
            const wanted = Math.round(Math.max(handle.minimumWidth,
                                               Math.min(handle.maximumWidth, handle.startWidth + moved)));
            if (handle.dockedRight)
                handle.window.x = handle.outerEdge - wanted;
            handle.window.width = wanted;
        }
        onReleased: handle.ownDrag = false
        onCanceled: handle.ownDrag = false
    }
}
