import QtQuick
import QtQuick.Templates as T
import Ostrel

// The search panel docked at the main window's bottom: the search field and, below it, the
// type and app menus. It keeps nothing of its own: the text lives in the field, which the main
// window keeps, and the choices in the filter.
Rectangle {
    id: panel
    objectName: "searchPanel"
    required property AppScope scope
    // The filter's choices: null while none.
    property var typeIndex: null
    property var appName: null
    // The source applications in display order.
    property var sourceApps: []
    // The logical width of the window's content, which the labels' widths follow.
    property real windowWidth: width
    readonly property var t: panel.scope.texts.t
    readonly property T.TextField field: field
    readonly property FilterDropdown typeMenu: typeMenu
    readonly property FilterDropdown appMenu: appMenu

    signal searchTextChanged(string text)
    signal typeFilterChanged(var value)
    signal appFilterChanged(var name)
    // Keys the field leaves to the main window (Backspace in an empty field).
    signal unhandledKey(var event)

    function onAppSelected(value: var) {
        if (value === null || value === undefined || value === -1)
            panel.appFilterChanged(null);
        else
            panel.appFilterChanged(panel.sourceApps[value]);
    }

    implicitHeight: column.implicitHeight
    color: panel.scope.colors.surfaceContainerLow

    Column {
        id: column
        width: parent.width

        Rectangle { width: parent.width; height: 1; color: panel.scope.colors.outlineVariant }
        Item { width: 1; height: 16 }
        Item {
            width: parent.width
            height: 48
            Item {
                id: iconSlot
                anchors.left: parent.left
                width: 56
                height: parent.height
                MaterialIcon {
                    anchors.centerIn: parent
                    text: "\ue8b6"  // search
                    size: 24
                    color: panel.scope.colors.onSurfaceVariant
                }
            }
            T.TextField {
                id: field
                objectName: "searchField"
                anchors.left: iconSlot.right
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                font: panel.scope.type.bodyLarge
                color: panel.scope.colors.onSurface
                selectionColor: panel.scope.colors.primary
                selectedTextColor: panel.scope.colors.onPrimary
                placeholderText: panel.t.search
                placeholderTextColor: panel.scope.colors.onSurfaceVariant
                horizontalAlignment: TextInput.AlignLeft
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                background: null
                onTextEdited: panel.searchTextChanged(field.text)
                // Enter keeps the focus in the field, so the search stays open.
                onAccepted: field.forceActiveFocus()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace && field.text === "")
                        panel.unhandledKey(event);
                }

                Text {
                    objectName: "searchHint"
                    anchors.fill: parent
                    text: field.placeholderText
                    font: field.font
                    color: field.placeholderTextColor
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    visible: field.text === "" && field.preeditText === ""
                }
            }
        }
        Item { width: 1; height: 16 }
        Rectangle { width: parent.width; height: 1; color: panel.scope.colors.outlineVariant }
        Item { width: 1; height: 8 }
        Item {
            id: menus
            width: parent.width
            height: Math.max(typeMenu.implicitHeight, appMenu.implicitHeight)
            // The free width spread evenly around the two menus.
            readonly property real gap: Math.max(0, (width - typeMenu.width - appMenu.width) / 3)

            FilterDropdown {
                id: typeMenu
                objectName: "typeDropdown"
                scope: panel.scope
                tooltip: panel.t.filterByType
                hint: panel.t.typeLabel
                items: [
                    { value: -1, label: panel.t.allTypes },
                    { value: 0, label: panel.t.typeText },
                    { value: 1, label: panel.t.typeImage },
                    { value: 2, label: panel.t.typeFiles },
                ]
                value: panel.typeIndex
                maxLabelWidth: Math.max(24, panel.windowWidth / 3 - 64)
                onPicked: value => panel.typeFilterChanged(value)
                anchors.left: parent.left
                anchors.leftMargin: menus.gap
                anchors.verticalCenter: parent.verticalCenter
            }
            FilterDropdown {
                id: appMenu
                objectName: "appDropdown"
                scope: panel.scope
                tooltip: panel.t.filterByApp
                hint: panel.t.app
                items: {
                    const list = [{ value: -1, label: panel.t.allApps }];
                    for (let i = 0; i < panel.sourceApps.length; ++i)
                        list.push({ value: i, label: panel.sourceApps[i] === "" ? panel.t.unknownLabel : panel.sourceApps[i] });
                    return list;
                }
                value: {
                    if (panel.appName === null || panel.appName === undefined)
                        return null;
                    const index = panel.sourceApps.indexOf(panel.appName);
                    return index < 0 ? null : index;
                }
                maxLabelWidth: Math.max(24, 2 * panel.windowWidth / 3 - 64)
                onPicked: value => panel.onAppSelected(value)
                anchors.left: typeMenu.right
                anchors.leftMargin: menus.gap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Item { width: 1; height: 8 }
    }
}
