import QtQuick
import Ostrel

// Asks before the history is cleared for an encryption change: true from OK, false from Cancel.
AppDialogFrame {
    id: dialog
    objectName: "encryptionConfirmDialog"
    // True while encryption is off: the dialog asks to enable it.
    property bool enabling: true
    readonly property var t: dialog.scope.texts.t
    titleText: dialog.enabling ? dialog.t.enableEncryptionTitle : dialog.t.disableEncryptionTitle

    actions: [
        M3Button {
            objectName: "cancelButton"
            scope: dialog.scope
            kind: "text"
            text: dialog.t.cancel
            onClicked: dialog.answer(false)
        },
        M3Button {
            objectName: "okButton"
            scope: dialog.scope
            kind: "filled"
            text: dialog.t.ok
            onClicked: dialog.answer(true)
        }
    ]
}
