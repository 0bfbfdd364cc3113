import QtQuick
import Ostrel

// The home page of the shell until the main window takes its place: the app bar with its menu
// and the empty history state.
AppPage {
    id: home
    objectName: "shellHome"
    showTitleBar: false
    readonly property var t: home.scope.texts.t

    Rectangle {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: home.scope.colors.surface

        M3IconButton {
            id: menuButton
            objectName: "menuButton"
            scope: home.scope
            iconText: "\ue5d2"  // menu
            toolTip: home.t.menu
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: appMenu.open()

            AppMenu {
                id: appMenu
                scope: home.scope
                y: menuButton.height
                MenuAction {
                    scope: home.scope
                    objectName: "aboutAction"
                    text: home.t.about
                    iconText: "\ue88e"  // info
                    onTriggered: home.scope.root.pushPage(aboutPage, {})
                }
            }
        }
        Text {
            text: home.t.appName
            font: home.scope.type.titleLarge
            color: home.scope.colors.onSurface
            anchors.left: menuButton.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        MaterialIcon {
            text: "\ue14f"  // content_paste
            size: 48
            color: home.scope.colors.onSurfaceVariant
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            text: home.t.noItems
            font: home.scope.type.bodyLarge
            color: home.scope.colors.onSurfaceVariant
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    Component {
        id: aboutPage
        AboutPage {}
    }
}
