import QtQuick
import QtQuick.Templates as T
import Ostrel

// A Material 3 common button: "filled", "tonal", "outlined" or "text"; full-round corners,
// the large label style, a state layer, compact height (36).
T.AbstractButton {
    id: button
    required property AppScope scope
    property string kind: "filled"
    property string iconText: ""

    readonly property color containerColor: {
        const c = button.scope.colors;
        if (!button.enabled)
            return button.kind === "filled" || button.kind === "tonal" ? Qt.alpha(c.onSurface, 0.12) : "transparent";
        if (button.kind === "filled")
            return c.primary;
        if (button.kind === "tonal")
            return c.secondaryContainer;
        return "transparent";
    }
    readonly property color contentColor: {
        const c = button.scope.colors;
        if (!button.enabled)
            return Qt.alpha(c.onSurface, 0.38);
        if (button.kind === "filled")
            return c.onPrimary;
        if (button.kind === "tonal")
            return c.onSecondaryContainer;
        return c.primary;
    }

    implicitHeight: 36
    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: button.kind === "text" ? 12 : 24
    rightPadding: button.kind === "text" ? 12 : 24
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    background: Rectangle {
        radius: height / 2
        color: button.containerColor
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: button.scope.colors.outline
        StateLayer {
            radius: parent.radius
            tint: button.contentColor
            hovered: button.hovered
            pressed: button.pressed
            focused: button.visualFocus
        }
    }

    contentItem: Row {
        spacing: 8
        MaterialIcon {
            visible: button.iconText !== ""
            text: button.iconText
            size: 18
            color: button.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: button.text
            font: button.scope.type.labelLarge
            color: button.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
