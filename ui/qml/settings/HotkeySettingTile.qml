import QtQuick
import Ostrel

// A hotkey setting: its label and its hotkey as key caps; a tap asks for a new one.
SettingsTile {
    id: tile
    // {usageCode, modifiers} as the settings controller gives it.
    property var hotkey: ({})
    property var caps: []
    // Another program holds the combination: the hotkey does nothing until it is let go or
    // changed.
    property bool active: true
    readonly property var t: tile.scope.texts.t

    subtitle: tile.active ? "" : tile.t.hotkeyNotActive
    subtitleColor: tile.scope.colors.error
    subtitleMaximumLines: 3

    iconText: "\ue312"  // keyboard

    HotkeyCaps {
        objectName: "hotkeyCaps"
        scope: tile.scope
        keys: tile.caps
    }
}
