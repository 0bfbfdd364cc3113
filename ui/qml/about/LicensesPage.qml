pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ostrel

// The licences of what the program ships; a tap on one shows its full text.
AppPage {
    id: page
    title: page.scope.texts.t.licenses
    readonly property Licenses licenses: Licenses {}

    Text {
        id: heading
        width: parent.width
        padding: 16
        text: page.scope.texts.t.appName + " " + page.scope.appInfo.version
        font: page.scope.type.titleMedium
        color: page.scope.colors.onSurface
    }

    ListView {
        id: list
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        clip: true
        model: page.licenses.entries
        ScrollBar.vertical: ScrollBar {}
        delegate: LicenseRow {
            scope: page.scope
            width: ListView.view ? ListView.view.width : 0
        }
    }
}
