import QtQuick
import QtQuick.Window
import Ostrel

// The docked window's inner edge (the left one when it docks on the right), with the resize
// cursor. Dragging it changes the width within the docking's bounds; the outer edge and the
// height stay. The handle makes the drag itself (WindowEdgeDrag): the window gets every motion
// and the release of a press on it, where a resize handed to a busy window manager could start
// only after the button was up. The docking sees the resize end once the button is let go,
// docks again and stores the width.
WindowEdgeDrag {
    id: handle

    required property Window window
    // The outer edge is the one nearer the screen's edge.
    readonly property bool dockedRight: handle.window.x + handle.window.width / 2
                                        >= Screen.virtualX + Screen.width / 2

    outerEdgeRight: handle.dockedRight
    minimumWidth: 280
    maximumWidth: 650
    width: 6
    x: handle.dockedRight ? 0 : (parent ? parent.width - handle.width : 0)
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    z: 1000
}
