import QtQuick

// One glyph of the Material Icons font (embedded in the program), by code point.
Text {
    id: icon
    property int size: 24
    property bool mirror: false
    font.family: "Material Icons"
    font.pixelSize: icon.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: icon.size
    height: icon.size
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirror && icon.LayoutMirroring.enabled ? -1 : 1
    }
}
