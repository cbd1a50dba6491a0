import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Insurance

// The settlement desk of the insurance hub.
Rectangle {
    id: root

    required property InsuranceHub hub

    signal addClaimsRequested()
    signal connectAccountRequested()

    color: Theme.windowBackground

    RowLayout {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        PrimaryButton {
            objectName: "addClaimsButton"
            //: Primary action: import claim photos via the file picker
            text: qsTr("Add Claims…")
            symbol: "plus"
            onClicked: root.addClaimsRequested()
        }
    }
}
