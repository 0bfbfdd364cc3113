import QtQuick
import Ostrel

// A hotkey setting: its label and its hotkey as key caps; a tap asks for a new one.
SettingsTile {
    id: tile
    // {usageCode, modifiers} as the settings controller gives it.
    property var hotkey: ({})
    property var caps: []

    iconText: "\ue312"  // keyboard

    HotkeyCaps {
        objectName: "hotkeyCaps"
        scope: tile.scope
        keys: tile.caps
    }
}
