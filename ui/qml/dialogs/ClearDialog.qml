import QtQuick
import Ostrel

// Which parts to clear: answers 1 for the clipboard, plus 2 for the history, plus 4 for the
// favourites; 0 from Cancel. OK stays disabled while nothing is ticked.
AppDialogFrame {
    id: dialog
    objectName: "clearDialog"
    property bool clipboardChecked: true
    property bool historyChecked: true
    property bool favoritesChecked: false
    readonly property var t: dialog.scope.texts.t
    readonly property int clearSelectionBits: (dialog.clipboardChecked ? 1 : 0)
                                              + (dialog.historyChecked ? 2 : 0)
                                              + (dialog.favoritesChecked ? 4 : 0)
    titleText: dialog.t.clearPrefix

    // Aligned to the start: the Column places its lines at its left, so each is anchored to
    // its start edge (the right one in a right-to-left language).
    Column {
        id: ticks
        spacing: 0
        anchors.left: parent.left
        CheckTile {
            objectName: "clearClipboard"
            anchors.left: parent.left
            scope: dialog.scope
            text: dialog.t.clipboard
            ticked: dialog.clipboardChecked
            onToggled: dialog.clipboardChecked = !dialog.clipboardChecked
        }
        CheckTile {
            objectName: "clearHistory"
            anchors.left: parent.left
            scope: dialog.scope
            text: dialog.t.history
            ticked: dialog.historyChecked
            onToggled: dialog.historyChecked = !dialog.historyChecked
        }
        CheckTile {
            objectName: "clearFavorites"
            anchors.left: parent.left
            scope: dialog.scope
            text: dialog.t.favorites
            ticked: dialog.favoritesChecked
            onToggled: dialog.favoritesChecked = !dialog.favoritesChecked
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "cannotBeUndone"
            anchors.left: parent.left
            text: dialog.t.cannotBeUndone
            font: dialog.scope.type.bodyMedium
            color: dialog.scope.colors.error
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, dialog.availableWidth)
        }
    }

    actions: [
        M3Button {
            objectName: "cancelButton"
            scope: dialog.scope
            kind: "text"
            text: dialog.t.cancel
            onClicked: dialog.answer(0)
        },
        M3Button {
            objectName: "okButton"
            scope: dialog.scope
            kind: "filled"
            text: dialog.t.ok
            enabled: dialog.clearSelectionBits !== 0
            onClicked: dialog.answer(dialog.clearSelectionBits)
        }
    ]
}
