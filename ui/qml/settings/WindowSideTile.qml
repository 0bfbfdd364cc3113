import QtQuick
import Ostrel

// "Position": the side's name below the title, an icon of the chosen side, and a segment per
// side: Left then Right, or Right then Left in a right-to-left language (which lays the row
// out from the right, so each segment stays on its own side). A tap elsewhere reports the
// other side.
SettingsTile {
    id: tile
    // True: the right edge.
    property bool rightEdge: true
    signal sideChosen(bool onRight)
    readonly property var t: tile.scope.texts.t
    readonly property var leftSegment: ({ value: false, iconText: "\ue00d", toolTip: tile.t.left })   // align_horizontal_left
    readonly property var rightSegment: ({ value: true, iconText: "\ue010", toolTip: tile.t.right })  // align_horizontal_right

    iconText: tile.rightEdge ? "\ue230" : "\ue22e"  // border_right, border_left
    title: tile.t.position
    subtitle: tile.rightEdge ? tile.t.right : tile.t.left
    onClicked: tile.sideChosen(!tile.rightEdge)

    SegmentedButtons {
        objectName: "sideButtons"
        scope: tile.scope
        selectedValue: tile.rightEdge
        segments: tile.scope.texts.rightToLeft ? [tile.rightSegment, tile.leftSegment]
                                               : [tile.leftSegment, tile.rightSegment]
        onChosen: value => tile.sideChosen(value)
    }
}
