import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.Shell

// A device on which sync was turned off elsewhere: its only way on is turning sync back on.
Item {
    id: root

    required property Shell shell
    readonly property SyncLockoutViewModel viewModel: root.shell.makeLockoutViewModel()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 16

        Item { Layout.fillHeight: true }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "☁"
            font.pixelSize: 48
            opacity: 0.6
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            //: Lockout title
            text: qsTr("Sync is turned off")
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            opacity: 0.7
            //: Lockout explanation
            text: qsTr("Sync was turned off on another of your devices, so that device holds the working copy of the data. To use Mivra here, turn sync back on — this device will re-join and download the records.")
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            enabled: !root.viewModel.enabling
            //: Lockout enable button
            text: root.viewModel.enabling ? "" : qsTr("Turn on sync")
            Accessible.name: qsTr("Turn on sync")
            onClicked: root.viewModel.turnOnSync()
            BusyIndicator {
                anchors.centerIn: parent
                height: parent.height - 8
                width: height
                visible: root.viewModel.enabling
                running: visible
            }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#c0392b"
            text: root.viewModel.errorMessage
        }
        Item { Layout.fillHeight: true }
    }
}
