import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.Shell

// The sidebar: the four destinations, the patient search, the recent patients or the search
// results, and the update pill.
Pane {
    id: root

    required property SidebarViewModel viewModel
    required property string mode
    required property var updater

    signal destinationChosen(string mode)
    signal patientChosen(string patientId)

    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            spacing: 2

            Repeater {
                model: [
                    //: Sidebar destination: Visit Home
                    { mode: "home", label: qsTr("Home") },
                    //: Sidebar destination: patient directory
                    { mode: "patients", label: qsTr("Patients") },
                    //: Sidebar destination: insurance section
                    { mode: "insurance", label: qsTr("Insurance") },
                    //: Sidebar destination: settings
                    { mode: "settings", label: qsTr("Settings") }
                ]
                delegate: SidebarDestinationRow {
                    required property var modelData
                    Layout.fillWidth: true
                    label: modelData.label
                    isActive: root.mode === modelData.mode
                    onClicked: root.destinationChosen(modelData.mode)
                }
            }
        }

        MenuSeparator {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
        }

        TextField {
            id: search
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            font.pixelSize: 13
            placeholderText: qsTr("Search patients")
            Accessible.name: placeholderText
            text: root.viewModel.searchQuery
            onTextEdited: root.viewModel.searchQuery = text
            rightPadding: clear.visible ? clear.width + 8 : 8

            ToolButton {
                id: clear
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text.length > 0
                text: "✕"
                //: Accessibility label of the button that empties the sidebar search
                Accessible.name: qsTr("Clear search")
                onClicked: root.viewModel.searchQuery = ""
            }
        }

        BusyIndicator {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.viewModel.showsSpinner
            running: visible
        }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: !root.viewModel.showsSpinner
            clip: true
            spacing: 2
            model: root.viewModel.patients
            ScrollBar.vertical: ScrollBar {}

            header: Label {
                width: ListView.view.width
                leftPadding: 4
                topPadding: 4
                bottomPadding: 4
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 0.5
                opacity: 0.7
                text: root.viewModel.isSearching
                      //: Sidebar header above patient search matches
                      ? qsTr("Results")
                      //: Sidebar header above the most recently seen patients
                      : qsTr("Recent Patients")
            }

            footer: Label {
                width: ListView.view.width
                visible: text.length > 0
                leftPadding: 4
                topPadding: 8
                font.pixelSize: 11
                opacity: 0.7
                wrapMode: Text.WordWrap
                text: root.viewModel.emptyText
            }

            delegate: PatientListRow {
                required property string patientId
                width: ListView.view.width
                onClicked: {
                    root.viewModel.selectedPatientId = patientId
                    root.patientChosen(patientId)
                }
            }
        }

        UpdateReadyPill {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.topMargin: 0
            updater: root.updater
        }
    }

    ErrorDialog {
        parent: Overlay.overlay
        message: root.viewModel.errorMessage
        onDismissed: root.viewModel.clearError()
    }
}
