pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// A hotkey drawn as a row of key caps: the modifiers, then the key. Keys read left to right
// in every language.
Row {
    id: caps
    required property AppScope scope
    property var keys: []
    spacing: 4
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: caps.keys
        delegate: Rectangle {
            id: cap
            required property string modelData
            implicitWidth: Math.max(28, label.implicitWidth + 14)
            implicitHeight: 28
            radius: 6
            color: caps.scope.colors.surfaceContainerHighest
            border.width: 1
            border.color: caps.scope.colors.outlineVariant
            // The cap's lower edge, as on a key.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                height: 2
                radius: 1
                color: caps.scope.colors.outlineVariant
            }
            Text {
                id: label
                anchors.centerIn: parent
                text: cap.modelData
                font: caps.scope.type.labelMedium
                color: caps.scope.colors.onSurface
            }
        }
    }
}
