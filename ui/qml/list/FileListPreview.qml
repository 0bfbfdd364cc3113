pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// A row of file tiles, centred; past the row, a fading square with "+" and the number of
// files left out.
Item {
    id: preview
    required property AppScope scope
    required property HistoryListState listState
    required property var files
    required property int shown
    required property real previewHeight
    required property bool listAnimating
    required property color cardColor
    readonly property int overflow: preview.files.length - preview.shown

    Row {
        id: row
        anchors.centerIn: parent
        Repeater {
            model: preview.files.slice(0, preview.shown)
            delegate: Item {
                id: slot
                required property var modelData
                width: preview.previewHeight + 8
                height: preview.previewHeight
                Rectangle {
                    x: 4
                    width: preview.previewHeight
                    height: preview.previewHeight
                    radius: 8
                    color: Qt.alpha(preview.scope.colors.onSurface, 0.08)
                    FileTile {
                        anchors.fill: parent
                        scope: preview.scope
                        listState: preview.listState
                        path: slot.modelData.path
                        isDirectory: slot.modelData.isDirectory
                        side: preview.previewHeight
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "overflow"
        visible: preview.overflow > 0
        anchors.right: parent.right
        width: preview.previewHeight
        height: preview.previewHeight
        anchors.verticalCenter: parent.verticalCenter
        color: preview.listAnimating ? Qt.alpha(preview.cardColor, 0.92) : "transparent"
        gradient: preview.listAnimating ? null : fade
        Gradient {
            id: fade
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.alpha(preview.cardColor, 0) }
            GradientStop { position: 0.6; color: preview.cardColor }
            GradientStop { position: 1.0; color: preview.cardColor }
        }
        Text {
            objectName: "overflowText"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: "+" + preview.overflow
            font.family: preview.scope.type.family
            font.pixelSize: preview.scope.type.titleMedium.pixelSize
            font.weight: 700
            color: preview.scope.colors.primary
        }
    }
}
