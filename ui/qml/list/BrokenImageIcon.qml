import QtQuick
import Ostrel

// Stands for an image that cannot be decoded: 80 px, in the error colour.
MaterialIcon {
    required property AppScope scope
    objectName: "brokenImage"
    text: "\ue3ad"  // broken_image
    size: 80
    color: scope.colors.error
}
