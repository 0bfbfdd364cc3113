import QtQuick
import QtQuick.Templates as T
import Ostrel

// The card's bottom row: the source-app button (filters by the app) and, under the pointer,
// the actions.
Item {
    id: footer
    required property var item
    readonly property AppScope scope: footer.item.scope
    readonly property var t: footer.item.t
    height: 36

    T.AbstractButton {
        id: appButton
        objectName: "appButton"
        anchors.left: parent.left
        anchors.right: actionsBox.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        height: 28
        enabled: !footer.item.isSample
        hoverEnabled: !footer.item.listAnimating
        readonly property string label: footer.item.appName !== "" ? footer.item.appName : footer.t.unknownLabel
        onClicked: footer.item.listState.toggleAppFilterOf(footer.item.entryId)

        // Explicit x is not mirrored with the layout: the pill stands at the start of the row.
        Rectangle {
            objectName: "appFilterBorder"
            x: appButton.mirrored ? appButton.width - width : 0
            width: Math.min(appButton.width, appLabel.width + 32)
            height: appButton.height
            radius: height / 2
            color: "transparent"
            border.width: footer.item.listState.appFilterActive ? 1 : 0
            border.color: Qt.alpha(footer.scope.colors.onSurface, 0.12)
            StateLayer {
                radius: parent.radius
                tint: footer.scope.colors.primary
                hovered: appButton.hovered
                pressed: appButton.pressed
                focused: appButton.visualFocus
            }
        }
        Text {
            id: appLabel
            objectName: "appLabel"
            x: appButton.mirrored ? appButton.width - 16 - width : 16
            width: Math.min(implicitWidth, appButton.width - 32)
            anchors.verticalCenter: parent.verticalCenter
            text: appButton.label
            font: footer.scope.type.labelSmall
            color: footer.item.isSample ? footer.item.sampleColor : footer.scope.colors.primary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Item {
        id: actionsBox
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        // The actions' own width (32 px a button, share only with a share sheet), kept before
        // they are made, so that the app's label is cut at the same place either way.
        width: footer.item.listState.canShare ? 96 : 64
        height: 32
        // Made when the card is first pointed at, and kept: most cards are only scrolled past.
        readonly property bool wanted: !footer.item.listAnimating && footer.item.hovered && !footer.item.isSample
        Loader {
            id: actions
            anchors.fill: parent
            active: false
            visible: actionsBox.wanted
            // qmllint disable unqualified
            sourceComponent: HistoryItemActions { item: footer.item }
            // qmllint enable unqualified
        }
        onWantedChanged: if (actionsBox.wanted) actions.active = true
    }
}
