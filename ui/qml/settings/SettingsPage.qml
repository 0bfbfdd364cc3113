pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ostrel

// The settings screen: six cards of tiles and the version line. It holds no state of its own:
// every tile shows the settings of the moment and every action goes to the settings controller
// or a dialog.
AppPage {
    id: page
    objectName: "settingsPage"
    readonly property var t: page.scope.texts.t
    readonly property SettingsController controller: page.scope.settings
    readonly property var values: page.controller ? page.controller.values : ({})
    readonly property real sideMargin: Math.max(15, (page.width - 540) / 2)
    // The colour settings' fallback when neither a chosen colour nor a system one exists.
    readonly property real defaultPrimaryColor: 0xFF607D8B
    title: page.t.settings

    // A 32-bit ARGB number as a colour.
    function argbColor(value: real): color {
        const n = value >>> 0;
        return Qt.rgba(((n >>> 16) & 255) / 255, ((n >>> 8) & 255) / 255, (n & 255) / 255,
                       ((n >>> 24) & 255) / 255);
    }
    function colorModeLabel(): string {
        const chosen = page.values.primaryColor;
        if (chosen === null || chosen === undefined)
            return page.t.dynamicOption;
        return (chosen >>> 0) === page.defaultPrimaryColor ? page.t.defaultOption : page.t.customOption;
    }
    function discColor(): color {
        const chosen = page.values.primaryColor;
        if (chosen !== null && chosen !== undefined)
            return page.argbColor(chosen);
        const accent = page.controller ? page.controller.systemAccentColor : Qt.rgba(0, 0, 0, 0);
        return accent.valid ? accent : page.argbColor(page.defaultPrimaryColor);
    }

    function openLanguageDialog() {
        // The language dialog is a screen of its own, built elsewhere.
        if (page.scope.root && page.scope.root.openLanguageDialog)
            page.scope.root.openLanguageDialog();
    }
    function openPrimaryColorDialog() {
        page.scope.root.openDialog(primaryColorDialog, { controller: page.controller,
                                                         initialColor: page.values.primaryColor });
    }
    function editMaxHistoryItems() {
        page.scope.root.openDialog(textInputDialog, {
            titleText: page.t.maxHistoryItems,
            initialText: String(page.values.historyDepth),
            hint: "10-10000",
            digitsOnly: true
        }).then(text => page.controller.submitHistoryDepth(text));
    }
    function recordHotkey(label: string, settingName: string) {
        page.scope.root.openDialog(hotkeyRecorderDialog, {
            controller: page.controller,
            label: label,
            hotkey: page.controller.hotkeyOf(settingName)
        }).then(hotkey => {
            if (hotkey)
                page.controller.setHotkey(settingName, hotkey);
        });
    }
    function openAboutPage() {
        if (page.visible)
            page.scope.root.pushPage(aboutPage, {});
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 30
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            objectName: "settingsColumn"
            x: page.sideMargin
            y: 15
            width: flick.width - 2 * page.sideMargin
            spacing: 15

            SettingsSection {
                scope: page.scope
                title: page.t.general
                SettingsTile {
                    objectName: "languageTile"
                    scope: page.scope
                    iconText: "\ue894"  // language
                    title: page.t.language
                    subtitle: page.values.locale ? page.controller.nativeLanguageName(page.values.locale)
                                                 : page.t.languageSystem
                    onClicked: page.openLanguageDialog()
                }
                ThemeModeTile {
                    objectName: "themeTile"
                    scope: page.scope
                    value: page.values.themeMode === "light" ? 1 : page.values.themeMode === "dark" ? 2 : 0
                    onModeChosen: mode => page.controller.setThemeMode(mode, page)
                }
                SettingsTile {
                    objectName: "primaryColorTile"
                    scope: page.scope
                    iconText: "\ue40a"  // palette
                    title: page.t.primaryColor
                    subtitle: page.colorModeLabel()
                    onClicked: page.openPrimaryColorDialog()
                    Rectangle {
                        objectName: "colorDisc"
                        width: 48
                        height: 48
                        radius: 24
                        color: page.discColor()
                        border.width: 1
                        border.color: Qt.alpha(page.scope.colors.onSurface, 0.2)
                    }
                }
            }

            SettingsSection {
                scope: page.scope
                title: page.t.appearance
                WindowSideTile {
                    objectName: "positionTile"
                    scope: page.scope
                    rightEdge: page.values.windowOnRight === true
                    onSideChosen: side => page.controller.setSetting("windowOnRight", side)
                }
                SettingsSwitchTile {
                    objectName: "slideAnimationTile"
                    scope: page.scope
                    iconText: "\ue71c"  // animation
                    title: page.t.slideAnimation
                    value: page.values.slideAnimation === true
                    onSwitched: value => page.controller.setSetting("slideAnimation", value)
                }
                SettingsSwitchTile {
                    objectName: "edgeTriggerTile"
                    scope: page.scope
                    iconText: "\ue323"  // mouse
                    title: page.t.edgeTrigger
                    // The setting is kept for other sessions; this one cannot follow the
                    // pointer to the edge.
                    subtitle: page.controller.edgeTriggerUnavailable ? page.t.edgeTriggerOffInWayland : ""
                    subtitleMaximumLines: 3
                    value: page.values.edgeTrigger === true
                    onSwitched: value => page.controller.setSetting("edgeTrigger", value)
                }
            }

            SettingsSection {
                scope: page.scope
                title: page.t.clipboard
                SettingsSwitchTile {
                    objectName: "showNotificationsTile"
                    scope: page.scope
                    iconText: "\ue7f4"  // notifications
                    title: page.t.showNotifications
                    value: page.values.showNotifications === true
                    onSwitched: value => page.controller.setShowNotifications(value, page)
                }
                SettingsSwitchTile {
                    objectName: "notificationSoundTile"
                    scope: page.scope
                    iconText: "\ue050"  // volume_up
                    title: page.t.notificationSound
                    // Off while notifications are; the stored value waits for them.
                    value: page.values.showNotifications === true && page.values.notificationSound === true
                    changeable: page.values.showNotifications === true
                    onSwitched: value => page.controller.setSetting("notificationSound", value)
                }
                SettingsSwitchTile {
                    objectName: "plainTextTile"
                    scope: page.scope
                    iconText: "\ue239"  // format_clear
                    title: page.t.plainTextOnly
                    value: page.values.preserveFormatting !== true
                    onSwitched: value => page.controller.setSetting("preserveFormatting", !value)
                }
                SettingsSwitchTile {
                    objectName: "ignoreImagesTile"
                    scope: page.scope
                    iconText: "\uf022"  // hide_image
                    title: page.t.ignoreImages
                    value: page.values.ignoreImages === true
                    onSwitched: value => page.controller.setSetting("ignoreImages", value)
                }
                SettingsSwitchTile {
                    objectName: "ignoreFilesTile"
                    scope: page.scope
                    iconText: "\ueb83"  // folder_off
                    title: page.t.ignoreFiles
                    value: page.values.ignoreFiles === true
                    onSwitched: value => page.controller.setSetting("ignoreFiles", value)
                }
                SettingsTile {
                    objectName: "maxHistoryTile"
                    scope: page.scope
                    iconText: "\ue242"  // format_list_numbered
                    title: page.t.maxHistoryItems
                    subtitle: String(page.values.historyDepth ?? "")
                    onClicked: page.editMaxHistoryItems()
                }
                SettingsTile {
                    objectName: "clearTile"
                    scope: page.scope
                    iconText: page.scope.clearGlyph
                    title: page.t.clear
                    titleColor: page.scope.colors.error
                    iconColor: page.scope.colors.error
                    onClicked: page.controller.clearHistory(page)
                }
            }

            SettingsSection {
                scope: page.scope
                title: page.t.hotkeys
                Repeater {
                    model: [
                        { name: "showHotkeyMain", label: page.t.showApp },
                        { name: "pastePreviousHotkey", label: page.t.pastePrevious },
                        { name: "pasteSequentialHotkey", label: page.t.pasteSequentially }
                    ]
                    delegate: HotkeySettingTile {
                        required property var modelData
                        objectName: "hotkeyTile_" + modelData.name
                        scope: page.scope
                        title: modelData.label
                        // Read again with every change of the settings.
                        hotkey: page.values[modelData.name] !== undefined ? page.controller.hotkeyOf(modelData.name) : ({})
                        // Where the desktop binds our shortcuts, the trigger it has in force.
                        caps: page.controller.hotkeyTriggers[modelData.name] !== undefined
                              ? page.controller.triggerCaps(page.controller.hotkeyTriggers[modelData.name])
                              : page.controller.hotkeyCaps(hotkey)
                        active: page.controller.inactiveHotkeys.indexOf(modelData.name) < 0
                        onClicked: page.recordHotkey(modelData.label, modelData.name)
                    }
                }
            }

            SettingsSection {
                scope: page.scope
                title: page.t.security
                SettingsSwitchTile {
                    objectName: "encryptionTile"
                    scope: page.scope
                    iconText: "\ue897"  // lock
                    title: page.t.encryptHistory
                    value: page.values.historyEncryption === true
                    onSwitched: value => page.controller.setHistoryEncryption(value, page)
                }
                Text {
                    id: warning
                    objectName: "encryptionWarning"
                    // Aligned with the tile's text: the padding and the icon's place (at the
                    // right in a right-to-left language, where the anchors mirror).
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 16 + 24 + 16
                    anchors.rightMargin: 16
                    textFormat: Text.StyledText
                    text: page.t.encryptionChangeWarning + " <a href=\"help\">" + page.t.learnMoreEncryption + "</a>"
                    linkColor: Qt.alpha(page.scope.colors.onSurface, 0.6)
                    font: page.scope.type.bodyMedium
                    color: Qt.alpha(page.scope.colors.onSurface, 0.6)
                    wrapMode: Text.Wrap
                    bottomPadding: 8
                    onLinkActivated: Qt.openUrlExternally(page.controller.encryptionHelpUrl)
                    HoverHandler {
                        enabled: warning.hoveredLink !== ""
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }

            SettingsSection {
                scope: page.scope
                title: page.t.application
                SettingsSwitchTile {
                    objectName: "autostartTile"
                    scope: page.scope
                    iconText: "\ue8ac"  // power_settings_new
                    title: page.t.autostart
                    value: page.values.autostart === true
                    onSwitched: value => page.controller.setAutostart(value, page)
                }
                SettingsTile {
                    objectName: "feedbackTile"
                    scope: page.scope
                    iconText: "\ue87f"  // feedback
                    title: page.t.sendFeedback
                    onClicked: Qt.openUrlExternally(page.controller.contactUrl)
                }
                SettingsTile {
                    objectName: "homepageTile"
                    scope: page.scope
                    iconText: "\ue88a"  // home
                    title: page.t.homepage
                    onClicked: Qt.openUrlExternally(page.controller.productUrl)
                }
                SettingsTile {
                    objectName: "aboutTile"
                    scope: page.scope
                    iconText: "\ue88e"  // info
                    title: page.t.about
                    onClicked: page.openAboutPage()
                }
            }

            Text {
                objectName: "versionText"
                width: column.width
                visible: page.scope.appInfo.version !== ""
                text: page.scope.texts.versionLabel(page.scope.appInfo.version, page.scope.texts.revision)
                font: page.scope.type.labelSmall
                color: Qt.alpha(page.scope.colors.onSurface, 0.6)
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    Component { id: aboutPage; AboutPage {} }
    Component { id: textInputDialog; TextInputDialog {} }
    Component { id: hotkeyRecorderDialog; HotkeyRecorderDialog {} }
    Component { id: primaryColorDialog; PrimaryColorDialog {} }
}
