import QtQuick
import Ostrel

// Notifications are off in the system: true from "Open Settings", false from "Not now".
AppDialogFrame {
    id: dialog
    objectName: "notificationsDisabledDialog"
    readonly property var t: dialog.scope.texts.t
    titleText: dialog.t.notifications

    Text {
        width: dialog.availableWidth
        text: dialog.t.notificationsDisabledHint
        font: dialog.scope.type.bodyMedium
        color: dialog.scope.colors.onSurfaceVariant
        wrapMode: Text.Wrap
    }

    actions: [
        M3Button {
            objectName: "notNowButton"
            scope: dialog.scope
            kind: "text"
            text: dialog.t.notNow
            onClicked: dialog.answer(false)
        },
        M3Button {
            objectName: "openSettingsButton"
            scope: dialog.scope
            kind: "filled"
            text: dialog.t.openSettings
            onClicked: dialog.answer(true)
        }
    ]
}
