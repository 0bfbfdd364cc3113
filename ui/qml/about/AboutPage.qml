import QtQuick
import QtQuick.Controls
import Ostrel

// The About screen: icon, name, tag line, version, notice, links and the licences.
AppPage {
    id: page
    readonly property var t: page.scope.texts.t
    // At most 540 wide and centred, never closer than 15 to the sides.
    readonly property real sideMargin: Math.max(15, (page.width - 540) / 2)
    title: page.t.about

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            objectName: "aboutColumn"
            x: page.sideMargin
            width: flick.width - 2 * page.sideMargin

            Item { width: 1; height: 20 }
            AppIconImage {
                id: icon
                objectName: "aboutIcon"
                scope: page.scope
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item { width: 1; height: 20 }
            Text {
                width: column.width
                text: page.t.appName
                font: page.scope.type.headlineLarge
                color: page.scope.colors.onSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4 }
            Text {
                width: column.width
                text: page.t.tagline
                font: page.scope.type.titleMedium
                color: page.scope.colors.onSurfaceVariant
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 20 }
            Text {
                objectName: "versionLine"
                width: column.width
                visible: page.scope.appInfo.version !== ""
                text: page.scope.texts.versionLabel(page.scope.appInfo.version, page.scope.texts.revision)
                font: page.scope.type.bodyMedium
                color: page.scope.colors.onSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "noticeLine"
                width: column.width
                text: "© " + page.scope.appInfo.year + " " + page.scope.appInfo.makerName
                font: page.scope.type.bodyMedium
                color: page.scope.colors.onSurface
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: 10 }
            M3Button {
                scope: page.scope
                kind: "text"
                text: page.scope.appInfo.homepageLabel
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: Qt.openUrlExternally(page.scope.appInfo.homepage)
            }
            Item { width: 1; height: 20 }
            Text {
                width: column.width
                text: page.t.aboutDescription
                font: page.scope.type.bodyMedium
                color: page.scope.colors.onSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 20 }
            Text {
                width: column.width
                text: page.t.availablePlatforms
                font: page.scope.type.bodyMedium
                color: page.scope.colors.onSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 40 }
            Flow {
                id: links
                width: Math.min(column.width, linksWidth)
                readonly property real linksWidth: licenses.implicitWidth + terms.implicitWidth + privacy.implicitWidth
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0
                // Flow has one spacing; lines keep 5 between them through the buttons' margins.
                M3Button {
                    id: licenses
                    objectName: "licensesButton"
                    scope: page.scope
                    kind: "text"
                    text: page.t.licenses
                    onClicked: page.scope.root.pushPage(licensesPage, {})
                }
                M3Button {
                    id: terms
                    scope: page.scope
                    kind: "text"
                    text: page.t.termsOfUse
                    onClicked: Qt.openUrlExternally(page.scope.appInfo.termsUrl)
                }
                M3Button {
                    id: privacy
                    scope: page.scope
                    kind: "text"
                    text: page.t.privacyPolicy
                    onClicked: Qt.openUrlExternally(page.scope.appInfo.privacyUrl)
                }
            }
            Item { width: 1; height: 40 }
        }
    }

    Component {
        id: licensesPage
        LicensesPage {}
    }
}
