import QtQuick
import Ostrel

// One card of the history list: the header (type, age, favourite), the preview and the footer
// (source app, actions under the pointer). A tap copies the entry back. Samples (negative ids)
// are inert. While the list animates the card is flat, drawn from a snapshot and takes no
// pointer.
Item {
    id: item
    objectName: "historyItem"
    required property int index
    required property var entryId
    required property string previewText
    required property string imagePath
    required property var files
    required property string appName
    required property bool isFavorite
    required property var timestamp
    required property bool isSample
    required property bool isCurrent
    required property bool isTruncated
    required property int entryType
    required property string description

    property AppScope scope
    property HistoryListState listState
    property var clockTick: 0
    property bool listAnimating: false
    property real previewHeight: 56
    property int filesPerRow: 1
    property color sampleColor: "gray"
    property int sizeDuration: 500

    readonly property var t: item.scope.texts.t
    readonly property bool hovered: hover.hovered && !item.listAnimating
    readonly property bool showDescription: !item.listAnimating
    readonly property color cardColor: item.isCurrent ? item.scope.colors.primaryContainer
                                                      : item.scope.colors.surfaceContainerLow
    readonly property real cardHeight: item.previewHeight + 2 * 38

    // How much of the card shows while it grows in or shrinks away (1: all of it).
    property real reveal: 1
    // Where the card sits in the space while it changes size: 1 at the bottom, 0.5 centred.
    property real revealAlign: 1
    readonly property real fullHeight: item.cardHeight + 8
    height: Math.round(item.fullHeight * item.reveal)
    clip: item.reveal < 1

    ListView.onAdd: growIn.restart()
    ListView.onRemove: shrinkAway.restart()
    SequentialAnimation {
        id: growIn
        PropertyAction { target: item; property: "revealAlign"; value: 1 }
        PropertyAction { target: item; property: "reveal"; value: 0 }
        NumberAnimation { target: item; property: "reveal"; to: 1; duration: item.sizeDuration; easing.type: Easing.InOutCubic }
    }
    SequentialAnimation {
        id: shrinkAway
        PropertyAction { target: item; property: "ListView.delayRemove"; value: true }
        PropertyAction { target: item; property: "revealAlign"; value: 0.5 }
        NumberAnimation { target: item; property: "reveal"; to: 0; duration: item.sizeDuration; easing.type: Easing.InOutCubic }
        PropertyAction { target: item; property: "ListView.delayRemove"; value: false }
    }

    function copy() {
        if (!item.isSample)
            item.listState.copyEntry(item.entryId);
    }

    Item {
        id: frame
        x: 8
        width: item.width - 16
        height: item.cardHeight
        y: (item.height - 8 - item.cardHeight) * item.revealAlign

        // Elevation 2: two soft layers below the card, gone while the list animates.
        Rectangle {
            visible: !item.listAnimating
            anchors.fill: card
            anchors.topMargin: 1
            anchors.bottomMargin: -2
            radius: card.radius
            color: Qt.rgba(0, 0, 0, item.scope.theme.dark ? 0.38 : 0.16)
        }
        Rectangle {
            visible: !item.listAnimating
            anchors.fill: card
            anchors.bottomMargin: -1
            radius: card.radius
            color: Qt.rgba(0, 0, 0, item.scope.theme.dark ? 0.30 : 0.10)
        }

        Rectangle {
            id: card
            objectName: "card"
            anchors.fill: parent
            radius: 12
            color: item.cardColor
            border.width: item.isCurrent ? 2 : 1
            border.color: item.isCurrent ? item.scope.colors.primary
                          : item.isSample ? item.sampleColor
                          : Qt.alpha(item.scope.colors.primary, 0.5)
            antialiasing: !item.listAnimating
            // The snapshot while the list animates.
            layer.enabled: item.listAnimating
            layer.smooth: true

            HoverHandler {
                id: hover
                enabled: !item.listAnimating
            }
            TapHandler {
                objectName: "cardTap"
                enabled: !item.listAnimating && !item.isSample
                onTapped: item.copy()
            }
            StateLayer {
                radius: card.radius
                tint: item.scope.colors.onSurface
                hovered: item.hovered && !item.isSample
                pressed: false
                focused: false
            }

            Item {
                id: previewBox
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                y: 38
                height: item.previewHeight
                clip: true

                Loader {
                    anchors.fill: parent
                    sourceComponent: item.files.length > 0 ? filesPreview
                                     : item.imagePath !== "" ? imagePreview : textPreview
                }
            }

            HistoryItemHeader {
                item: item
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 2
            }
            HistoryItemFooter {
                item: item
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 2
            }
        }
    }

    Component {
        id: textPreview
        TextPreview {
            scope: item.scope
            previewText: item.previewText
            isSample: item.isSample
        }
    }
    Component {
        id: imagePreview
        ImagePreview {
            scope: item.scope
            imagePath: item.imagePath
            decodeHeight: Math.round(item.previewHeight * item.scope.devicePixelRatio)
            listAnimating: item.listAnimating
        }
    }
    Component {
        id: filesPreview
        FileListPreview {
            scope: item.scope
            listState: item.listState
            files: item.files
            shown: Math.min(item.files.length, item.filesPerRow)
            previewHeight: item.previewHeight
            listAnimating: item.listAnimating
            cardColor: item.cardColor
        }
    }
}
