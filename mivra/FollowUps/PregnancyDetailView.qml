import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// A saved pregnancy: due date, gestational age today, trimester, the dating data and the six
// automatic milestones with their state.
ColumnLayout {
    id: root

    required property TimelineDetailModel detail

    spacing: 16

    RowLayout {
        Layout.fillWidth: true
        spacing: 9
        //: Estimated due date stat label
        StatTile { label: qsTr("EDD"); value: root.detail.dueDateText }
        //: Gestational age stat label
        StatTile { label: qsTr("Gestational age"); value: root.detail.gestationalAgeText }
        //: Trimester stat label
        StatTile { label: qsTr("Trimester"); value: root.detail.trimesterText }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        //: Saved pregnancy dating information section
        Caption { text: qsTr("Pregnancy dating") }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight + 24
            radius: 10
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
            ColumnLayout {
                id: rows
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                Repeater {
                    model: root.detail.datingRows
                    delegate: RowLayout {
                        required property var modelData
                        spacing: 6
                        Text { text: modelData.label; font.pixelSize: 13; color: Theme.secondaryText }
                        TextEdit {
                            text: modelData.value
                            readOnly: true
                            selectByMouse: true
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.primaryText
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        //: Pregnancy milestones section label
        Caption { text: qsTr("Automatic milestones") }
        Repeater {
            model: root.detail.pregnancyMilestones
            // Each milestone is a stop of the Tab chain, read with its state, so that the keyboard
            // (and a screen reader) reaches every one and the sheet scrolls it into sight. An item
            // delegate keeps the list item role (a plain control's is reset by Qt Quick 6.4).
            delegate: ItemDelegate {
                id: milestoneCard
                required property var modelData
                readonly property string stateText: modelData.status === "passed"
                    //: Pregnancy milestone state, read by screen readers: its time has passed
                    ? qsTr("Passed")
                    : modelData.status === "current"
                    //: Pregnancy milestone state, read by screen readers: the pregnancy is at it now
                    ? qsTr("Current")
                    //: Pregnancy milestone state, read by screen readers: still to come
                    : qsTr("Upcoming")
                Layout.fillWidth: true
                focusPolicy: Qt.TabFocus
                leftPadding: 11
                rightPadding: 11
                topPadding: 11
                bottomPadding: 11
                hoverEnabled: false
                text: [modelData.title, milestoneCard.stateText, modelData.weeks, modelData.detail]
                      .filter(part => part && part.length > 0).join(", ")
                Accessible.role: Accessible.ListItem
                Accessible.name: milestoneCard.text
                background: Rectangle {
                    radius: 11
                    color: Theme.controlBackground
                    border.width: 1
                    border.color: Theme.separator
                }
                contentItem: RowLayout {
                    spacing: 10
                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        name: milestoneCard.modelData.status === "passed" ? "checkmark.circle.fill"
                            : milestoneCard.modelData.status === "current" ? "circle.fill" : "circle"
                        size: 14
                        color: milestoneCard.modelData.status === "upcoming" ? Qt.alpha(Theme.secondaryText, 0.35) : Theme.accent
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { text: milestoneCard.modelData.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.primaryText }
                        Text { Layout.fillWidth: true; text: milestoneCard.modelData.detail; font.pixelSize: 12; color: Theme.secondaryText; wrapMode: Text.WordWrap }
                        Text { text: milestoneCard.modelData.weeks; font.pixelSize: 11; color: Theme.accent }
                    }
                }
            }
        }
    }
}
