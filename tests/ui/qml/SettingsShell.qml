import QtQuick
import Ostrel
import OstrelTest

// The root of the interface with the settings screen as its home, over the test backend's
// settings and recorded desktop services.
Item {
    id: shell
    width: 420
    height: 720
    readonly property AppRoot root: appRoot
    readonly property SettingsTestBackend backend: backend
    readonly property SettingsController controller: backend.settings
    readonly property var page: appRoot.navigator.currentItem
    readonly property AppScope scope: AppScope {
        theme: Theme {}
        texts: Texts {}
        appInfo: AppInfo {}
        settings: backend.settings
        root: appRoot
    }

    SettingsTestBackend {
        id: backend
        root: appRoot
    }

    AppRoot {
        id: appRoot
        anchors.fill: parent
        scope: shell.scope
        home: Component { SettingsPage {} }
    }
}
