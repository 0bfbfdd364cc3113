import QtQuick

// The Material 3 state layer: the content colour over the control at 8 % while hovered,
// 10 % while pressed or focused.
Rectangle {
    id: layer
    property color tint: "black"
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    anchors.fill: parent
    color: layer.tint
    opacity: layer.pressed || layer.focused ? 0.10 : layer.hovered ? 0.08 : 0
    Behavior on opacity { NumberAnimation { duration: 100 } }
}
