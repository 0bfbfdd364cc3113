pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// The history list: one card per listed entry, newest first, virtualised. Entries that come
// grow in from nothing (content at the bottom of the growing space), entries that go shrink
// away (content centred), 500 ms each; the rest follow as the sizes change.
ListView {
    id: list
    objectName: "historyList"
    required property AppScope scope
    required property HistoryListState listState
    // Changes every tick of the main window's clock; the ages read it.
    property var clockTick: 0
    // The width the file tiles are measured against (the window's).
    property real windowWidth: width

    readonly property bool listAnimating: list.listState.listAnimating
    // Four lines of body text.
    readonly property real previewHeight: list.listState.previewHeightFor(list.scope.type.bodyMedium.pixelSize,
                                                                                 list.scope.type.bodyMediumLineHeight)
    readonly property int filesPerRow: list.listState.filesPerRowFor(list.windowWidth, list.previewHeight)
    readonly property int favoriteCount: list.listState.model.favoriteCount
    // The sample colour: on-surface at 60 %.
    readonly property color sampleColor: Qt.alpha(list.scope.colors.onSurface, 0.6)
    readonly property int sizeDuration: 500

    model: list.listState.model
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // A card that scrolls out waits in the pool for the next one that scrolls in: its
    // entry's roles change, the card is not made again.
    reuseItems: true
    // Cards beyond the screen are made ahead of the scrolling, after the first frame: that
    // frame waits for the first screen of cards only.
    cacheBuffer: list.framesShown ? 400 : 0

    EntryImages {}

    delegate: HistoryItem {
        width: ListView.view.width
        scope: list.scope
        listState: list.listState
        clockTick: list.clockTick
        listAnimating: list.listAnimating
        previewHeight: list.previewHeight
        filesPerRow: list.filesPerRow
        sampleColor: list.sampleColor
    }

    // Size transitions: an entry that comes grows in with its content at the bottom of the
    // growing space, one that goes shrinks away with its content centred; the others move.
    // Only once the window animates its frames: a transition started before that never
    // advances.
    property bool framesShown: false
    Connections {
        target: list.Window.window
        enabled: !list.framesShown
        function onAfterAnimating() { list.framesShown = true; }
    }
    // Nor for what changed while the window was hidden: it is there as the window shows.
    readonly property bool transitions: list.framesShown && list.listState.listShown
    add: list.transitions ? addTransition : null
    remove: list.transitions ? removeTransition : null
    displaced: list.transitions ? displacedTransition : null
    Transition {
        id: addTransition
        PropertyAction { property: "revealAlign"; value: 1 }
        NumberAnimation { property: "reveal"; from: 0; to: 1; duration: list.sizeDuration; easing.type: Easing.InOutCubic }
    }
    Transition {
        id: removeTransition
        PropertyAction { property: "revealAlign"; value: 0.5 }
        NumberAnimation { property: "reveal"; to: 0; duration: list.sizeDuration; easing.type: Easing.InOutCubic }
    }
    Transition {
        id: displacedTransition
        NumberAnimation { property: "y"; duration: list.sizeDuration; easing.type: Easing.InOutCubic }
        // An interrupted add leaves nothing half shown.
        NumberAnimation { property: "reveal"; to: 1; duration: list.sizeDuration }
    }

    // A card copied back: the list goes to its top, where the entry arrives. Before a card
    // goes, every tooltip closes: its Delete's own would hang over the shrinking space.
    Connections {
        target: list.listState
        function onCopied() { list.scrollToTop(); }
        function onCloseToolTipsRequested() { list.scope.closeToolTipsRequested(); }
    }

    // Animates to the start when laid out; otherwise nothing.
    function scrollToTop() {
        if (list.count === 0 || list.height <= 0)
            return;
        toTop.from = list.contentY;
        toTop.to = list.originY;
        toTop.restart();
    }
    NumberAnimation {
        id: toTop
        target: list
        property: "contentY"
        duration: 250
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
    }
}
