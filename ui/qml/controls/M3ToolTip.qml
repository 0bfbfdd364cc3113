import QtQuick
import QtQuick.Templates as T
import Ostrel

// A Material 3 plain tooltip: the inverse surface, 4 px corners, the small body style, shown
// below its control after the pointer has rested on it for 600 ms. The control says when it
// would be shown (`shown`); a request of the scope closes every open tooltip until its control
// is left (the pointer moves away) and wanted again.
T.ToolTip {
    id: tip
    required property AppScope scope
    property bool shown: false
    property bool dismissed: false
    visible: tip.shown && !tip.dismissed
    onShownChanged: {
        if (!tip.shown)
            tip.dismissed = false;
    }
    Connections {
        target: tip.scope
        function onCloseToolTipsRequested() {
            if (tip.shown)
                tip.dismissed = true;
        }
    }
    delay: 600
    timeout: -1
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0
    implicitWidth: Math.min(contentItem.implicitWidth + leftPadding + rightPadding, 280)
    implicitHeight: Math.max(24, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    margins: 4
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: tip.text
        font: tip.scope.type.bodySmall
        color: tip.scope.colors.inverseOnSurface
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 4
        color: tip.scope.colors.inverseSurface
    }
}
