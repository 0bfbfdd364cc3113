import QtQuick
import Ostrel

// A colour wheel: hue around the disc, saturation outward from its grey centre, and the
// brightness on the slider below. Shows `color`; each move of the thumb or the slider reports
// the new colour (moved). It keeps its own hue and saturation while the brightness is 0, where
// the colour alone would lose them.
Column {
    id: wheel
    required property AppScope scope
    property color color: "#607d8b"
    property real diameter: 252
    property real ringWidth: 16
    signal moved(color color)

    property real hue: 0
    property real saturation: 0
    property real brightness: 1
    // The colour last reported, so that its echo through the settings is not taken for news.
    property string reported: ""

    spacing: 16

    function takeColor() {
        if (wheel.color.toString() === wheel.reported)
            return;
        if (wheel.color.hsvHue >= 0 && wheel.color.hsvSaturation > 0)
            wheel.hue = wheel.color.hsvHue;
        if (wheel.color.hsvValue > 0)
            wheel.saturation = wheel.color.hsvSaturation;
        wheel.brightness = wheel.color.hsvValue;
    }
    function report() {
        const next = Qt.hsva(wheel.hue, wheel.saturation, wheel.brightness, 1);
        wheel.reported = next.toString();
        wheel.moved(next);
    }
    // Chooses the hue and saturation under a point of the disc (clamped to its edge).
    function pick(x: real, y: real) {
        const r = disc.width / 2;
        const dx = x - r;
        const dy = r - y;
        let angle = Math.atan2(dy, dx);
        if (angle < 0)
            angle += 2 * Math.PI;
        wheel.hue = angle / (2 * Math.PI) % 1;
        wheel.saturation = Math.min(1, Math.sqrt(dx * dx + dy * dy) / r);
        wheel.report();
    }
    onColorChanged: wheel.takeColor()
    Component.onCompleted: wheel.takeColor()

    Item {
        id: disc
        objectName: "colorDisc"
        width: wheel.diameter
        height: wheel.diameter
        anchors.horizontalCenter: parent.horizontalCenter

        Canvas {
            id: canvas
            anchors.fill: parent
            antialiasing: true
            onPaint: {
                const ctx = getContext("2d");
                const r = width / 2;
                ctx.reset();
                // Hue counter-clockwise from the right, as atan2 turns.
                const hues = ctx.createConicalGradient(r, r, 0);
                for (let i = 0; i <= 6; ++i)
                    hues.addColorStop(i / 6, Qt.hsva(i / 6 % 1, 1, 1, 1));
                ctx.beginPath();
                ctx.arc(r, r, r, 0, 2 * Math.PI);
                ctx.fillStyle = hues;
                ctx.fill();
                const whites = ctx.createRadialGradient(r, r, 0, r, r, r);
                whites.addColorStop(0, "white");
                whites.addColorStop(1, Qt.rgba(1, 1, 1, 0));
                ctx.fillStyle = whites;
                ctx.fill();
            }
        }
        // The brightness: black over the disc.
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "black"
            opacity: 1 - wheel.brightness
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.alpha(wheel.scope.colors.outline, 0.5)
        }
        // The thumb over the chosen hue and saturation.
        Rectangle {
            objectName: "wheelThumb"
            readonly property real r: disc.width / 2
            readonly property real angle: wheel.hue * 2 * Math.PI
            width: 24
            height: 24
            radius: 12
            x: r + Math.cos(angle) * wheel.saturation * r - width / 2
            y: r - Math.sin(angle) * wheel.saturation * r - height / 2
            color: Qt.hsva(wheel.hue, wheel.saturation, wheel.brightness, 1)
            border.width: 3
            border.color: "white"
            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Qt.alpha("black", 0.4)
            }
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: mouse => wheel.pick(mouse.x, mouse.y)
            onPositionChanged: mouse => {
                if (pressed)
                    wheel.pick(mouse.x, mouse.y);
            }
        }
    }

    // The brightness slider: a track from black to the full colour of the hue and saturation.
    Item {
        id: valueTrack
        objectName: "brightnessSlider"
        width: wheel.diameter
        height: wheel.ringWidth + 12
        anchors.horizontalCenter: parent.horizontalCenter
        LayoutMirroring.enabled: false

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: wheel.ringWidth
            radius: height / 2
            border.width: 1
            border.color: Qt.alpha(wheel.scope.colors.outline, 0.5)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 1; color: Qt.hsva(wheel.hue, wheel.saturation, 1, 1) }
            }
        }
        Rectangle {
            width: 24
            height: 24
            radius: 12
            anchors.verticalCenter: parent.verticalCenter
            x: wheel.brightness * (valueTrack.width - width)
            color: Qt.hsva(wheel.hue, wheel.saturation, wheel.brightness, 1)
            border.width: 3
            border.color: "white"
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            function slide(x: real) {
                wheel.brightness = Math.max(0, Math.min(1, (x - 12) / (valueTrack.width - 24)));
                wheel.report();
            }
            onPressed: mouse => slide(mouse.x)
            onPositionChanged: mouse => {
                if (pressed)
                    slide(mouse.x);
            }
        }
    }
}
