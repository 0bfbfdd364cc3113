pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Ostrel

// A Material 3 segmented button of icon segments: an outlined pill, the selected segment in
// the secondary container colour with a tick before its icon. `segments` is a list of
// {value, iconText, toolTip}; `chosen` reports a segment's value.
Row {
    id: group
    required property AppScope scope
    property var segments: []
    property var selectedValue
    signal chosen(var value)

    Repeater {
        model: group.segments
        delegate: T.AbstractButton {
            id: segment
            required property var modelData
            required property int index
            readonly property bool selected: segment.modelData.value === group.selectedValue
            readonly property bool first: segment.index === 0
            readonly property bool last: segment.index === group.segments.length - 1
            objectName: "segment_" + segment.modelData.value
            implicitWidth: 56
            implicitHeight: 40
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            ToolTip.visible: segment.hovered
            ToolTip.text: segment.modelData.toolTip
            ToolTip.delay: 600
            onClicked: group.chosen(segment.modelData.value)

            // The pill's ends are the outer segments' outer corners; mirrored layouts swap them.
            readonly property bool roundLeft: group.LayoutMirroring.enabled ? segment.last : segment.first
            readonly property bool roundRight: group.LayoutMirroring.enabled ? segment.first : segment.last
            background: Item {
                clip: true
                Rectangle {
                    x: segment.roundLeft ? 0 : -20
                    width: parent.width + (segment.roundLeft ? 0 : 20) + (segment.roundRight ? 0 : 20)
                    height: parent.height
                    radius: height / 2
                    color: segment.selected ? group.scope.colors.secondaryContainer : "transparent"
                    border.width: 1
                    border.color: group.scope.colors.outline
                }
                // The divider between two segments.
                Rectangle {
                    visible: !segment.roundLeft
                    width: 1
                    height: parent.height
                    color: group.scope.colors.outline
                }
                StateLayer {
                    tint: group.scope.colors.onSurface
                    hovered: segment.hovered
                    pressed: segment.pressed
                    focused: segment.visualFocus
                }
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 2
                    MaterialIcon {
                        visible: segment.selected
                        text: "\ue5ca"  // check
                        size: 18
                        color: group.scope.colors.onSecondaryContainer
                    }
                    MaterialIcon {
                        text: segment.modelData.iconText
                        size: 18
                        color: segment.selected ? group.scope.colors.onSecondaryContainer
                                                : group.scope.colors.onSurface
                    }
                }
            }
        }
    }
}
