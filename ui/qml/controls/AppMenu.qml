import QtQuick
import QtQuick.Templates as T
import Ostrel

// A Material 3 menu: the container colour, 4 px corners, 8 px above and below its items.
T.Menu {
    id: menu
    required property AppScope scope
    implicitWidth: Math.max(112, contentItem.implicitWidth)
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
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: menu.scope.colors.surfaceContainer
        border.width: 0
        layer.enabled: true
    }
}
