import QtQuick
import Ostrel

// The message bar at the bottom of the window: an icon, the text, a close button; it hides
// after 4 s, on its close button or when swiped down. A new message replaces the one shown.
Rectangle {
    id: bar
    required property AppScope scope
    property string text
    property color foreground: "white"
    // Shown time, advanced by the clock below; tests stop the clock and advance it themselves.
    property int elapsed: 0
    readonly property int duration: 4000
    property bool clockRunning: true
    readonly property bool shown: bar.state === "shown"

    function show(message: string, background: color, foregroundColor: color) {
        bar.text = message;
        bar.color = background;
        bar.foreground = foregroundColor;
        bar.elapsed = 0;
        bar.y = Qt.binding(() => bar.restY);
        bar.state = "shown";
    }
    function hide() {
        bar.state = "";
    }
    function advance(milliseconds: int) {
        if (!bar.shown)
            return;
        bar.elapsed += milliseconds;
        if (bar.elapsed >= bar.duration)
            bar.hide();
    }

    readonly property real restY: parent ? parent.height - height : 0
    implicitHeight: Math.max(48, row.implicitHeight + 16)
    visible: bar.shown || slideOut.running
    state: ""

    Timer {
        interval: 100
        repeat: true
        running: bar.shown && bar.clockRunning
        onTriggered: bar.advance(interval)
    }

    NumberAnimation {
        id: slideOut
        target: bar
        property: "opacity"
        from: 1
        to: 0
        duration: 150
    }
    onStateChanged: {
        if (bar.state === "")
            slideOut.restart();
        else
            bar.opacity = 1;
    }

    // Swipe down: dragged past half its height, it goes.
    DragHandler {
        id: swipe
        target: bar
        xAxis.enabled: false
        yAxis.minimum: bar.restY
        yAxis.maximum: bar.restY + bar.height
        onActiveChanged: {
            if (swipe.active)
                return;
            if (bar.y - bar.restY > bar.height / 2)
                bar.hide();
            bar.y = Qt.binding(() => bar.restY);
        }
    }

    Row {
        id: row
        spacing: 10
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: close.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        MaterialIcon {
            text: "\ue88f"  // info_outline
            color: bar.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "messageText"
            width: row.width - 34
            text: bar.text
            color: bar.foreground
            font: bar.scope.type.bodyMedium
            wrapMode: Text.Wrap
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    M3IconButton {
        id: close
        objectName: "messageBarClose"
        scope: bar.scope
        iconText: "\ue5cd"  // close
        iconSize: 20
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        foreground: bar.foreground
        onClicked: bar.hide()
    }
}
