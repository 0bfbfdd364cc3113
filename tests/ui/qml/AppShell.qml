import QtQuick
import Ostrel
import OstrelTest

// The root of the interface as the program builds it: the main window as the home page, the
// settings over the test backend (for the settings page and its dialogs) and a stand-in of the
// language choice, with a history of its own (`history`).
Item {
    id: shell
    width: 400
    height: 700
    property alias history: historyFilter.history
    readonly property AppRoot root: appRoot
    readonly property SettingsTestBackend backend: backend
    readonly property SettingsController controller: backend.settings
    readonly property MainWindowServices services: mainServices
    readonly property HistoryFilter filter: historyFilter
    readonly property QtObject languages: languages
    readonly property var mainWindow: appRoot.navigator.depth > 0 ? appRoot.navigator.get(0) : null
    readonly property AppScope scope: AppScope {
        theme: Theme {}
        texts: Texts {}
        appInfo: AppInfo {}
        settings: backend.settings
        languages: languages
        root: appRoot
    }

    SettingsTestBackend {
        id: backend
        root: appRoot
    }
    MainWindowServices { id: mainServices }
    HistoryFilter { id: historyFilter }
    HistoryListState { id: historyListState }

    QtObject {
        id: languages
        property string chosenTag: ""
        property var options: [{ tag: "en", label: "English" }, { tag: "ar", label: "العربية" },
                               { tag: "ja", label: "日本語" }]
        signal selected()
        function preload() {}
        function select(tag) { chosenTag = tag; selected(); }
        function suggestedFileName() { return "Ostrel (en).json"; }
        function exportTo(file) { return ""; }
    }

    AppRoot {
        id: appRoot
        anchors.fill: parent
        scope: shell.scope
        home: Component {
            MainWindow {
                services: mainServices
                filter: historyFilter
                listState: historyListState
            }
        }
    }
}
