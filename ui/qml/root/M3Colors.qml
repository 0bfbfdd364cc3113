import QtQuick
import Ostrel

// The roles of the scheme in force. A theme change blends every role from the colours shown to
// the new ones over 200 ms, linearly (one animation for all roles).
Item {
    id: colors
    visible: false
    required property Theme theme

    readonly property int changeDuration: 200
    // The roles of the scheme before the change, of the scheme now, and how far the blend has
    // gone (1: the new roles). Assigned, not bound, so that a change sees the old ones.
    property var previous: ({})
    property var last: ({})
    property real progress: 1
    Component.onCompleted: {
        colors.last = colors.current();
        // A role named on<Role> beside a property <Role> cannot take its binding in the
        // declaration: the engine reads "onPrimary: …" as a handler of primary. Bound here.
        for (const name of colors.onRoles)
            colors[name] = Qt.binding(() => colors.blend(name));
    }
    readonly property var onRoles: ["onPrimary", "onPrimaryContainer", "onSecondaryContainer", "onError", "onSurface", "onSurfaceVariant"]

    function current(): var {
        const roles = colors.theme.colors;
        roles.fabBackground = colors.theme.fabBackground;
        roles.fabForeground = colors.theme.fabForeground;
        return roles;
    }
    function blend(name: string): color {
        const to = colors.theme.colors[name] ?? (name === "fabBackground" ? colors.theme.fabBackground : colors.theme.fabForeground);
        const from = colors.previous[name] ?? to;
        if (colors.progress >= 1)
            return to;
        const p = colors.progress;
        return Qt.rgba(from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p,
                       from.b + (to.b - from.b) * p, from.a + (to.a - from.a) * p);
    }

    Connections {
        target: colors.theme
        function onSchemeChanged() {
            colors.previous = colors.last;
            colors.last = colors.current();
            blendIn.restart();
        }
    }
    NumberAnimation {
        id: blendIn
        target: colors
        property: "progress"
        from: 0
        to: 1
        duration: colors.changeDuration
        easing.type: Easing.Linear
    }

    readonly property color primary: colors.blend("primary")
    property color onPrimary
    readonly property color primaryContainer: colors.blend("primaryContainer")
    property color onPrimaryContainer
    readonly property color secondaryContainer: colors.blend("secondaryContainer")
    property color onSecondaryContainer
    readonly property color error: colors.blend("error")
    property color onError
    readonly property color surface: colors.blend("surface")
    property color onSurface
    property color onSurfaceVariant
    readonly property color surfaceContainerLow: colors.blend("surfaceContainerLow")
    readonly property color surfaceContainer: colors.blend("surfaceContainer")
    readonly property color surfaceContainerHigh: colors.blend("surfaceContainerHigh")
    readonly property color surfaceContainerHighest: colors.blend("surfaceContainerHighest")
    readonly property color inverseSurface: colors.blend("inverseSurface")
    readonly property color inverseOnSurface: colors.blend("inverseOnSurface")
    readonly property color outline: colors.blend("outline")
    readonly property color outlineVariant: colors.blend("outlineVariant")
    readonly property color scrim: colors.blend("scrim")
    readonly property color fabBackground: colors.blend("fabBackground")
    readonly property color fabForeground: colors.blend("fabForeground")
}
