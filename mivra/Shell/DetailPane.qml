import QtQuick
import QtQuick.Controls
import Mivra.Shell

// The screen of the navigation model's mode. Each change slides the new screen in from the
// model's edge (the visit editor scales in instead).
Item {
    id: root

    required property MainViewModel viewModel

    clip: true

    function titleOf(mode: string): string {
        switch (mode) {
        //: Detail pane title: the home feed
        case "home": return qsTr("Home")
        //: Detail pane title: the patient directory
        case "patients": return qsTr("Patients")
        //: Detail pane title: the agenda of follow-ups
        case "patientSchedule": return qsTr("Agenda")
        //: Detail pane title: the attachment storage browser
        case "attachmentBrowser": return qsTr("Attachment Storage")
        //: Detail pane title: the insurance hub
        case "insurance": return qsTr("Insurance")
        //: Detail pane title: the settings page
        case "settings": return qsTr("Settings")
        //: Detail pane title: the visit editor
        case "visitEditor": return qsTr("Visit")
        }
        return root.viewModel.detailPatientName.length > 0
                ? root.viewModel.detailPatientName
                //: Detail pane title: the patient detail pane while a new patient is being created
                : qsTr("New patient")
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: page.createObject(null, { title: root.titleOf(root.viewModel.mode) })

        readonly property real slide: root.viewModel.edge === "trailing" ? 20 : -20

        replaceEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
                NumberAnimation { property: "x"; from: stack.slide; to: 0; duration: 220; easing.type: Easing.OutCubic }
            }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 160 }
        }
    }

    Connections {
        target: root.viewModel
        function onDetailViewModeChanged() {
            stack.replace(page.createObject(null, { title: root.titleOf(root.viewModel.mode) }))
        }
        function onFocusChanged() {
            if (stack.currentItem)
                stack.currentItem.title = root.titleOf(root.viewModel.mode)
        }
    }

    Component {
        id: page
        PlaceholderPage {}
    }
}
