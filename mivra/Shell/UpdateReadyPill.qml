import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown while a checked update waits: a click shows what to do with it.
ItemDelegate {
    id: root

    required property var updater

    visible: root.updater !== null && root.updater.pendingUpdateVersion.length > 0
    //: Accessibility label for the sidebar update pill
    Accessible.name: qsTr("Update ready — restart to install")
    onClicked: root.updater.checkForUpdates()

    contentItem: ColumnLayout {
        spacing: 1
        Label {
            //: Sidebar pill title: a new version is downloaded and staged
            text: qsTr("Update ready")
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            //: Sidebar pill subtitle; placeholder is the new version number
            text: root.updater ? qsTr("Restart to get %1").arg(root.updater.pendingUpdateVersion) : ""
            font.pixelSize: 11
            opacity: 0.7
        }
    }
}
