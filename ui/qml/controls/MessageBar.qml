import QtQuick
import Ostrel

// The message bar at the bottom of the window: an icon, the text, a close button; it hides
// after 4 s, on its close button or when swiped down. A new message replaces the one shown.
// A standing notice (`notice`, e.g. while the history waits for the keyring) is shown whenever
// no other message is, without the clock, until it is cleared; closed by the user, it stays
// away until another notice is set.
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
    property string notice: ""
    // Whether the bar shows the standing notice now (rather than a message).
    property bool showingNotice: false
    property bool noticeClosed: false

    function show(message: string, background: color, foregroundColor: color) {
        bar.present(message, background, foregroundColor);
        bar.showingNotice = false;
    }
    function present(message: string, background: color, foregroundColor: color) {
        bar.text = message;
        bar.color = background;
        bar.foreground = foregroundColor;
        bar.elapsed = 0;
        bar.y = Qt.binding(() => bar.restY);
        bar.state = "shown";
    }
    function showNotice() {
        bar.present(bar.notice, bar.scope.colors.inverseSurface, bar.scope.colors.inverseOnSurface);
        bar.showingNotice = true;
    }
    // A message that goes gives way to the standing notice, if there is one.
    function hide() {
        if (!bar.showingNotice && bar.notice !== "" && !bar.noticeClosed) {
            bar.showNotice();
            return;
        }
        bar.state = "";
        bar.showingNotice = false;
    }
    // The user's close (the button, a swipe): the notice too.
    function close() {
        if (bar.showingNotice)
            bar.noticeClosed = true;
        bar.hide();
    }
    onNoticeChanged: {
        bar.noticeClosed = false;
        if (bar.notice === "") {
            if (bar.showingNotice)
                bar.hide();
        } else if (!bar.shown || bar.showingNotice) {
            bar.showNotice();  // a new notice, or the same in another language
        }
    }
    function advance(milliseconds: int) {
        if (!bar.shown || bar.showingNotice)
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
        running: bar.shown && bar.clockRunning && !bar.showingNotice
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
                bar.close();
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
        onClicked: bar.close()
    }
}
