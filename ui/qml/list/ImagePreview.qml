import QtQuick
import Ostrel

// The entry's image covering the box, decoded off the interface thread at the box's height.
// Nothing until the first frame; on a shadowed box when the list is settled; the broken-image
// icon when it cannot be decoded.
Item {
    id: preview
    required property AppScope scope
    required property string imagePath
    required property int decodeHeight
    required property bool listAnimating
    readonly property bool ready: image.status === Image.Ready
    readonly property bool failed: image.status === Image.Error

    Rectangle {
        visible: preview.ready && !preview.listAnimating
        anchors.fill: image
        anchors.margins: -2
        radius: 6
        color: Qt.rgba(0, 0, 0, preview.scope.theme.dark ? 0x8A / 255 : 0x42 / 255)
        opacity: 0.5
    }
    Rectangle {
        visible: preview.ready && !preview.listAnimating
        anchors.fill: image
        radius: 4
        color: preview.scope.colors.surfaceContainerHighest
    }
    Image {
        id: image
        objectName: "previewImage"
        anchors.fill: parent
        visible: preview.ready
        asynchronous: true
        cache: false  // the provider keeps its own, bounded cache
        fillMode: Image.PreserveAspectCrop
        // The box's size in device pixels: the decoded image just covers it.
        sourceSize.height: preview.decodeHeight
        sourceSize.width: Math.round(preview.width * preview.decodeHeight / Math.max(1, preview.height))
        source: preview.imagePath !== "" ? "image://entries/" + encodeURIComponent(preview.imagePath) : ""
    }
    BrokenImageIcon {
        scope: preview.scope
        anchors.centerIn: parent
        visible: preview.failed
    }
}
