import QtQuick

// The Material 3 type scale in Roboto (Noto covers the scripts Roboto lacks through fallback).
QtObject {
    readonly property string family: "Roboto"
    readonly property string iconFamily: "Material Icons"

    readonly property font headlineLarge: Qt.font({ family: family, pixelSize: 32, weight: Font.Normal })
    readonly property font headlineSmall: Qt.font({ family: family, pixelSize: 24, weight: Font.Normal })
    readonly property font titleLarge: Qt.font({ family: family, pixelSize: 22, weight: Font.Normal })
    readonly property font titleMedium: Qt.font({ family: family, pixelSize: 16, weight: Font.Medium })
    readonly property font bodyLarge: Qt.font({ family: family, pixelSize: 16, weight: Font.Normal })
    readonly property font bodyMedium: Qt.font({ family: family, pixelSize: 14, weight: Font.Normal })
    // Body medium's line height over its size (20 over 14): the card preview's lines.
    readonly property real bodyMediumLineHeight: 20 / 14
    readonly property font bodySmall: Qt.font({ family: family, pixelSize: 12, weight: Font.Normal })
    readonly property font labelLarge: Qt.font({ family: family, pixelSize: 14, weight: Font.Medium })
    readonly property font labelMedium: Qt.font({ family: family, pixelSize: 12, weight: Font.Medium })
    readonly property font labelSmall: Qt.font({ family: family, pixelSize: 11, weight: Font.Medium })
}
