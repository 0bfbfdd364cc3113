import QtQuick
import Ostrel

// A titled card of tiles: corner radius 15, a thin border, a slight elevation.
Item {
    id: section
    required property AppScope scope
    property string title
    default property alias tiles: tileColumn.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: card.implicitHeight + 2

    // The elevation: a soft shadow one pixel below the card.
    Rectangle {
        x: 0
        y: 1
        width: card.width
        height: card.height
        radius: card.radius
        color: Qt.alpha(section.scope.colors.scrim, 0.12)
    }
    Rectangle {
        id: card
        width: section.width
        implicitHeight: column.implicitHeight
        radius: 15
        color: section.scope.colors.surfaceContainerLow
        border.width: 1
        border.color: section.scope.colors.outlineVariant
        clip: true

        Column {
            id: column
            width: parent.width
            Text {
                objectName: "sectionTitle"
                width: parent.width
                text: section.title
                font: section.scope.type.titleMedium
                color: section.scope.colors.primary
                leftPadding: 16
                rightPadding: 16
                topPadding: 16
                bottomPadding: 4
                horizontalAlignment: Text.AlignLeft
            }
            Column {
                id: tileColumn
                width: parent.width
            }
            Item { width: 1; height: 8 }
        }
    }
}
