import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Shell

// Shown while the database opens and an update moves the practice's files: it cannot be closed,
// and it goes once Mivra's window opens.
ThemedWindow {
    id: root

    required property StartupProgressViewModel viewModel

    width: 480
    height: 240
    minimumWidth: 360
    minimumHeight: 200
    visible: true
    title: root.viewModel.title

    onClosing: close => close.accepted = false

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: DesignSystem.spacing.xl
        spacing: DesignSystem.spacing.md

        Text {
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: root.viewModel.title
            color: Theme.primaryText
            font.pixelSize: DesignSystem.fontSize.title
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.viewModel.message
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.body
            wrapMode: Text.WordWrap
        }
        Item { Layout.fillHeight: true }
        ProgressBar {
            objectName: "startupProgress"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: root.viewModel.fraction
            Accessible.name: root.viewModel.detail
        }
        Text {
            objectName: "startupProgressDetail"
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.viewModel.detail
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.footnote
        }
    }
}
