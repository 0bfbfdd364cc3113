import QtQuick
import QtQuick.Templates as T
import Ostrel

// One choice of the language dialog: a radio and the language's own name, a 48 px row.
T.AbstractButton {
    id: tile
    required property AppScope scope
    // {tag, label}: the empty tag for "System".
    required property var modelData
    readonly property string tag: tile.modelData.tag
    readonly property string label: tile.modelData.label
    property bool chosen: false
    objectName: "languageTile_" + (tile.tag === "" ? "system" : tile.tag)
    width: parent ? parent.width : implicitWidth
    implicitHeight: 48
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    background: StateLayer {
        radius: 12
        hovered: tile.hovered
        pressed: tile.pressed
        focused: tile.visualFocus
        tint: tile.scope.colors.onSurface
    }
    contentItem: Item {
        // The radio: a 20 px ring, filled at its centre when chosen.
        Rectangle {
            x: tile.mirrored ? parent.width - 12 - width : 12
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: tile.chosen ? tile.scope.colors.primary : tile.scope.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                visible: tile.chosen
                width: 10
                height: 10
                radius: 5
                color: tile.scope.colors.primary
                anchors.centerIn: parent
            }
        }
        Text {
            text: tile.label
            font: tile.scope.type.bodyLarge
            color: tile.scope.colors.onSurface
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            anchors.fill: parent
            anchors.leftMargin: 48
            anchors.rightMargin: 12
            verticalAlignment: Text.AlignVCenter
        }
    }
}
