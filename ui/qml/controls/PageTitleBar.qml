import QtQuick
import Ostrel

// A page's top bar: the back button and the title in the large title style.
Rectangle {
    id: bar
    required property AppScope scope
    property string title
    implicitHeight: 56
    color: bar.scope.colors.surface

    M3IconButton {
        id: back
        scope: bar.scope
        objectName: "backButton"
        iconText: "\ue5c4"  // arrow_back
        mirrorIcon: true
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        onClicked: {
            if (bar.scope.root)
                bar.scope.root.popTopPage();
        }
    }

    Text {
        text: bar.title
        font: bar.scope.type.titleLarge
        color: bar.scope.colors.onSurface
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        anchors.left: back.right
        anchors.leftMargin: 4
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
}
