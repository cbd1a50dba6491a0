import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// Shown while a checked update waits (the sidebar makes it only then): a click shows what to do
// with it again, without checking or downloading anew.
ItemDelegate {
    id: root

    required property var updater

    hoverEnabled: true
    padding: DesignSystem.spacing.sm
    leftPadding: DesignSystem.spacing.md
    rightPadding: DesignSystem.spacing.md
    //: Accessibility label for the sidebar update pill
    Accessible.name: qsTr("Update ready — restart to install")
    onClicked: root.updater.showStatus()

    contentItem: RowLayout {
        spacing: DesignSystem.spacing.sm
        Symbol {
            name: "arrow.down.circle"
            size: 18
            weight: "semibold"
            color: Theme.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                //: Sidebar pill title: a new version is downloaded and staged
                text: qsTr("Update ready")
                color: Theme.primaryText
                font.pixelSize: DesignSystem.fontSize.caption
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                //: Sidebar pill subtitle; placeholder is the new version number
                text: qsTr("Restart to get %1").arg(root.updater.pendingUpdateVersion)
                color: Theme.secondaryText
                font.pixelSize: DesignSystem.fontSize.caption
            }
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Qt.alpha(Theme.accent, root.hovered ? 0.2 : DesignSystem.opacity.light)
        border.width: 1
        border.color: Qt.alpha(Theme.accent, 0.3)
    }
}
