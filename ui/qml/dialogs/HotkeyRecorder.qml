import QtQuick
import Ostrel

// Records a hotkey from the keys pressed while it has the focus: each press of a key with a
// keyboard usage (with the modifiers held) reports a hotkey; lone modifiers wait for their key.
// Escape is left to the dialog around it.
FocusScope {
    id: recorder
    required property AppScope scope
    required property SettingsController controller
    // {usageCode, modifiers}; shown until the next one is recorded.
    property var hotkey: ({})
    signal recorded(var hotkey)

    implicitWidth: caps.implicitWidth
    implicitHeight: caps.implicitHeight
    focus: true
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier)
            return;
        event.accepted = true;
        const next = recorder.controller.hotkeyFromKey(event.key, event.modifiers, event.nativeScanCode);
        if (next.usageCode === undefined)
            return;
        recorder.hotkey = next;
        recorder.recorded(next);
    }

    HotkeyCaps {
        id: caps
        objectName: "recorderCaps"
        scope: recorder.scope
        keys: recorder.controller.hotkeyCaps(recorder.hotkey)
        anchors.centerIn: parent
    }
}
