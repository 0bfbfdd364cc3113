import QtQuick
import Ostrel

// Records a new hotkey for a setting: answers the last one recorded (the given one when none
// was) from OK, nothing from Cancel. Our own global hotkeys are off while it is open.
AppDialogFrame {
    id: dialog
    objectName: "hotkeyRecorderDialog"
    required property SettingsController controller
    property string label
    property var hotkey: ({})
    property var recordedHotkey: dialog.hotkey
    readonly property var t: dialog.scope.texts.t
    titleText: dialog.label

    onOpened: {
        dialog.controller.suspendHotkeys();
        recorder.forceActiveFocus();
    }
    onClosed: dialog.controller.resumeHotkeys()

    Rectangle {
        objectName: "recorderBox"
        width: Math.min(320, dialog.availableWidth)
        height: 64
        radius: 15
        color: "transparent"
        border.width: 1
        border.color: recorder.activeFocus ? dialog.scope.colors.primary : dialog.scope.colors.outline
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined

        HotkeyRecorder {
            id: recorder
            objectName: "hotkeyRecorder"
            scope: dialog.scope
            controller: dialog.controller
            hotkey: dialog.hotkey
            anchors.fill: parent
            onRecorded: hotkey => dialog.recordedHotkey = hotkey
        }
    }
    Item { width: 1; height: 2 }
    Text {
        width: dialog.availableWidth
        text: dialog.t.recordHotkeyHint
        font: dialog.scope.type.bodySmall
        color: Qt.alpha(dialog.scope.colors.onSurface, 0.6)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    actions: [
        M3Button {
            objectName: "cancelButton"
            scope: dialog.scope
            kind: "text"
            text: dialog.t.cancel
            onClicked: dialog.close()
        },
        M3Button {
            objectName: "okButton"
            scope: dialog.scope
            kind: "filled"
            text: dialog.t.ok
            enabled: dialog.recordedHotkey !== null && dialog.recordedHotkey.usageCode !== undefined
            onClicked: dialog.answer(dialog.recordedHotkey)
        }
    ]
}
