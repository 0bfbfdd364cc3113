import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Ostrel

// A filter menu of the search panel: a drop-down button showing the selected item's label (the
// hint while nothing is selected) inside a toggle frame that is selected while a value is set.
// Its menu, anchored to the button, lists every item; picking one calls picked(value).
ToggleIconButton {
    id: dropdown
    property string tooltip
    property string hint
    // [{ value, label }], in the order shown.
    property var items: []
    // The selected value; null while none.
    property var value: null
    property real maxLabelWidth: 24
    signal picked(var value)

    readonly property bool hasValue: dropdown.value !== null && dropdown.value !== undefined
    readonly property string shownLabel: {
        if (dropdown.hasValue) {
            for (const item of dropdown.items) {
                if (item.value === dropdown.value)
                    return item.label;
            }
        }
        return dropdown.hint;
    }
    readonly property Text label: button.contentItem as Text
    readonly property AppMenu menu: menu

    selected: dropdown.hasValue
    radius: 8

    T.AbstractButton {
        id: button
        objectName: "dropdownButton"
        implicitHeight: 40
        // The label: at least 24 and at most maxLabelWidth wide; the control gives it that.
        implicitWidth: leftPadding + Math.min(Math.max(implicitContentWidth, 24), dropdown.maxLabelWidth)
                       + rightPadding
        // Room for the arrow at the end (the left in a right-to-left language).
        leftPadding: button.mirrored ? 4 + 24 + 4 : 12
        rightPadding: button.mirrored ? 12 : 4 + 24 + 4
        hoverEnabled: true
        // Reached by Tab; a click leaves the focus where it was, so that the keys that the list
        // or the search field handle keep working after the button or its menu.
        focusPolicy: Qt.TabFocus
        M3ToolTip {
            scope: dropdown.scope
            text: dropdown.tooltip
            shown: dropdown.tooltip !== "" && button.hovered && !menu.visible
        }
        onClicked: menu.open()

        background: Rectangle {
            radius: 8
            color: "transparent"
            StateLayer {
                radius: parent.radius
                tint: dropdown.scope.colors.onSurface
                hovered: button.hovered
                pressed: button.pressed
                focused: button.visualFocus
            }
        }
        contentItem: Text {
            objectName: "dropdownLabel"
            text: dropdown.shownLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            font: dropdown.scope.type.labelLarge
            color: dropdown.hasValue ? dropdown.scope.colors.onSurface : dropdown.scope.colors.onSurfaceVariant
        }
        MaterialIcon {
            text: "\ue5c5"  // arrow_drop_down
            color: dropdown.scope.colors.onSurfaceVariant
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }

        AppMenu {
            id: menu
            objectName: "dropdownMenu"
            scope: dropdown.scope
            // Opens above the button: the panel sits at the window's bottom.
            y: -height - 4
            radius: 8
            // The items reach the dropdown from inside their delegate.
            // qmllint disable unqualified
            Instantiator {
                model: dropdown.items
                delegate: MenuAction {
                    required property var modelData
                    objectName: "dropdownItem" + modelData.value
                    scope: dropdown.scope
                    text: modelData.label
                    onTriggered: dropdown.picked(modelData.value)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
            // qmllint enable unqualified
        }
    }
}
