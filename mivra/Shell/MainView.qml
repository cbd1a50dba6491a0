import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell

// The practice: the sidebar beside the detail pane, which shows the screen of the navigation
// model's mode. The sidebar steps aside while the visit editor has the window.
Rectangle {
    id: root

    required property Shell shell
    readonly property MainViewModel viewModel: root.shell.makeMainViewModel()

    objectName: "mainView"
    color: Theme.windowBackground

    Component.onCompleted: root.viewModel.sidebar.reload()

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Theme.separator
        }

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
            shell: root.shell
        }
    }

    Loader {
        active: root.viewModel.showingDeleteAllAlert
        sourceComponent: AlertDialog {
            id: deleteAllDialog
            visible: true
            //: Delete all data alert title
            title: qsTr("Delete All My Data?")
            message: root.viewModel.deleteAllDataConfirmation()
            onClosed: root.viewModel.showingDeleteAllAlert = false

            SecondaryButton {
                //: Cancel button
                text: qsTr("Cancel")
                onClicked: deleteAllDialog.close()
            }
            PrimaryButton {
                //: Delete all button
                text: qsTr("Delete All")
                tint: Theme.error
                onClicked: {
                    root.viewModel.deleteAllData()
                    deleteAllDialog.close()
                }
            }
        }
    }

    ErrorAlert {
        message: root.viewModel.errorMessage
        onDismissed: root.viewModel.clearError()
    }

    ErrorAlert {
        message: root.shell.relaunchError
        onDismissed: root.shell.dismissRelaunchError()
    }
}
