import QtQuick
import Ostrel

// The primary colour, live: every move of the wheel sets it at once, so the whole theme
// follows. OK answers true and keeps it; Cancel puts back the colour it opened with (none
// included); Escape or a tap outside keep the live colour. No title; its corners are 150 at
// the top and 28 at the bottom.
AppDialogFrame {
    id: dialog
    objectName: "primaryColorDialog"
    required property SettingsController controller
    // The colour at opening: an ARGB number, or null for none.
    property var initialColor: null
    readonly property var t: dialog.scope.texts.t
    readonly property var chosen: dialog.controller.values.primaryColor
    readonly property bool dynamic: dialog.chosen === null || dialog.chosen === undefined
    readonly property real defaultPrimaryColor: 0xFF607D8B

    function argbColor(value: real): color {
        const n = value >>> 0;
        return Qt.rgba(((n >>> 16) & 255) / 255, ((n >>> 8) & 255) / 255, (n & 255) / 255,
                       ((n >>> 24) & 255) / 255);
    }
    function shownColor(): color {
        if (!dialog.dynamic)
            return dialog.argbColor(dialog.chosen);
        const accent = dialog.controller.systemAccentColor;
        return accent.valid ? accent : dialog.argbColor(dialog.defaultPrimaryColor);
    }
    function toggleDynamicColor() {
        dialog.controller.setPrimaryColor(dialog.dynamic ? dialog.argbColor(dialog.defaultPrimaryColor) : null);
    }
    function cancel() {
        const opening = dialog.initialColor;
        dialog.close();
        dialog.controller.setPrimaryColor(opening === null || opening === undefined ? null : dialog.argbColor(opening));
    }

    width: Math.min(252 + 2 * 24 + 24, (parent ? parent.width : 320) - 32)
    topPadding: 32

    background: Item {
        // Two halves: the round top and the 28 px bottom corners.
        Item {
            width: parent.width
            height: parent.height / 2
            clip: true
            Rectangle {
                width: parent.width
                height: parent.height * 2
                radius: 150
                color: dialog.scope.colors.surfaceContainerHigh
            }
        }
        Item {
            y: parent.height / 2
            width: parent.width
            height: parent.height / 2
            clip: true
            Rectangle {
                y: -parent.height
                width: parent.width
                height: parent.height * 2
                radius: 28
                color: dialog.scope.colors.surfaceContainerHigh
            }
        }
    }

    ColorWheel {
        id: wheel
        objectName: "colorWheel"
        scope: dialog.scope
        // Its own width: a positioner skips a child while it has none.
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        color: dialog.shownColor()
        onMoved: color => dialog.controller.setPrimaryColor(color)
    }
    M3Button {
        objectName: "dynamicColorButton"
        scope: dialog.scope
        kind: "text"
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        iconText: dialog.dynamic ? "\ue834" : "\ue835"  // check_box, check_box_outline_blank
        text: dialog.t.dynamicColor
        onClicked: dialog.toggleDynamicColor()
    }

    actions: [
        M3Button {
            objectName: "cancelButton"
            scope: dialog.scope
            kind: "text"
            text: dialog.t.cancel
            onClicked: dialog.cancel()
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
