import QtQuick
import Ostrel

// One card of the history list: the header (type, age, favourite), the preview and the footer
// (source app, actions under the pointer). A tap copies the entry back; a drag takes the entry
// out to another program, the card at half opacity meanwhile. Samples (negative ids) are inert.
// While the list animates the card is flat, drawn from a snapshot and takes no pointer.
Item {
    id: historyItem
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

    readonly property var t: historyItem.scope.texts.t
    readonly property bool hovered: hover.hovered && !historyItem.listAnimating
    readonly property bool showDescription: !historyItem.listAnimating
    // This card's entry is being dragged out.
    readonly property bool dragging: historyItem.listState.draggingId === historyItem.entryId
    readonly property color cardColor: historyItem.isCurrent ? historyItem.scope.colors.primaryContainer
                                                      : historyItem.scope.colors.surface
    // Elevation 2: its shadow is black at 38 %, drawn as two soft layers below the card.
    readonly property color shadowColor: Qt.rgba(0, 0, 0, 0.38)
    readonly property int shadowRim: 4
    readonly property real cardHeight: historyItem.previewHeight + 2 * 38
    // The preview: 2 files, 1 the image, 0 the text.
    readonly property int kind: historyItem.files.length > 0 ? 2 : historyItem.imagePath !== "" ? 1 : 0

    // How much of the card shows while it grows in or shrinks away (1: all of it), and where
    // the card sits in the space shown (1: at its bottom, 0.5: centred). The list's add and
    // remove transitions animate them; the slot itself keeps its height, so the cards around
    // it follow through the list's displaced transition.
    property real reveal: 1
    property real revealAlign: 1
    height: historyItem.cardHeight + 8
    // A card taken from the pool shows whole, whatever the transition it last went through.
    ListView.onReused: {
        historyItem.reveal = 1;
        historyItem.revealAlign = 1;
    }

    function copy() {
        if (!historyItem.isSample)
            historyItem.listState.copyEntry(historyItem.entryId);
    }

    Item {
        id: revealBox
        width: historyItem.width
        height: Math.round(historyItem.height * historyItem.reveal)
        clip: historyItem.reveal < 1

    Item {
        id: frame
        x: 8
        width: historyItem.width - 16
        height: historyItem.cardHeight
        y: (revealBox.height - historyItem.height) * historyItem.revealAlign
        opacity: historyItem.dragging ? 0.5 : 1
        Behavior on opacity { NumberAnimation { duration: 250 } }

        // Elevation 2: the shadow's two soft layers below the card, gone while the list animates.
        // Of each layer only a rim shows (the opaque card covers the rest, and every pixel of
        // the layer that shows lies within 2 px of its edge): each is drawn as its outer 4 px
        // alone, which looks the same and spares blending the card's whole area twice a frame.
        // Whole while the card is see-through (dragged out), where all of it shows.
        Rectangle {
            objectName: "cardShadow"
            visible: !historyItem.listAnimating
            anchors.fill: card
            anchors.topMargin: 1
            anchors.bottomMargin: -2
            radius: card.radius
            color: frame.opacity < 1 ? historyItem.shadowColor : "transparent"
            border.width: historyItem.shadowRim
            border.color: historyItem.shadowColor
            opacity: 0.45
        }
        Rectangle {
            visible: !historyItem.listAnimating
            anchors.fill: card
            anchors.bottomMargin: -1
            radius: card.radius
            color: frame.opacity < 1 ? historyItem.shadowColor : "transparent"
            border.width: historyItem.shadowRim
            border.color: historyItem.shadowColor
            opacity: 0.3
        }

        Rectangle {
            id: card
            objectName: "card"
            anchors.fill: parent
            radius: 8
            color: historyItem.cardColor
            border.width: historyItem.isCurrent ? 2 : 1
            border.color: historyItem.isSample && !historyItem.isCurrent ? historyItem.sampleColor
                                                                         : historyItem.scope.colors.primary
            antialiasing: !historyItem.listAnimating
            // The snapshot while the list animates.
            layer.enabled: historyItem.listAnimating
            layer.smooth: true

            HoverHandler {
                id: hover
                enabled: !historyItem.listAnimating
            }
            // The drag out; the list's own flicking must not take the pointer from it.
            DragHandler {
                id: cardDrag
                objectName: "cardDrag"
                target: null
                enabled: !historyItem.listAnimating && !historyItem.isSample
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                onActiveChanged: {
                    if (cardDrag.active)
                        historyItem.listState.startDrag(historyItem.entryId, card, cardDrag.centroid.pressPosition);
                }
            }
            TapHandler {
                id: cardTap
                objectName: "cardTap"
                enabled: !historyItem.listAnimating && !historyItem.isSample
                onTapped: historyItem.copy()
            }
            // The ink over the whole card, in its corners: hovered and pressed.
            StateLayer {
                objectName: "cardInk"
                radius: card.radius
                tint: historyItem.scope.colors.onSurface
                hovered: historyItem.hovered && !historyItem.isSample
                pressed: cardTap.pressed
                focused: false
            }

            // While the list animates the card takes no pointer at all; its buttons keep their
            // look (a disabled look would flash through every card).
            MouseArea {
                objectName: "inertLayer"
                anchors.fill: parent
                z: 10
                enabled: historyItem.listAnimating
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
            }

            Item {
                id: previewBox
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                y: 38
                height: historyItem.previewHeight
                clip: true

                // Files first, then the image, then the text; only the one the entry needs is
                // made (a card is made each time it scrolls into view).
                Loader {
                    anchors.fill: parent
                    sourceComponent: historyItem.kind === 2 ? filePreview
                                     : historyItem.kind === 1 ? imagePreview : textPreview
                }
                // qmllint disable unqualified
                Component {
                    id: filePreview
                    FileListPreview {
                        scope: historyItem.scope
                        listState: historyItem.listState
                        files: historyItem.files
                        shown: Math.min(historyItem.files.length, historyItem.filesPerRow)
                        previewHeight: historyItem.previewHeight
                        listAnimating: historyItem.listAnimating
                        cardColor: historyItem.cardColor
                    }
                }
                Component {
                    id: imagePreview
                    ImagePreview {
                        scope: historyItem.scope
                        imagePath: historyItem.imagePath
                        decodeHeight: Math.round(historyItem.previewHeight * historyItem.scope.devicePixelRatio)
                        listAnimating: historyItem.listAnimating
                    }
                }
                Component {
                    id: textPreview
                    TextPreview {
                        scope: historyItem.scope
                        previewText: historyItem.previewText
                        isSample: historyItem.isSample
                    }
                }
                // qmllint enable unqualified
            }

            HistoryItemHeader {
                item: historyItem
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 2
            }
            HistoryItemFooter {
                item: historyItem
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 2
            }
        }
    }
    }
}
