import QtQuick
import Ostrel

// What every screen reads: the theme, the texts, the program's facts and the root (for pages,
// dialogs and the message bar). Handed to each page as its one required property.
QtObject {
    id: scope
    required property Theme theme
    required property Texts texts
    required property AppInfo appInfo
    // The language choice of the program (LanguageChoice); null in component tests.
    property var languages: null
    // The settings and their actions; null in component tests that show no settings.
    property SettingsController settings: null
    // The AppRoot; null only in component tests that need no navigation.
    property var root: null
    // The screen's device pixel ratio; tests set it.
    property real devicePixelRatio: 1
    // Closes every tooltip that is open (before a card it stands over goes away).
    signal closeToolTipsRequested()
    // The application's own clear glyph: the one icon of every "Clear".
    readonly property string clearGlyph: "\uf0ff"  // cleaning_services

    readonly property M3Colors colors: M3Colors { theme: scope.theme }
    readonly property TypeScale type: TypeScale {}
}
