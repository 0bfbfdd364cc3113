import QtQuick
import Ostrel

// The application icon in a 256 × 256 box: the asset is picked by the screen's pixel ratio
// and scaled to fit whole, centred.
Item {
    id: box
    required property AppScope scope
    property real devicePixelRatio: box.scope.devicePixelRatio
    readonly property string source: box.scope.appInfo.iconSource(box.devicePixelRatio)
    implicitWidth: 256
    implicitHeight: 256

    Image {
        objectName: "appIcon"
        anchors.fill: parent
        source: box.source
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
        mipmap: true
        sourceSize.width: 256 * box.devicePixelRatio
        sourceSize.height: 256 * box.devicePixelRatio
    }
}
