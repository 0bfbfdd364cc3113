import QtQuick
import QtQuick.Templates as T
import Ostrel

// The frame of the modal dialogs: the title and the content, each at most 412 wide, a body that
// scrolls when it does not fit, and the actions row. It answers once: the value given to
// answer(), or null when it is closed with Escape or a tap outside.
T.Dialog {
    id: dialog
    required property AppScope scope
    property string titleText
    default property alias body: contentColumn.data
    property alias actions: actionRow.data
    signal finished(var result)

    property var answerValue: null
    property bool answered: false
    function answer(value: var) {
        dialog.answerValue = value;
        dialog.answered = true;
        dialog.close();
    }

    modal: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(412 + 48, (parent ? parent.width : 460) - 32)
    // The templates leave a popup's size to the style: without this the frame is 0 high and
    // every press on it counts as a press outside.
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 24
    // The title's own padding keeps it 16 above the body.
    topPadding: dialog.titleText !== "" ? 0 : 24
    focus: true
    onClosed: dialog.finished(dialog.answered ? dialog.answerValue : null)

    // The scrim: black at 32 %.
    T.Overlay.modal: Rectangle { color: "#52000000" }

    background: Rectangle {
        radius: 28
        color: dialog.scope.colors.surfaceContainerHigh
    }

    header: Text {
        text: dialog.titleText
        visible: dialog.titleText !== ""
        font: dialog.scope.type.headlineSmall
        color: dialog.scope.colors.onSurface
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 16
    }

    contentHeight: Math.min(contentColumn.implicitHeight, 400)
    Flickable {
        anchors.fill: parent
        contentHeight: contentColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: contentColumn
            width: parent.width
            spacing: 8
        }
    }

    footer: Item {
        implicitHeight: actionRow.implicitHeight + 24
        Row {
            id: actionRow
            spacing: 8
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
        }
    }
}
