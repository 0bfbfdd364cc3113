import QtQuick
import Ostrel

// Up to four lines of the entry's text, centred in the box on their longest line (the lines
// themselves keep the text's own alignment within it); a text of white space only shows "-" in
// the error colour.
Item {
    id: preview
    required property AppScope scope
    required property string previewText
    required property bool isSample

    Text {
        id: text
        objectName: "previewText"
        // Laid out at the box's width; then moved so that its longest line sits in the middle.
        width: Math.min(text.implicitWidth, preview.width)
        readonly property real inkLeft: text.effectiveHorizontalAlignment === Text.AlignRight
                                        ? text.width - text.contentWidth
                                        : text.effectiveHorizontalAlignment === Text.AlignHCenter
                                          ? (text.width - text.contentWidth) / 2 : 0
        x: Math.round((preview.width - text.contentWidth) / 2 - text.inkLeft)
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
