import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Ostrel

// A Material 3 small floating action button: 40 px, 12 px corners, a 24 px glyph, a state layer,
// no elevation in any state.
T.AbstractButton {
    id: fab
    required property AppScope scope
    property string iconText: ""
    property string toolTip: ""
    property color containerColor: fab.scope.colors.fabBackground
    property color contentColor: fab.scope.colors.fabForeground

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    M3ToolTip {
        scope: fab.scope
        text: fab.toolTip
        shown: fab.toolTip !== "" && fab.hovered
    }

    background: Rectangle {
        radius: 12
        color: fab.containerColor
        StateLayer {
            radius: parent.radius
            tint: fab.contentColor
            hovered: fab.hovered
            pressed: fab.pressed
            focused: fab.visualFocus
        }
    }
    contentItem: MaterialIcon {
        text: fab.iconText
        color: fab.contentColor
    }
}
