import QtQuick
import QtQuick.Templates as T
import Ostrel

// One line of text: answers the text trimmed at both ends from OK or Enter, nothing from
// Cancel. With digitsOnly only 0 to 9 get in, typed or pasted.
AppDialogFrame {
    id: dialog
    objectName: "textInputDialog"
    property string initialText
    property string hint
    property bool digitsOnly: false
    readonly property alias field: field
    readonly property var t: dialog.scope.texts.t

    function submitTextInput() {
        if (dialog.visible)
            dialog.answer(field.text.trim());
    }

    onOpened: {
        field.forceActiveFocus();
        field.selectAll();
    }

    T.TextField {
        id: field
        objectName: "textField"
        width: dialog.availableWidth
        text: dialog.initialText
        placeholderText: dialog.hint
        placeholderTextColor: dialog.scope.colors.onSurfaceVariant
        font: dialog.scope.type.bodyLarge
        color: dialog.scope.colors.onSurface
        selectionColor: dialog.scope.colors.primary
        selectedTextColor: dialog.scope.colors.onPrimary
        implicitHeight: 56
        leftPadding: 16
        rightPadding: 16
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        inputMethodHints: dialog.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
        // What the filter drops: anything but digits, from typing and pasting alike.
        onTextEdited: {
            if (!dialog.digitsOnly)
                return;
            const digits = field.text.replace(/[^0-9]/g, "");
            if (digits !== field.text) {
                const cursor = field.cursorPosition - (field.text.length - digits.length);
                field.text = digits;
                field.cursorPosition = Math.max(0, Math.min(cursor, digits.length));
            }
        }
        Keys.onReturnPressed: dialog.submitTextInput()
        Keys.onEnterPressed: dialog.submitTextInput()

        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? dialog.scope.colors.primary : dialog.scope.colors.outline
        }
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
            onClicked: dialog.submitTextInput()
        }
    ]
}
