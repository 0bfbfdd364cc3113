import QtQuick
import Ostrel

// The two empty states of the list area, stacked where the list is: "No matching items" with
// its "Clear filters" button while a search narrows an empty list, else "No items". Each fades in
// and out over 500 ms.
Item {
    id: states
    required property AppScope scope
    // The listed entries are empty.
    property bool empty: false
    // The search is shown and the filter has a search text (blanks count), an app or a type.
    property bool filtering: false
    readonly property var t: states.scope.texts.t
    readonly property Item noMatching: noMatching
    readonly property Item noItems: noItems
    signal clearFiltersPressed()

    component Fade: NumberAnimation {
        duration: 500
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
    }

    Column {
        id: noMatching
        objectName: "noMatchingItems"
        readonly property bool shown: states.empty && states.filtering
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 16
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { Fade {} }
        Text {
            width: parent.width
            text: states.t.noMatchingItems
            font: states.scope.type.bodyLarge
            color: states.scope.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        M3Button {
            objectName: "clearFiltersButton"
            scope: states.scope
            kind: "text"
            text: states.t.clearFilters
            enabled: noMatching.shown
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: states.clearFiltersPressed()
        }
    }

    Text {
        id: noItems
        objectName: "noItems"
        readonly property bool shown: states.empty && !states.filtering
        anchors.centerIn: parent
        width: parent.width - 32
        text: states.t.noItems
        font: states.scope.type.bodyLarge
        color: states.scope.colors.onSurfaceVariant
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { Fade {} }
    }
}
