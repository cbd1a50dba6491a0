import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Stands in for the onboarding flow until its screens exist.
Item {
    id: root

    signal finished()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 460)
        spacing: 16

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 22
            font.weight: Font.DemiBold
            //: onboarding placeholder: title
            text: qsTr("Welcome to Mivra")
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            //: onboarding placeholder: explanation
            text: qsTr("Setting up your provider profile, signature and insurers comes in a later version. You can start with your patients now and complete your profile later.")
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            //: onboarding placeholder: button that opens the main window
            text: qsTr("Continue")
            Accessible.name: text
            onClicked: root.finished()
        }
    }
}
