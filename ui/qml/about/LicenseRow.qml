import QtQuick
import Ostrel

// One licence: its name and package; a tap shows or hides the text.
Rectangle {
    id: row
    required property AppScope scope
    required property var modelData
    property bool expanded: false
    height: rowColumn.implicitHeight + 24
    color: row.scope.colors.surface

    Column {
        id: rowColumn
        x: 16
        y: 12
        width: row.width - 32
        spacing: 4
        Text {
            text: row.modelData.name
            font: row.scope.type.bodyLarge
            color: row.scope.colors.onSurface
        }
        Text {
            text: row.modelData["package"]
            font: row.scope.type.bodySmall
            color: row.scope.colors.onSurfaceVariant
        }
        Text {
            visible: row.expanded
            width: rowColumn.width
            // The longest files are cut for display; the whole text ships in the program.
            text: row.expanded ? String(row.modelData.text).substring(0, 60000) : ""
            font.family: "monospace"
            font.pixelSize: 11
            color: row.scope.colors.onSurfaceVariant
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
        }
    }
    StateLayer {
        tint: row.scope.colors.onSurface
        hovered: area.containsMouse
        pressed: area.pressed
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.expanded = !row.expanded
    }
}
