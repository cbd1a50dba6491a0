import QtQuick
import QtQuick.Controls
import Mivra.Home
import Mivra.UI

// The Patients directory: every patient in name order under one pinned header with the count;
// a click opens the patient, the toolbar starts a new one.
ScreenPage {
    id: root

    required property PatientListViewModel directory
    signal openPatient(string patientId)
    signal createNewPatient()

    //: Patients directory toolbar title
    title: qsTr("Patients")
    background: Rectangle { color: Theme.windowBackground }
    header: ScreenToolbar {
        title: root.title
        //: New patient button label
        actionText: qsTr("New Patient")
        //: Create new patient help text
        actionHelp: qsTr("Create a new patient")
        onActionTriggered: root.createNewPatient()
    }

    Component.onCompleted: root.directory.load()

    LoadingIndicator {
        anchors.centerIn: parent
        visible: root.directory.isLoading && root.directory.count === 0
        running: visible
    }
    ContentUnavailable {
        anchors.fill: parent
        visible: !root.directory.isLoading && root.directory.count === 0
        symbol: "person.2"
        //: New patient button/title
        title: qsTr("New Patient")
        //: Patients directory empty state
        description: qsTr("Add your first patient to start building your practice.")
    }
    ListView {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        topMargin: 8
        bottomMargin: 16
        visible: root.directory.count > 0
        clip: true
        spacing: 2
        model: root.directory.patients
        headerPositioning: ListView.OverlayHeader
        ScrollBar.vertical: ScrollBar {}
        header: Rectangle {
            z: 2
            width: ListView.view.width
            implicitHeight: headerRow.implicitHeight + 16
            color: Theme.windowBackground
            Row {
                id: headerRow
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: allPatients
                    //: Patients directory section header
                    text: qsTr("All patients")
                    color: Theme.secondaryText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 0.5
                }
                Item { width: headerRow.width - allPatients.implicitWidth - count.implicitWidth; height: 1 }
                Text {
                    id: count
                    //: Patients directory count
                    text: qsTr("%n patients", "", root.directory.count)
                    color: Theme.secondaryText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 0.5
                }
            }
        }
        delegate: PatientListRow {
            required property string patientId
            width: ListView.view.width
            onClicked: root.openPatient(patientId)
        }
    }

    ErrorAlert {
        message: root.directory.errorMessage
        onDismissed: root.directory.clearError()
    }
}
