import QtQuick
import Ostrel

// Up to four lines of the entry's text, centred; a text of white space only shows "-" in the
// error colour.
Item {
    id: preview
    required property AppScope scope
    required property string previewText
    required property bool isSample

    Text {
        objectName: "previewText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: preview.previewText !== "" ? preview.previewText : preview.scope.texts.t.placeholderDash
        textFormat: Text.PlainText
        font: preview.scope.type.bodyMedium
        color: preview.previewText === "" ? preview.scope.colors.error
               : preview.isSample ? preview.scope.colors.onSurfaceVariant
               : preview.scope.colors.onSurface
        // Lines of the style's own height, so that four of them fill the preview's box.
        lineHeightMode: Text.FixedHeight
        lineHeight: preview.scope.type.bodyMedium.pixelSize * preview.scope.type.bodyMediumLineHeight
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 4
        elide: Text.ElideRight
    }
}
