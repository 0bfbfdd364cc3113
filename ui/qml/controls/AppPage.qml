import QtQuick
import QtQuick.Controls
import Ostrel

// A full-window page opened with pushPage: its title bar, its content below, and the result it
// answers when it is popped.
Rectangle {
    id: page
    required property AppScope scope
    property string title
    property bool showTitleBar: true
    // What pushPage answers once the page is popped.
    property var result: null
    default property alias content: body.data
    signal popped()

    color: page.scope.colors.surface
    StackView.onRemoved: page.popped()

    PageTitleBar {
        id: titleBar
        visible: page.showTitleBar
        scope: page.scope
        title: page.title
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: page.showTitleBar ? titleBar.bottom : parent.top
        anchors.bottom: parent.bottom
    }
}
