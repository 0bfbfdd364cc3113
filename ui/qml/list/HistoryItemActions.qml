import QtQuick
import Ostrel

// The card's actions under the pointer: copy and hide, share (where the platform has a share
// sheet; it points at this row), and delete (or clear, for the entry that holds the
// clipboard's content).
Row {
    id: actions
    objectName: "itemActions"
    required property var item
    readonly property AppScope scope: actions.item.scope
    readonly property var t: actions.item.t

    M3IconButton {
        objectName: "copyAction"
        scope: actions.scope
        implicitWidth: 32
        implicitHeight: 32
        iconSize: 16
        iconText: "\ue14d"  // content_copy
        toolTip: actions.t.copy
        onClicked: actions.item.listState.copyAndHide(actions.item.entryId)
    }
    M3IconButton {
        objectName: "shareAction"
        scope: actions.scope
        visible: actions.item.listState.canShare
        implicitWidth: 32
        implicitHeight: 32
        iconSize: 16
        iconText: "\ue80d"  // share
        toolTip: actions.t.share
        onClicked: actions.item.listState.shareEntry(actions.item.entryId, actions)
    }
    M3IconButton {
        objectName: "deleteOrClearAction"
        scope: actions.scope
        implicitWidth: 32
        implicitHeight: 32
        iconSize: 16
        iconText: actions.item.isCurrent ? actions.scope.clearGlyph : "\ue872"  // the clear glyph, delete
        toolTip: actions.item.isCurrent ? actions.t.clear : actions.t.deleteItem
        onClicked: actions.item.listState.deleteOrClearEntry(actions.item.entryId)
    }
}
