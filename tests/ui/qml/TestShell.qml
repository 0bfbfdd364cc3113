import QtQuick
import Ostrel

// The root of the interface over a stand-in home page, with its own theme and texts.
Item {
    id: shell
    width: 400
    height: 700
    readonly property AppRoot root: appRoot
    readonly property AppScope scope: AppScope {
        theme: Theme {}
        texts: Texts {}
        appInfo: AppInfo {}
        root: appRoot
    }

    AppRoot {
        id: appRoot
        anchors.fill: parent
        scope: shell.scope
        home: Component {
            AppPage {
                objectName: "testHome"
                title: "Home"
                showTitleBar: false
            }
        }
    }
}
