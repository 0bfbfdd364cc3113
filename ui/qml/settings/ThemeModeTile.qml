import QtQuick
import Ostrel

// "Theme": the mode's name below the title and a segment per mode in the order light,
// system, dark. A tap elsewhere on the tile reports the mode after the current one, wrapping.
SettingsTile {
    id: tile
    // 0 system, 1 light, 2 dark (ThemeMode).
    property int value: 0
    signal modeChosen(int mode)
    readonly property var t: tile.scope.texts.t
    readonly property var modes: [1, 0, 2]
    readonly property var names: [tile.t.themeSystem, tile.t.themeLight, tile.t.themeDark]

    function nextMode(mode: int): int {
        const at = tile.modes.indexOf(mode);
        return tile.modes[(at + 1) % tile.modes.length];
    }

    iconText: tile.value === 2 ? "\ue51c" : tile.value === 1 ? "\ue518" : "\ue1ab"
    title: tile.t.theme
    subtitle: tile.names[tile.value] ?? ""
    onClicked: tile.modeChosen(tile.nextMode(tile.value))

    SegmentedButtons {
        objectName: "themeButtons"
        scope: tile.scope
        selectedValue: tile.value
        segments: [
            { value: 1, iconText: "\ue518", toolTip: tile.t.themeLight },   // light_mode
            { value: 0, iconText: "\ue1ab", toolTip: tile.t.themeSystem },  // brightness_auto
            { value: 2, iconText: "\ue51c", toolTip: tile.t.themeDark }     // dark_mode
        ]
        onChosen: value => tile.modeChosen(value)
    }
}
