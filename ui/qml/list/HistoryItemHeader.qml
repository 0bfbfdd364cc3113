import QtQuick
import Ostrel

// The card's top row: the type button (filters by the entry's type), the age and the
// favourite button.
Item {
    id: header
    required property var item
    readonly property AppScope scope: header.item.scope
    readonly property var t: header.item.t
    height: 36

    ToggleIconButton {
        id: typeFrame
        scope: header.scope
        selected: header.item.listState.typeFilterActive
        radius: 16
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        M3IconButton {
            id: typeButton
            objectName: "typeButton"
            scope: header.scope
            implicitWidth: 32
            implicitHeight: 32
            iconSize: 16
            enabled: !header.item.isSample
            hoverEnabled: !header.item.listAnimating
            iconText: header.item.isSample ? "\ue88e"                 // info
                      : header.item.isTruncated ? "\ue25f"            // highlight: the cut text
                      : header.item.entryType === 1 ? "\ue3f4"        // image
                      : header.item.entryType === 2 ? "\ue2c8"        // folder_open: files
                      : "\ue262"                                      // text_fields
            // The sample's icon in the sample colour rather than the disabled look.
            foreground: header.item.isSample ? header.item.sampleColor
                        : header.item.isTruncated ? header.scope.colors.error : "transparent"
            toolTip: header.item.showDescription ? header.item.description : ""
            onHoveredChanged: {
                if (hovered && header.item.showDescription && !header.item.isSample)
                    header.item.listState.model.requestDescription(header.item.entryId);
            }
            onClicked: header.item.listState.toggleTypeFilterOf(header.item.entryId)
        }
    }

    Text {
        objectName: "ageText"
        anchors.left: typeFrame.right
        anchors.right: favorite.left
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: header.item.isSample ? header.t.welcomeTitle
              : header.item.isCurrent ? header.t.now
              : header.item.listState.ageText(header.item.timestamp, header.item.clockTick, header.scope.texts.revision)
        font: header.scope.type.labelSmall
        color: header.item.sampleColor
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Item {
        id: favorite
        width: 32
        height: 32
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        M3IconButton {
            objectName: "favoriteButton"
            anchors.fill: parent
            visible: (header.item.hovered || header.item.isFavorite) && !header.item.isSample
            scope: header.scope
            iconSize: 16
            hoverEnabled: !header.item.listAnimating
            iconText: header.item.isFavorite ? "\ue87d" : "\ue87e"  // favorite / favorite_border
            foreground: header.item.isFavorite ? header.scope.colors.error : "transparent"
            toolTip: header.item.isFavorite ? header.t.removeFromFavorites : header.t.addToFavorites
            onClicked: header.item.listState.toggleFavorite(header.item.entryId)
        }
    }
}
