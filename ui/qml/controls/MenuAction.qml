import QtQuick
import QtQuick.Templates as T
import Ostrel

// One item of an AppMenu: an optional icon and the label, 48 high, with a state layer.
T.MenuItem {
    id: item
    required property AppScope scope
    property string iconText: ""
    // Draws the icon and the label in this colour instead of the theme's (a destructive entry).
    property color foreground: "transparent"
    implicitWidth: 200
    implicitHeight: 48
    hoverEnabled: true
    leftPadding: 12
    rightPadding: 12
    background: Rectangle {
        color: "transparent"
        StateLayer {
            tint: item.scope.colors.onSurface
            hovered: item.hovered || item.highlighted
            pressed: item.pressed
        }
    }
    contentItem: Row {
        spacing: 12
        MaterialIcon {
            visible: item.iconText !== ""
            text: item.iconText
            color: item.foreground.a > 0 ? item.foreground : item.scope.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: item.text
            font: item.scope.type.labelLarge
            color: item.foreground.a > 0 ? item.foreground : item.scope.colors.onSurface
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
