import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// A saved custom timeline: its dates, then its milestones with their dates, or its recurring
// control with every date it generates up to the end.
ColumnLayout {
    id: root

    required property TimelineDetailModel detail

    spacing: 16

    RowLayout {
        Layout.fillWidth: true
        spacing: 9
        //: Start date stat label
        StatTile { label: qsTr("Start"); value: root.detail.startText }
        //: End date stat label
        StatTile { label: qsTr("End"); value: root.detail.endText }
    }

    Text {
        visible: root.detail.customMode === ""
        Layout.fillWidth: true
        //: No custom-mode data placeholder
        text: qsTr("No additional information for this tracking.")
        font.pixelSize: 13
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }

    ColumnLayout {
        visible: root.detail.customMode === "milestones"
        Layout.fillWidth: true
        spacing: 10
        //: Milestones section label
        Caption { text: qsTr("Milestones") }
        Repeater {
            model: root.detail.customMilestones
            delegate: Rectangle {
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 22
                radius: 11
                color: Theme.controlBackground
                border.width: 1
                border.color: Theme.separator
                RowLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 11
                    spacing: 10
                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        name: modelData.reached ? "checkmark.circle.fill" : "circle"
                        size: 14
                        color: modelData.reached ? Theme.accent : Qt.alpha(Theme.secondaryText, 0.35)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            Text { Layout.fillWidth: true; text: modelData.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.primaryText; elide: Text.ElideRight }
                            Text { text: modelData.dateText; font.pixelSize: 12; color: Theme.secondaryText }
                        }
                        Text {
                            visible: modelData.detail.length > 0
                            Layout.fillWidth: true
                            text: modelData.detail
                            font.pixelSize: 12
                            color: Theme.secondaryText
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        visible: root.detail.customMode === "recurring"
        Layout.fillWidth: true
        spacing: 10
        //: Recurrence section label
        Caption { text: qsTr("Recurring control") }
        Rectangle {
            visible: root.detail.hasRule
            Layout.fillWidth: true
            implicitHeight: rule.implicitHeight + 22
            radius: 11
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
            ColumnLayout {
                id: rule
                anchors.fill: parent
                anchors.margins: 11
                spacing: 4
                Text { text: root.detail.ruleTitle; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.primaryText }
                Text {
                    visible: root.detail.ruleDetail.length > 0
                    Layout.fillWidth: true
                    text: root.detail.ruleDetail
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                }
                Text { text: root.detail.ruleSummary; font.pixelSize: 12; color: Theme.accent }
            }
        }
        ColumnLayout {
            visible: root.detail.generatedControls.length > 0
            spacing: 8
            //: Generated occurrences label
            Caption { text: qsTr("Generated controls") }
            Repeater {
                model: root.detail.generatedControls
                delegate: Row {
                    required property var modelData
                    spacing: 8
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: modelData.reached ? "checkmark.circle.fill" : "circle"
                        size: 12
                        color: modelData.reached ? Theme.accent : Qt.alpha(Theme.secondaryText, 0.35)
                    }
                    Text { text: modelData.dateText; font.pixelSize: 12; color: Theme.primaryText }
                }
            }
        }
    }
}
