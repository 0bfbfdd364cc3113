import QtQuick
import Ostrel

// One file of a files entry: a folder icon, the image itself, or the extension in capitals
// ("File" when there is none or it is long), above the file's name.
Item {
    id: tile
    objectName: "fileTile"
    required property AppScope scope
    required property HistoryListState listState
    required property string path
    required property bool isDirectory
    required property real side
    // The folder answer is the one the capture recorded; the disk is not asked here.
    readonly property string kind: tile.isDirectory ? "folder" : tile.listState.fileTypeName(tile.path)
    readonly property string label: {
        const ext = tile.listState.fileLabel(tile.path);
        return ext !== "" ? ext : tile.scope.texts.t.file;
    }

    Item {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: nameText.top
        anchors.margins: 4

        MaterialIcon {
            objectName: "folderIcon"
            visible: tile.kind === "folder"
            anchors.centerIn: parent
            text: "\ue2c7"  // folder
            size: 32
            color: tile.scope.colors.primary
        }
        Text {
            objectName: "extensionText"
            visible: tile.kind !== "folder" && tile.kind !== "image"
            anchors.fill: parent
            text: tile.label
            font.family: tile.scope.type.family
            font.pixelSize: tile.scope.type.titleLarge.pixelSize
            font.weight: 700
            color: tile.scope.colors.primary
            fontSizeMode: Text.Fit
            minimumPixelSize: 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Image {
            id: picture
            objectName: "tileImage"
            anchors.fill: parent
            anchors.leftMargin: 2
            anchors.rightMargin: 2
            anchors.topMargin: 2
            asynchronous: true
            cache: false
            fillMode: Image.PreserveAspectFit
            sourceSize.height: Math.round((tile.side - 12) * tile.scope.devicePixelRatio)
            sourceSize.width: Math.round((tile.side - 12) * tile.scope.devicePixelRatio)
            source: tile.kind === "image" ? "image://entries/" + encodeURIComponent(tile.path) : ""
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 350 } }
        }
        BrokenImageIcon {
            scope: tile.scope
            visible: tile.kind === "image" && picture.status === Image.Error
            anchors.centerIn: parent
            size: Math.min(80, parent.height)
        }
    }
    Text {
        id: nameText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        text: tile.listState.baseName(tile.path)
        font.family: tile.scope.type.family
        font.pixelSize: tile.scope.type.labelSmall.pixelSize
        font.weight: Font.Normal
        color: tile.scope.colors.onSurface
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }
}
