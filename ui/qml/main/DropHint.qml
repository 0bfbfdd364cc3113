import QtQuick
import Ostrel

// Shown in place of the list while something is dragged over the window: a large drop icon
// and "Drop to copy".
Item {
    id: hint
    objectName: "dropHint"
    required property AppScope scope

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 30
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 128
            text: "\ue2c4"  // file_download
            color: hint.scope.colors.primary
        }
        Text {
            objectName: "dropHintText"
            width: parent.width
            text: hint.scope.texts.t.dropToCopy
            font: hint.scope.type.titleLarge
            color: hint.scope.colors.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
