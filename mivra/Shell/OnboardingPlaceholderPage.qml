import QtQuick
import QtQuick.Layouts
import Mivra.UI

// Stands in for the onboarding flow until its screens exist.
Item {
    id: root

    signal finished()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * DesignSystem.spacing.xxl, 460)
        spacing: DesignSystem.spacing.lg

        Symbol {
            Layout.alignment: Qt.AlignHCenter
            name: "cross.case"
            size: DesignSystem.size.iconXl
            color: Theme.accent
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: Theme.primaryText
            font.pixelSize: Math.round(DesignSystem.fontSize.title * DesignSystem.size.emphasisScale)
            font.weight: Font.DemiBold
            //: onboarding placeholder: title
            text: qsTr("Welcome to Mivra")
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.body
            lineHeight: 1.15
            //: onboarding placeholder: explanation
            text: qsTr("Setting up your provider profile, signature and insurers comes in a later version. You can start with your patients now and complete your profile later.")
        }
        PrimaryButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: DesignSystem.spacing.sm
            //: onboarding placeholder: button that opens the main window
            text: qsTr("Continue")
            onClicked: root.finished()
        }
    }
}
