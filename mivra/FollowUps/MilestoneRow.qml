import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// One milestone of the custom timeline form: the spine (offset label, dot, line) and a card with
// the offset, its unit, the date it falls on, the remove button, the title and the description.
RowLayout {
    id: root

    required property MilestoneListModel milestones
    required property int index
    required property string offsetText
    required property string unitLabel
    required property string spineLabel
    required property string dateText
    required property string title
    required property string description

    signal removeRequested()

    spacing: 11

    ColumnLayout {
        Layout.preferredWidth: 50
        Layout.fillHeight: true
        Layout.topMargin: 3
        spacing: 5
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 50
            text: root.spineLabel
            font.pixelSize: 9
            font.bold: true
            font.letterSpacing: 0.2
            color: Theme.secondaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 19
            implicitHeight: 19
            radius: 9.5
            color: "transparent"
            border.width: 4
            border.color: Qt.alpha(Theme.accent, 0.15)
            Rectangle { anchors.centerIn: parent; width: 11; height: 11; radius: 5.5; color: Theme.accent }
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            implicitWidth: 2
            color: Theme.separator
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 26
        radius: 14
        color: Qt.alpha(Theme.controlBackground, 0.5)
        border.width: 1
        border.color: Theme.separator

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 13
            spacing: 7

            RowLayout {
                spacing: 7
                Text {
                    //: Milestone offset prefix ("at" as in "at 7 days")
                    text: qsTr("At")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.secondaryText
                }
                SurfaceField {
                    id: offset
                    objectName: "milestoneOffset"
                    implicitWidth: 44
                    radius: 9
                    topPadding: 7
                    bottomPadding: 7
                    leftPadding: 4
                    rightPadding: 4
                    horizontalAlignment: TextInput.AlignHCenter
                    font.weight: Font.DemiBold
                    placeholderText: "0"
                    //: Milestone offset field, read by screen readers
                    Accessible.name: qsTr("Milestone offset")
                    text: root.offsetText
                    onTextEdited: {
                        if (offset.text.length > 0)
                            root.milestones.setOffsetText(root.index, offset.text)
                    }
                    onEditingFinished: offset.text = root.offsetText
                }
                ChipButton {
                    text: root.unitLabel
                    radius: 9
                    textSize: 13
                    leftPadding: 11
                    rightPadding: 11
                    topPadding: 7
                    bottomPadding: 7
                    onClicked: root.milestones.cycleUnit(root.index)
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                Text {
                    text: "→ " + root.dateText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.accent
                    wrapMode: Text.NoWrap
                }
                PlainButton {
                    symbol: "xmark"
                    color: Theme.secondaryText
                    textSize: 11
                    //: Remove a milestone, read by screen readers
                    Accessible.name: qsTr("Remove milestone")
                    onClicked: root.removeRequested()
                }
            }
            SurfaceField {
                Layout.fillWidth: true
                radius: 10
                padding: 9
                font.pixelSize: 14
                font.weight: Font.DemiBold
                //: Milestone title field placeholder
                placeholderText: qsTr("Milestone title")
                text: root.title
                onTextEdited: root.milestones.setTitle(root.index, text)
            }
            SurfaceField {
                Layout.fillWidth: true
                radius: 10
                padding: 9
                filled: false
                font.pixelSize: 12
                color: Theme.secondaryText
                //: Milestone description field placeholder
                placeholderText: qsTr("Description — what to check at this visit (optional)")
                text: root.description
                onTextEdited: root.milestones.setDescription(root.index, text)
            }
        }
    }
}
