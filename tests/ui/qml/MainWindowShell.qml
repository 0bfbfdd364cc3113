import QtQuick
import Ostrel

// The root of the interface over the main window, with its own theme, texts, services and a
// history of its own (`history`).
Item {
    id: shell
    width: 400
    height: 700
    property alias history: historyFilter.history
    readonly property AppRoot root: appRoot
    readonly property MainWindowServices services: mainServices
    readonly property HistoryFilter filter: historyFilter
    readonly property var mainWindow: appRoot.navigator.depth > 0 ? appRoot.navigator.get(0) : null
    readonly property AppScope scope: AppScope {
        theme: Theme {}
        texts: Texts {}
        appInfo: AppInfo {}
        root: appRoot
    }

    // How often the first-frame work ran.
    property int firstFrames: 0
    MainWindowServices {
        id: mainServices
        onFirstFrameShown: shell.firstFrames++
    }
    HistoryFilter { id: historyFilter }
    // The window's own filter drives these tests; the list's model stays empty unless a test
    // hands in a list state of its own.
    HistoryListState { id: historyListState }
    property HistoryListState listState: historyListState

    AppRoot {
        id: appRoot
        anchors.fill: parent
        scope: shell.scope
        home: Component {
            MainWindow {
                services: mainServices
                filter: historyFilter
                listState: shell.listState
            }
        }
    }
}
