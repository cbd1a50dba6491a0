import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One follow-up on the agenda screen: the completing circle, then the patient with progress,
// source and next milestone, and on the right what is due, when, and the last visit.
Rectangle {
    id: root

    required property string patientName
    required property string progressLabel
    required property string sourceLabel
    required property string milestone
    required property string dueText
    required property string dueTone
    required property string scheduleDateText
    required property string recencyText
    required property string deactivateLabel
    required property string accessibilitySummary
    signal select()
    signal deactivate()

    implicitHeight: row.implicitHeight
    radius: 12
    color: Theme.controlBackground

    function toneColor(tone: string): color {
        switch (tone) {
        case "red": return Theme.red
        case "orange": return Theme.orange
        case "primary": return Theme.primaryText
        }
        return Theme.secondaryText
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        AbstractButton {
            Layout.leftMargin: 8
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            Accessible.name: root.deactivateLabel
            contentItem: Symbol {
                name: "circle"
                color: Theme.secondaryText
                size: 16
            }
            onClicked: root.deactivate()
        }
        AbstractButton {
            Layout.fillWidth: true
            Accessible.name: root.accessibilitySummary
            implicitHeight: labels.implicitHeight + 16
            contentItem: Item {
                RowLayout {
                    id: labels
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Text {
                            text: root.patientName
                            color: Theme.primaryText
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Text {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: root.progressLabel
                            color: Theme.secondaryText
                            font.pixelSize: 11
                        }
                        Text {
                            visible: text.length > 0
                            text: root.sourceLabel
                            color: Theme.tertiaryText
                            font.pixelSize: 11
                        }
                        Text {
                            visible: text.length > 0
                            text: root.milestone
                            color: Theme.tertiaryText
                            font.pixelSize: 11
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: root.dueText
                            color: root.toneColor(root.dueTone)
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: root.scheduleDateText
                            color: Theme.secondaryText
                            font.pixelSize: 11
                        }
                        Text {
                            Layout.alignment: Qt.AlignRight
                            text: root.recencyText
                            color: Theme.tertiaryText
                            font.pixelSize: 11
                        }
                    }
                }
            }
            onClicked: root.select()
        }
    }
}
