import QtQuick
import QtQuick.Window
import Ostrel

// The program's window around the root of the interface. Its objects come from the program
// (setInitialProperties); nothing is reached through the context.
Window {
    id: window
    required property Theme theme
    required property Texts texts
    required property AppInfo appInfo
    // The language dialog's choice (LanguageChoice); absent in component tests.
    property var languages: null
    required property MainWindowServices services
    property SettingsController settings: null
    required property HistoryFilter filter
    required property HistoryListState listState
    // The home page: the main window, with autofocus on.
    // qmllint disable unqualified
    property Component home: Component {
        MainWindow {
            services: window.services
            filter: window.filter
            listState: window.listState
            autofocus: true
        }
    }
    // qmllint enable unqualified
    // What the window backdrop facility tints the window with while a compositing manager
    // draws what is behind it; transparent: no translucency, the window is the opaque surface.
    property color backdropTint: "transparent"
    readonly property color backdrop: window.backdropTint.a > 0 ? window.backdropTint
                                                                : window.scope.colors.surface

    // Docked at a screen edge from its first frame on: no title bar or borders of the window
    // manager (a window mapped with them keeps them under some window managers).
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 400
    height: 720
    minimumWidth: 320
    minimumHeight: 400
    title: window.texts.t.appName
    color: window.backdrop

    readonly property AppScope scope: AppScope {
        theme: window.theme
        texts: window.texts
        appInfo: window.appInfo
        languages: window.languages
        settings: window.settings
        root: appRoot
        devicePixelRatio: Screen.devicePixelRatio
    }
    readonly property AppRoot root: appRoot

    FontLoader { source: "qrc:/assets/fonts/MaterialIcons-Regular.ttf" }

    AppRoot {
        id: appRoot
        objectName: "appRoot"
        anchors.fill: parent
        scope: window.scope
        home: window.home
        focus: true
    }

    WindowResizeHandle {
        objectName: "windowResizeHandle"
        window: window
    }
}
