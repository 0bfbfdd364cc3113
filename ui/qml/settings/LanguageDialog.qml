pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Ostrel

// The interface language: "System" or one of the 22 languages under its own name. Choosing
// applies the choice (stored, the interface switched, the tray menu rebuilt) and closes the
// dialog; Cancel changes nothing. "Edit Translation" saves a copy of the chosen language's
// source where the user wants it. It answers nothing.
AppDialogFrame {
    id: dialog
    objectName: "languageDialog"
    // The language choice of the program (LanguageChoice), or a stand-in with the same members.
    required property var languages
    readonly property var t: dialog.scope.texts.t

    header: Item {
        implicitHeight: 20 + exportButton.implicitHeight + 12
        Text {
            id: title
            text: dialog.t.language
            font: dialog.scope.type.headlineSmall
            color: dialog.scope.colors.onSurface
            elide: Text.ElideRight
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: exportButton.left
            anchors.rightMargin: 5
            anchors.verticalCenter: exportButton.verticalCenter
        }
        M3IconButton {
            id: exportButton
            objectName: "exportTranslationButton"
            scope: dialog.scope
            iconText: "\ue8e2"  // translate
            toolTip: dialog.t.editTranslation
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            anchors.topMargin: 20
            onClicked: dialog.exportTranslation()
        }
    }

    Component.onCompleted: dialog.languages.preload()

    Connections {
        target: dialog.languages
        function onSelected() {
            if (dialog.visible)
                dialog.close();
        }
    }

    function selectLanguage(tag: string) {
        dialog.languages.select(tag);
    }

    function exportTranslation() {
        saveDialog.selectedFile = saveDialog.currentFolder + "/" + dialog.languages.suggestedFileName();
        saveDialog.open();
    }
    // Writes the chosen source to the file the user picked; a failure in the message bar.
    function writeTranslation(file: url) {
        const error = dialog.languages.exportTo(file);
        if (error !== "" && dialog.visible && dialog.scope.root)
            dialog.scope.root.showErrorMessage(error);
    }

    FileDialog {
        id: saveDialog
        objectName: "saveTranslationDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["JSON (*.json)"]
        onAccepted: dialog.writeTranslation(saveDialog.selectedFile)
    }

    LanguageRadioTile {
        scope: dialog.scope
        modelData: ({ tag: "", label: dialog.t.languageSystem })
        chosen: dialog.languages.chosenTag === ""
        onClicked: dialog.selectLanguage("")
    }
    Repeater {
        model: dialog.languages.options
        delegate: LanguageRadioTile {
            id: languageTile
            scope: dialog.scope
            chosen: dialog.languages.chosenTag === languageTile.tag
            onClicked: dialog.selectLanguage(languageTile.tag)
        }
    }

    actions: [
        M3Button {
            objectName: "cancelButton"
            scope: dialog.scope
            kind: "text"
            text: dialog.t.cancel
            onClicked: dialog.close()
        }
    ]
}
