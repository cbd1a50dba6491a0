import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// The top of the patient record: avatar, name and chips, the rename and delete menu, and the
// actions that start a visit or a follow-up.
Item {
    id: root

    required property PatientDetailScreens screens
    readonly property PatientRecordModel record: root.screens.record

    objectName: "patientHeader"
    implicitHeight: layout.implicitHeight + 22 + 18

    component Chip: Rectangle {
        id: chip
        required property string label
        property bool accent: false
        objectName: "patientChip"
        visible: chip.label.length > 0
        implicitWidth: chipText.implicitWidth + 18
        implicitHeight: chipText.implicitHeight + 6
        radius: 6
        color: chip.accent ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.09) : Theme.controlBackground
        border.width: chip.accent ? 0 : 1
        border.color: Theme.separator
        // Read as the text it shows (age, identity, insurer).
        Accessible.role: Accessible.StaticText
        Accessible.name: chip.label
        Text {
            id: chipText
            anchors.centerIn: parent
            text: chip.label
            font.pixelSize: 12
            font.weight: chip.accent ? Font.DemiBold : Font.Normal
            color: chip.accent ? Theme.accent : Theme.secondaryText
        }
    }

    ColumnLayout {
        id: layout
        visible: root.record.hasPatient
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 22
        spacing: 16

        // The record was deleted on another computer or in another window: said, and no action
        // writes onto it.
        RowLayout {
            objectName: "patientDeletedNotice"
            Layout.fillWidth: true
            visible: root.screens.editor.patientDeleted
            spacing: 8
            Symbol {
                name: "exclamationmark.triangle.fill"
                size: 12
                color: Theme.warning
            }
            Text {
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.Wrap
                //: Patient record: the patient was deleted on another computer or in another window
                text: qsTr("This patient was deleted elsewhere. Nothing more is saved to this record; copy what you need.")
                font.pixelSize: 12
                color: Theme.warning
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 18
            Avatar {
                Layout.alignment: Qt.AlignTop
                initials: root.record.initials
                diameter: 58
                letterSize: 21
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 7
                // A long name wraps onto a few lines; one longer still is shown whole on hover.
                Text {
                    id: patientName
                    objectName: "patientName"
                    Layout.fillWidth: true
                    text: root.record.name
                    font.pixelSize: 23
                    font.bold: true
                    color: Theme.primaryText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    HoverHandler { id: nameHover }
                    ToolTip.visible: patientName.truncated && nameHover.hovered
                    ToolTip.text: patientName.text
                    ToolTip.delay: 400
                }
                // One line of chips where they fit, wrapped in a narrow window.
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Chip { label: root.record.ageChip }
                    Chip { label: root.record.identityChip }
                    Chip { label: root.record.insurerChip; accent: true }
                }
            }
            OverflowMenuButton {
                objectName: "patientOverflowMenu"
                enabled: !root.screens.editor.patientDeleted
                Layout.alignment: Qt.AlignTop
                MenuItem {
                    //: Edit patient name button and alert title
                    text: qsTr("Edit Patient Name")
                    onTriggered: {
                        nameField.text = root.record.name
                        renameDialog.open()
                    }
                }
                MenuSeparator {}
                MenuItem {
                    //: Delete patient button label
                    text: qsTr("Delete Patient")
                    onTriggered: deleteDialog.open()
                }
            }
        }

        // The actions on one line where they fit, wrapped in a narrow window.
        Flow {
            Layout.fillWidth: true
            spacing: 8
            enabled: !root.screens.editor.patientDeleted
            GlassPrimaryButton {
                objectName: "newVisitButton"
                //: New visit button label
                text: qsTr("New Visit")
                symbol: "plus"
                //: New visit button help text
                ToolTip.text: qsTr("Create a new visit for this patient")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                onClicked: root.screens.openVisitEditor("")
            }
            SecondaryButton {
                //: New reminder action pill
                text: qsTr("Reminder")
                symbol: "bell"
                onClicked: root.screens.requestPage("newFollowUp:reminder")
            }
            SecondaryButton {
                //: New pregnancy tracking action pill
                text: qsTr("Pregnancy")
                symbol: "waveform.path.ecg"
                onClicked: root.screens.requestPage("newFollowUp:pregnancy")
            }
            SecondaryButton {
                //: New custom tracking action pill
                text: qsTr("Custom")
                symbol: "slider.horizontal.3"
                onClicked: root.screens.requestPage("newFollowUp:custom")
            }
        }
    }

    Dialog {
        id: renameDialog
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // A click beside the dialog keeps the name typed; Escape is its Cancel.
        closePolicy: Popup.CloseOnEscape
        width: 360
        //: Edit patient name button and alert title
        title: qsTr("Edit Patient Name")
        contentItem: TextField {
            id: nameField
            maximumLength: root.record.maxNameLength
            //: Patient name field accessibility label
            placeholderText: qsTr("Patient name")
            Accessible.name: placeholderText
            onAccepted: if (root.record.canRename(text)) renameDialog.accept()
        }
        footer: DialogButtonBox {
            Button {
                //: Cancel button
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                //: Save button
                text: qsTr("Save")
                enabled: root.record.canRename(nameField.text)
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: root.record.rename(nameField.text)
    }

    Dialog {
        id: deleteDialog
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 400
        //: Delete patient alert title
        title: qsTr("Delete Patient?")
        contentItem: Label {
            objectName: "deleteConfirmation"
            wrapMode: Text.WordWrap
            text: root.record.deleteConfirmation
        }
        footer: DialogButtonBox {
            Button {
                //: Cancel button
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                //: Delete button
                text: qsTr("Delete")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    deleteDialog.close()
                    root.screens.editor.deletePatient()
                }
            }
        }
    }

    Connections {
        target: root.screens
        function onClinicalTimelineDidUpdate() { root.screens.editor.loadActiveTimelines() }
    }
}
