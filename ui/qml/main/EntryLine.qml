import QtQuick
import Ostrel

// One listed entry of the plain list: its preview line, a heart for a favourite.
Item {
    id: line
    required property AppScope scope
    required property var modelData
    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 12
        color: line.scope.colors.surfaceContainerLow

        Text {
            objectName: "entryPreview"
            text: line.modelData.preview
            font: line.scope.type.bodyMedium
            color: line.scope.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: heart.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
        }
        MaterialIcon {
            id: heart
            text: "\ue87d"  // favorite
            size: 18
            visible: line.modelData.favorite === true
            color: line.scope.colors.error
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
