import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// The profile section "Profile": the doctor's title, names, specialty and identity number, and
// the practice's name and tax number. Edits are saved half a second after the last keystroke.
ColumnLayout {
    id: root

    required property ProfileFormModel form

    // "Configure…": the host opens the wizard and reloads the form when it closes.
    signal configureRequested()

    spacing: 16
    enabled: root.form.isLoaded

    // A positioner, not a layout: its height follows the help's wrapped lines as they are drawn,
    // where a nested layout kept the heights of a first pass (on the first showing the button sat
    // low and the section's last field ran under the next section's title).
    Row {
        id: helpRow
        Layout.fillWidth: true
        spacing: 12
        Label {
            width: helpRow.width - configure.width - helpRow.spacing
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: Theme.secondaryText
            //: Provider profile help
            text: qsTr("Used to pre-fill claims and documents. Synced across your devices.")
        }
        ProfileButton {
            id: configure
            objectName: "configureButton"
            anchors.verticalCenter: parent.verticalCenter
            //: Launch the onboarding flow
            text: qsTr("Configure…")
            onClicked: root.configureRequested()
        }
    }

    ColumnLayout {
        spacing: 10
        Label {
            font.pixelSize: 13
            font.bold: true
            color: Theme.primaryText
            //: Settings section: doctor identity
            text: qsTr("Doctor")
        }
        RowLayout {
            spacing: 14
            Label {
                Layout.preferredWidth: 128
                horizontalAlignment: Text.AlignRight
                color: Theme.secondaryText
                font.pixelSize: 13
                //: Honorific field label
                text: qsTr("Title")
            }
            Row {
                Accessible.role: Accessible.Grouping
                //: Honorific field label
                Accessible.name: qsTr("Title")
                Repeater {
                    model: ["Dr.", "Dra."]
                    // A radio button of its own role (a control sets its own role over
                    // Accessible.role: a checkable plain button is said as a check box).
                    T.RadioButton {
                        id: titleButton
                        required property string modelData
                        readonly property bool selected: root.form.honorific === modelData
                        implicitWidth: 56
                        implicitHeight: 28
                        // Checked as the button itself, so that a screen reader says which is chosen;
                        // not exclusive by itself: the checked state follows the model's choice.
                        autoExclusive: false
                        checked: titleButton.selected
                        Accessible.name: modelData
                        onClicked: {
                            root.form.honorific = modelData
                            titleButton.checked = Qt.binding(() => titleButton.selected)
                        }
                        background: Rectangle {
                            radius: 6
                            color: titleButton.selected ? Theme.accent : Theme.controlBackground
                            border.color: Theme.separator
                        }
                        contentItem: Text {
                            text: titleButton.modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 13
                            color: titleButton.selected ? Theme.onAccent : Theme.primaryText
                        }
                    }
                }
            }
        }
        ProfileField {
            //: Field
            label: qsTr("First name")
            value: root.form.firstName
            onEdited: text => root.form.firstName = text
        }
        ProfileField {
            //: Field
            label: qsTr("Last name")
            value: root.form.lastName
            onEdited: text => root.form.lastName = text
        }
        ProfileField {
            //: Field
            label: qsTr("Specialty")
            value: root.form.specialty
            onEdited: text => root.form.specialty = text
        }
        ProfileField {
            //: Field
            label: qsTr("ID number")
            value: root.form.identificationNumber
            onEdited: text => root.form.identificationNumber = text
        }
    }

    ColumnLayout {
        spacing: 10
        Label {
            font.pixelSize: 13
            font.bold: true
            color: Theme.primaryText
            //: Settings section: practice identity
            text: qsTr("Practice (PSS)")
        }
        ProfileField {
            //: Field
            label: qsTr("Name / PSS")
            value: root.form.healthProviderName
            onEdited: text => root.form.healthProviderName = text
        }
        ProfileField {
            //: Field
            label: qsTr("RNC")
            value: root.form.taxRegistryId
            onEdited: text => root.form.taxRegistryId = text
        }
    }
}
