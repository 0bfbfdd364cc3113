import QtQuick
import QtQuick.Templates as T
import Ostrel

// A Material 3 switch: a 52 by 32 track, primary when on; the handle grows from 16 to 24 when
// on and carries a tick. Disabled, it is drawn at the Material disabled opacities.
T.Switch {
    id: control
    required property AppScope scope
    implicitWidth: 52
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    readonly property var c: control.scope.colors
    indicator: Rectangle {
        width: 52
        height: 32
        radius: 16
        anchors.verticalCenter: parent.verticalCenter
        opacity: control.enabled ? 1 : 0.38
        color: control.checked ? (control.enabled ? control.c.primary : control.c.onSurface)
                               : control.c.surfaceContainerHighest
        border.width: control.checked ? 0 : 2
        border.color: control.enabled ? control.c.outline : control.c.onSurface

        Rectangle {
            readonly property real size: control.pressed ? 28 : control.checked ? 24 : 16
            width: size
            height: size
            radius: size / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? (control.mirrored ? 4 : parent.width - 4 - size)
                               : (control.mirrored ? parent.width - 8 - size : 8)
                                 - (control.pressed ? 6 : 0)
            color: control.checked ? (control.enabled ? control.c.onPrimary : control.c.surface)
                                   : (control.enabled ? control.c.outline : control.c.onSurface)
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
            Behavior on width { NumberAnimation { duration: 100 } }
            MaterialIcon {
                anchors.centerIn: parent
                visible: control.checked
                text: "\ue5ca"  // check
                size: 16
                color: control.enabled ? control.c.onPrimaryContainer : control.c.onSurface
            }
        }
    }
    contentItem: Item {}
}
