import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Ostrel

// A Material 3 standard icon button: a 40 px round target with a 24 px glyph and a state
// layer; `selected` draws it in primary (for toggles).
T.AbstractButton {
    id: button
    required property AppScope scope
    property string iconText: ""
    property bool mirrorIcon: false
    property bool selected: false
    // Draws only the glyph's outline (an "off" look for glyphs the font has filled only).
    property bool iconOutlined: false
    property int iconSize: 24
    property string toolTip: ""
    // Draws the glyph in this colour instead of the theme's (on a coloured bar).
    property color foreground: "transparent"
    // The menu the button opens, if any: the tooltip stays away while it is open, so that it
    // never lies over the menu's first item.
    property T.Popup menu: null

    readonly property color contentColor: button.foreground.a > 0 ? button.foreground
                                         : !button.enabled ? Qt.alpha(button.scope.colors.onSurface, 0.38)
                                         : button.selected ? button.scope.colors.primary
                                         : button.scope.colors.onSurfaceVariant
    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    // Reached by Tab; a click leaves the focus where it was, so that the keys that the list
    // or the search field handle keep working after the button or its menu.
    focusPolicy: Qt.TabFocus
    // The tooltip is made when the pointer first comes over the button, and kept: most buttons
    // (five on every card of the list) are never pointed at, and a popup is costly to make.
    property M3ToolTip toolTipPopup: null
    onHoveredChanged: {
        if (button.hovered && button.toolTip !== "" && !button.toolTipPopup)
            button.toolTipPopup = tipComponent.createObject(button) as M3ToolTip;
    }
    // qmllint disable unqualified
    Component {
        id: tipComponent
        M3ToolTip {
            scope: button.scope
            text: button.toolTip
            shown: button.toolTip !== "" && button.hovered && !(button.menu && button.menu.visible)
        }
    }
    // qmllint enable unqualified

    background: Rectangle {
        radius: width / 2
        color: "transparent"
        StateLayer {
            radius: parent.radius
            tint: button.contentColor
            hovered: button.hovered
            pressed: button.pressed
            focused: button.visualFocus
        }
    }
    contentItem: MaterialIcon {
        text: button.iconText
        size: button.iconSize
        mirror: button.mirrorIcon
        color: button.iconOutlined ? "transparent" : button.contentColor
        // The font's glyphs come filled; the outlined form is their outline alone.
        GlyphOutline {
            objectName: "iconOutline"
            anchors.fill: parent
            visible: button.iconOutlined
            text: button.iconText
            font.family: "Material Icons"
            font.pixelSize: button.iconSize
            color: button.contentColor
        }
    }
}
