import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.Shell

// The practice: the sidebar beside the detail pane, which shows the screen of the navigation
// model's mode and slides in from the side the model chose.
Item {
    id: root

    required property Shell shell
    readonly property MainViewModel viewModel: root.shell.makeMainViewModel()

    Component.onCompleted: root.viewModel.sidebar.reload()

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        SidebarView {
            SplitView.minimumWidth: 252
            SplitView.maximumWidth: 252
            SplitView.preferredWidth: 252
            visible: root.viewModel.sidebarVisible
            viewModel: root.viewModel.sidebar
            mode: root.viewModel.mode
            updater: root.shell.updater
            onDestinationChosen: (mode) => {
                if (mode === "settings")
                    root.viewModel.openSettingsSection("profile")
                else
                    root.viewModel.navigateTo(mode)
            }
            onPatientChosen: (patientId) => root.viewModel.openPatient(patientId)
        }

        DetailPane {
            SplitView.minimumWidth: 500
            SplitView.fillWidth: true
            viewModel: root.viewModel
        }
    }

    Dialog {
        id: deleteAllDialog
        anchors.centerIn: parent
        modal: true
        visible: root.viewModel.showingDeleteAllAlert
        width: Math.min(parent.width - 64, 440)
        //: Delete all data alert title
        title: qsTr("Delete All My Data?")
        onClosed: root.viewModel.showingDeleteAllAlert = false
        contentItem: Label {
            wrapMode: Text.WordWrap
            text: root.viewModel.deleteAllDataConfirmation()
        }
        footer: DialogButtonBox {
            Button {
                //: Cancel button
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                Accessible.name: text
            }
            Button {
                //: Delete all button
                text: qsTr("Delete All")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                Accessible.name: text
                onClicked: {
                    root.viewModel.deleteAllData()
                    deleteAllDialog.close()
                }
            }
        }
    }

    ErrorDialog {
        message: root.viewModel.errorMessage
        onDismissed: root.viewModel.clearError()
    }

    ErrorDialog {
        message: root.shell.relaunchError
        onDismissed: root.shell.dismissRelaunchError()
    }
}
