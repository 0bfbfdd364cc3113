import QtQuick
import Ostrel

// A Material 3 large badge: a count on the error colour, 16 high, round ends.
Rectangle {
    id: badge
    required property AppScope scope
    property int count: 0
    implicitHeight: 16
    implicitWidth: Math.max(16, label.implicitWidth + 8)
    radius: height / 2
    color: badge.scope.colors.error

    Text {
        id: label
        objectName: "badgeLabel"
        anchors.centerIn: parent
        text: badge.count > 999 ? "999+" : String(badge.count)
        font: badge.scope.type.labelSmall
        color: badge.scope.colors.onError
    }
}
