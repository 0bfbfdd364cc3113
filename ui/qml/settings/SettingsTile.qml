import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Ostrel

// A Material 3 list tile of the settings: a leading icon, the title and an optional subtitle,
// and whatever the tile puts at its trailing end. Disabled, it is greyed and takes no taps.
T.ItemDelegate {
    id: tile
    required property AppScope scope
    property string iconText
    property bool mirrorIcon: false
    property string title
    property string subtitle
    property color titleColor: tile.scope.colors.onSurface
    property color iconColor: tile.scope.colors.onSurfaceVariant
    property color subtitleColor: tile.scope.colors.onSurfaceVariant
    // Lines the subtitle may wrap to before it is cut.
    property int subtitleMaximumLines: 1
    default property alias trailing: trailingHolder.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(tile.subtitle !== "" ? 64 : 56, row.implicitHeight + 16)
    // The row is a plain child: an id inside the deferred contentItem would not be deferred.
    contentItem: Item {}
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        color: "transparent"
        StateLayer {
            tint: tile.scope.colors.onSurface
            hovered: tile.hovered && tile.enabled
            pressed: tile.pressed
            focused: tile.visualFocus
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: tile.leftPadding
        anchors.rightMargin: tile.rightPadding
        spacing: 16
        opacity: tile.enabled ? 1 : 0.38
        MaterialIcon {
            visible: tile.iconText !== ""
            text: tile.iconText
            mirror: tile.mirrorIcon
            color: tile.iconColor
            Layout.alignment: Qt.AlignVCenter
        }
        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Text {
                objectName: "tileTitle"
                width: parent.width
                text: tile.title
                font: tile.scope.type.bodyLarge
                color: tile.titleColor
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
            Text {
                objectName: "tileSubtitle"
                width: parent.width
                visible: tile.subtitle !== ""
                text: tile.subtitle
                font: tile.scope.type.bodyMedium
                color: tile.subtitleColor
                elide: Text.ElideRight
                wrapMode: tile.subtitleMaximumLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: tile.subtitleMaximumLines
            }
        }
        Item {
            id: trailingHolder
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
