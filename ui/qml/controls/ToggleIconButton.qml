import QtQuick
import Ostrel

// A frame around a control that draws a thin border in the outline colour while selected and
// none otherwise. The frame takes no input: the control inside gets every press.
Item {
    id: frame
    required property AppScope scope
    property bool selected: false
    default property alias control: holder.data
    property real radius: 20

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "toggleBorder"
        anchors.fill: parent
        radius: frame.radius
        color: "transparent"
        border.width: 1
        border.color: frame.scope.colors.outline
        visible: frame.selected
    }
}
