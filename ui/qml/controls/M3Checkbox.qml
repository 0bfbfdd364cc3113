import QtQuick
import QtQuick.Templates as T
import Ostrel

// A Material 3 check box: an 18 px box with a 2 px border, filled in primary with a tick when
// checked, inside a 40 px round state layer.
T.CheckBox {
    id: box
    required property AppScope scope
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    indicator: Item {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            StateLayer {
                radius: parent.radius
                tint: box.checked ? box.scope.colors.primary : box.scope.colors.onSurface
                hovered: box.hovered
                pressed: box.pressed
                focused: box.visualFocus
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 2
            color: box.checked ? box.scope.colors.primary : "transparent"
            border.width: box.checked ? 0 : 2
            border.color: box.scope.colors.onSurfaceVariant
            MaterialIcon {
                anchors.centerIn: parent
                visible: box.checked
                text: "\ue5ca"  // check
                size: 16
                color: box.scope.colors.onPrimary
            }
        }
    }
    contentItem: Item {}
}
