import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The pregnancy tab of the new follow-up sheet: the dating method, its fields, and a live preview
// of the pregnancy they give (due date, gestational age, trimester, the next milestones).
ColumnLayout {
    id: root

    required property PregnancyFormModel form

    spacing: 16

    ColumnLayout {
        spacing: 8
        //: Dating method section label
        Caption { text: qsTr("Dating method") }
        Flow {
            Layout.fillWidth: true
            spacing: 7
            Repeater {
                model: root.form.methods
                delegate: ChipButton {
                    required property var modelData
                    text: modelData.label
                    selected: root.form.method === modelData.value
                    radius: 10
                    textSize: 13
                    leftPadding: 13
                    rightPadding: 13
                    topPadding: 8
                    bottomPadding: 8
                    onClicked: root.form.selectMethod(modelData.value)
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.form.hint
            font.pixelSize: 12
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
    }

    ColumnLayout {
        spacing: 11
        //: Dating method fields section label
        Caption { text: qsTr("Method data") }
        Repeater {
            model: root.form.fields
            delegate: DatingFieldRow {
                required property var modelData
                Layout.fillWidth: true
                form: root.form
                field: modelData
            }
        }
    }

    Rectangle {
        visible: !root.form.hasPreview
        Layout.fillWidth: true
        implicitHeight: placeholder.implicitHeight + 28
        radius: 14
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
        Text {
            id: placeholder
            anchors.centerIn: parent
            width: parent.width - 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            //: Placeholder when pregnancy preview fields are incomplete
            text: qsTr("Complete the fields to see the preview.")
            font.pixelSize: 13
            color: Theme.secondaryText
        }
    }

    Rectangle {
        visible: root.form.hasPreview
        Layout.fillWidth: true
        implicitHeight: preview.implicitHeight + 28
        radius: 14
        color: Qt.alpha(Theme.accent, 0.09)
        border.width: 1
        border.color: Qt.alpha(Theme.accent, 0.26)
        ColumnLayout {
            id: preview
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            Text {
                //: Pregnancy preview card title
                text: qsTr("Preview")
                font.pixelSize: 11
                font.bold: true
                font.letterSpacing: 0.4
                font.capitalization: Font.AllUppercase
                color: Theme.accent
            }
            RowLayout {
                spacing: 9
                //: Estimated due date stat label
                StatTile { large: true; label: qsTr("EDD"); value: root.form.dueDateText }
                //: Gestational age stat label
                StatTile { large: true; label: qsTr("Gestational age"); value: root.form.gestationalAgeText }
                //: Trimester stat label
                StatTile { large: true; label: qsTr("Trimester"); value: root.form.trimesterText }
            }
            Text {
                visible: root.form.upcomingMilestones.length > 0
                //: Upcoming milestones label
                text: qsTr("Automatic milestones")
                font.pixelSize: 11
                color: Theme.tertiaryText
            }
            Flow {
                visible: root.form.upcomingMilestones.length > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.form.upcomingMilestones
                    // A stop of the Tab chain, so that the keyboard (and a screen reader) reaches
                    // each milestone and the sheet scrolls it into sight. An item delegate, whose
                    // own role is a list item: Qt Quick 6.4 puts a plain control's role back to
                    // its default when the accessibility bridge starts, whatever the item set.
                    delegate: ItemDelegate {
                        id: chip
                        required property string modelData
                        focusPolicy: Qt.TabFocus
                        hoverEnabled: false
                        text: chip.modelData
                        leftPadding: 9
                        rightPadding: 9
                        topPadding: 4
                        bottomPadding: 4
                        Accessible.role: Accessible.ListItem
                        Accessible.name: chip.modelData
                        background: Rectangle {
                            radius: 7
                            color: Theme.controlBackground
                            border.width: 1
                            border.color: Theme.separator
                        }
                        contentItem: Text {
                            text: chip.text
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Theme.primaryText
                        }
                    }
                }
            }
        }
    }
}
