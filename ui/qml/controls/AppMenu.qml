import QtQuick
import QtQuick.Templates as T
import Ostrel

// A Material 3 menu: the container colour, 4 px corners, 8 px above and below its items. It
// stays 8 px inside the window and opens from the start edge of the item it belongs to
// towards the end (the right edge and leftwards in a right-to-left language), so that a menu at
// the window's start opens towards its inside; one that would still cross the far edge is
// pushed back inside.
T.Menu {
    id: menu
    required property AppScope scope
    margins: 8
    x: menu.parent && menu.scope.texts.rightToLeft ? menu.parent.width - menu.width : 0
    // The template has no size of its own: without these the menu opens 0 high, unseen.
    implicitWidth: Math.max(112, implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    topPadding: 8
    bottomPadding: 8
    delegate: null
    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: 200
        model: menu.contentModel
        interactive: false
        clip: true
    }
    // The container's corners (the search panel's menus round them more).
    property real radius: 4
    background: Rectangle {
        implicitWidth: 200
        radius: menu.radius
        color: menu.scope.colors.surfaceContainer
        border.width: 0
        // Elevation 2: a soft shadow in two layers below the container.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -2
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.15)
        }
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.bottomMargin: -1
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.1)
        }
    }
}
