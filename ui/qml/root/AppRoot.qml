import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Ostrel

// The top of the interface: the page navigator (appNavigatorKey) over the home page, the app's
// keys, the modal dialogs and the message bar. Right-to-left languages mirror everything below,
// the popups in the window's overlay included.
FocusScope {
    id: root
    required property AppScope scope
    // The home page: built with the scope, never popped.
    required property Component home
    readonly property StackView navigator: navigator
    readonly property MessageBar messageBar: messageBar
    // The dialog open now, if any.
    property AppDialogFrame currentDialog: null
    // Set by the program while the history's key waits for a locked or silent keyring: the
    // message bar says so until the encrypted box opens.
    property bool historyWaitsForKeyring: false

    LayoutMirroring.enabled: root.scope.texts.rightToLeft
    LayoutMirroring.childrenInherit: true

    // Menus, dialogs and tooltips are drawn in the window's overlay, outside this item: the
    // overlay follows the same direction, so every popup opened in it is mirrored with the rest.
    readonly property Item overlay: T.Overlay.overlay
    function mirrorOverlay() {
        if (!root.overlay)
            return;
        root.overlay.LayoutMirroring.enabled = root.scope.texts.rightToLeft;
        root.overlay.LayoutMirroring.childrenInherit = true;
    }
    onOverlayChanged: root.mirrorOverlay()
    Component.onCompleted: root.mirrorOverlay()
    Connections {
        target: root.scope.texts
        function onChanged() { root.mirrorOverlay(); }
    }

    // The one focus rule of the interface. A popup that closes (a menu, a dialog) hands the
    // focus to the window's content item, which has no keys of its own; the focus goes on
    // from there into this scope, whose chain of focused items still leads to the item that had
    // the focus before the popup opened (the list, the search field, a page's own handler).
    readonly property var window: root.Window.window
    function reclaimFocus() {
        const window = root.window;
        if (window && window.activeFocusItem === window.contentItem && root.visible)
            root.forceActiveFocus(Qt.PopupFocusReason);
    }
    Connections {
        target: root.window
        function onActiveFocusItemChanged() { root.reclaimFocus(); }
    }

    // Pushes a full-window page (an AppPage) and answers its result (or null) once it is popped.
    function pushPage(component: Component, properties: var): var {
        return new Promise(resolve => {
            const props = Object.assign({ scope: root.scope }, properties || {});
            const page = navigator.push(component, props) as AppPage;
            page.popped.connect(() => resolve(page.result === undefined ? null : page.result));
        });
    }

    // The top page leaves, if there is one above home.
    function popTopPage(): bool {
        if (navigator.depth <= 1 || navigator.busy)
            return false;
        navigator.pop();
        return true;
    }

    // Opens a modal dialog (an AppDialogFrame) and answers its result: null when it was closed
    // with Escape or a tap outside it.
    function openDialog(component: Component, properties: var): var {
        return new Promise(resolve => {
            const props = Object.assign({ scope: root.scope }, properties || {});
            const dialog = component.createObject(root, props) as AppDialogFrame;
            root.currentDialog = dialog;
            dialog.finished.connect(result => {
                if (root.currentDialog === dialog)
                    root.currentDialog = null;
                resolve(result);
                dialog.destroy();
            });
            dialog.open();
        });
    }

    // The language dialog over the program's language choice; it applies the choice itself.
    function openLanguageDialog(): var {
        if (!root.scope.languages)
            return Promise.resolve(null);
        return root.openDialog(languageDialog, { languages: root.scope.languages });
    }
    Component {
        id: languageDialog
        LanguageDialog {}
    }

    function showMessageBar(text: string, background: color, foreground: color) {
        messageBar.show(text, background, foreground);
    }

    function showErrorMessage(text: string) {
        messageBar.show(text, root.scope.colors.error, root.scope.colors.onError);
    }

    AppShortcuts {
        id: shortcuts
        anchors.fill: parent
        focus: true
        onPopPageRequested: root.popTopPage()

        StackView {
            id: navigator
            objectName: "appNavigatorKey"
            anchors.fill: parent
            focus: true

            readonly property real slide: root.LayoutMirroring.enabled ? -width : width
            readonly property int slideDuration: 300

            pushEnter: Transition {
                XAnimator { from: navigator.slide; to: 0; duration: navigator.slideDuration; easing.type: Easing.OutCubic }
            }
            pushExit: Transition {
                XAnimator { from: 0; to: -0.3 * navigator.slide; duration: navigator.slideDuration; easing.type: Easing.OutCubic }
            }
            popEnter: Transition {
                XAnimator { from: -0.3 * navigator.slide; to: 0; duration: navigator.slideDuration; easing.type: Easing.OutCubic }
            }
            popExit: Transition {
                XAnimator { from: 0; to: navigator.slide; duration: navigator.slideDuration; easing.type: Easing.OutCubic }
            }
            Component.onCompleted: navigator.push(root.home, { scope: root.scope }, StackView.Immediate)
        }
    }

    MessageBar {
        id: messageBar
        scope: root.scope
        notice: root.historyWaitsForKeyring ? root.scope.texts.t.historyWaitsForKeyring : ""
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
