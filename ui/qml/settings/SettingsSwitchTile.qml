import QtQuick
import Ostrel

// A tile with a switch showing `value`. A tap anywhere on it, or moving the switch, reports
// the negated value; without `changeable` the whole tile is disabled.
SettingsTile {
    id: tile
    property bool value: false
    property bool changeable: true
    signal switched(bool value)

    enabled: tile.changeable
    onClicked: tile.switched(!tile.value)

    M3Switch {
        objectName: "tileSwitch"
        scope: tile.scope
        checked: tile.value
        enabled: tile.changeable
        // The owner holds the value: the switch reports, it never flips itself.
        checkable: false
        onClicked: tile.switched(!tile.value)
    }
}
