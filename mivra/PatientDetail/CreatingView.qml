import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// The start of a new visit: a patient name with suggestions (pick one, or create the typed name),
// the visit's date and time, and its first notes.
Item {
    id: root

    required property EditorViewModel editor

    // A new visit starts with its patient's name: the keyboard goes there first.
    Component.onCompleted: nameField.focusText()

    // In a window too low for the form and the notes' least height, the whole form scrolls: a
    // layout given less than its least height would push its first rows up under the toolbar.
    Flickable {
        id: scroller
        objectName: "creatingScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: form.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            width: scroller.width
            height: Math.max(scroller.height, form.implicitHeight)
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        //: New visit button label
                        text: qsTr("New Visit")
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }
                    Item { Layout.fillWidth: true }
                    AbstractButton {
                        implicitWidth: 22
                        implicitHeight: 22
                        //: Cancel button accessibility label
                        Accessible.name: qsTr("Cancel creating patient")
                        contentItem: Symbol { name: "xmark.circle.fill"; size: 18; color: Theme.secondaryText }
                        onClicked: root.editor.clear()
                    }
                }

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    //: Subtitle above the patient search box when creating a visit
                    text: qsTr("Search for a patient, or type a new name to create one.")
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }

                // Notes kept from a New Visit that ended before its patient was chosen are back.
                Label {
                    objectName: "newVisitDraftNotice"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    wrapMode: Text.WordWrap
                    text: root.editor.newVisitDraftNotice
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }

                AutocompleteField {
                    id: nameField
                    objectName: "patientNameField"
                    Layout.fillWidth: true
                    text: root.editor.newPatientName
                    suggestions: root.editor.newPatientSuggestions
                    //: Patient name input placeholder
                    placeholder: qsTr("Type patient name…")
                    maximumLength: root.editor.maxNameLength
                    font.pixelSize: 28
                    font.weight: Font.DemiBold
                    //: Patient name field accessibility label
                    Accessible.name: qsTr("Patient name")
                    onTextChanged: {
                        if (text !== root.editor.newPatientName) {
                            root.editor.newPatientName = text
                            root.editor.searchPatients(text)
                        }
                    }
                    onPatientSelected: (patient) => root.editor.confirmNewVisit(patient ? patient.id : "")
                    onCommitted: root.editor.confirmNewVisit("")
                }

                RowLayout {
                    Layout.fillWidth: true
                    EditableDate {
                        date: root.editor.newVisitDate
                        showsTime: true
                        //: Screen reader: which date the new visit's date button shows
                        what: qsTr("Visit date")
                        font.pixelSize: 13
                        onCommitted: (newDate) => root.editor.newVisitDate = newDate
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        //: Keyboard navigation hint
                        text: qsTr("Use ↑↓ to select, Enter to confirm")
                        font.pixelSize: 11
                        color: Theme.secondaryText
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.separator
            }

            RichTextEditor {
                id: notes
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 12
                minHeight: 200
                //: Rich text editor placeholder
                placeholder: qsTr("Start typing your notes…")
                //: Visit notes field accessibility label
                Accessible.name: qsTr("Visit notes")
                storedText: root.editor.newVisitNotes
                onEdited: root.editor.newVisitNotes = storedText
            }
        }
    }
}
