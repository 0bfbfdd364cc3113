import QtQuick
import Ostrel

// The main window's app bar: the menu button with its menu, the title and the three toggles
// (keep on top, filters, favourites with its count badge). Transparent at the list's start, it
// grows opaque over the first 44.8 px of scrolling and then stays at 80 %.
Rectangle {
    id: bar
    objectName: "mainAppBar"
    required property AppScope scope
    // The MainWindow whose state the bar shows and whose operations it calls.
    required property var screen
    property real scrollOffset: 0
    readonly property var t: bar.scope.texts.t
    readonly property real backgroundOpacity: bar.opacityAt(bar.scrollOffset)
    function opacityAt(offset: real): real {
        return offset <= 0 ? 0 : Math.max(0, Math.min(offset / 56, 0.8));
    }
    readonly property AppMenu menu: appMenu

    implicitHeight: 56
    color: Qt.alpha(bar.scope.colors.surface, bar.backgroundOpacity)

    M3IconButton {
        id: menuButton
        objectName: "menuButton"
        scope: bar.scope
        iconText: "\ue5d2"  // menu
        toolTip: bar.t.menu
        menu: appMenu
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        onClicked: appMenu.open()

        AppMenu {
            id: appMenu
            objectName: "appMenu"
            scope: bar.scope
            y: menuButton.height
            MenuAction {
                objectName: "clearAction"
                scope: bar.scope
                text: bar.t.clear
                iconText: bar.scope.clearGlyph
                foreground: bar.scope.colors.error
                onTriggered: bar.screen.onAppMenuSelected("clear")
            }
            MenuAction {
                objectName: "settingsAction"
                scope: bar.scope
                text: bar.t.settings
                iconText: "\ue8b8"  // settings
                onTriggered: bar.screen.onAppMenuSelected("settings")
            }
            MenuAction {
                objectName: "aboutAction"
                scope: bar.scope
                text: bar.t.about
                iconText: "\ue887"  // help
                onTriggered: bar.screen.onAppMenuSelected("about")
            }
        }
    }

    Text {
        objectName: "appBarTitle"
        text: bar.screen.filter.favorites ? bar.t.favorites : bar.t.appName
        font: bar.scope.type.titleLarge
        color: bar.scope.colors.onSurface
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        anchors.left: menuButton.right
        anchors.leftMargin: 8
        anchors.right: actions.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter

        ToggleIconButton {
            objectName: "keepOnTopToggle"
            scope: bar.scope
            selected: bar.screen.services.keepOnTop
            M3IconButton {
                objectName: "keepOnTopButton"
                scope: bar.scope
                toolTip: bar.t.keepOnTop
                iconText: "\uf10d"  // push_pin
                iconOutlined: !bar.screen.services.keepOnTop
                onClicked: bar.screen.toggleKeepOnTop()
            }
        }
        Item { width: 4; height: 1 }
        ToggleIconButton {
            objectName: "filtersToggle"
            scope: bar.scope
            selected: bar.screen.searchVisible
            M3IconButton {
                objectName: "filtersButton"
                scope: bar.scope
                toolTip: bar.t.filters
                iconText: "\ue152"  // filter_list
                onClicked: {
                    if (bar.screen.searchVisible)
                        bar.screen.hideSearch();
                    else
                        bar.screen.showSearch();
                }
            }
        }
        Item { width: 4; height: 1 }
        ToggleIconButton {
            objectName: "favoritesToggle"
            scope: bar.scope
            selected: bar.screen.filter.favorites
            M3IconButton {
                id: favoritesButton
                objectName: "favoritesButton"
                scope: bar.scope
                toolTip: bar.t.favorites
                iconText: bar.screen.filter.favorites ? "\ue87d" : "\ue87e"  // favorite, favorite_border
                foreground: bar.screen.filter.favorites ? bar.scope.colors.error : "transparent"
                onClicked: bar.screen.toggleFavoritesView()

                CountBadge {
                    objectName: "favoritesBadge"
                    scope: bar.scope
                    count: bar.screen.favoriteCount
                    visible: !bar.screen.filter.favorites && bar.screen.favoriteCount > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 1
                    anchors.top: parent.top
                    anchors.topMargin: 2
                }
            }
        }
    }
}
