import QtQuick
import QtQuick.Templates as T
import Ostrel

// A list tile with a check box at its leading side: a tap on the tile or the box flips it
// (toggled); the owner holds the tick.
T.ItemDelegate {
    id: tile
    required property AppScope scope
    property bool ticked: false
    signal toggled()

    implicitHeight: 48
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 0
    rightPadding: 16
    hoverEnabled: true
    onClicked: tile.toggled()

    background: Rectangle {
        radius: 8
        color: "transparent"
        StateLayer {
            radius: parent.radius
            tint: tile.scope.colors.onSurface
            hovered: tile.hovered
            pressed: tile.pressed
        }
    }
    contentItem: Row {
        spacing: 8
        M3Checkbox {
            scope: tile.scope
            checked: tile.ticked
            // The owner holds the tick: a press reports, the box does not flip itself.
            checkable: false
            anchors.verticalCenter: parent.verticalCenter
            onClicked: tile.toggled()
        }
        Text {
            text: tile.text
            font: tile.scope.type.bodyLarge
            color: tile.scope.colors.onSurface
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
