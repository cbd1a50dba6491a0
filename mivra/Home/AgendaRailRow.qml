import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One follow-up in the home screen's agenda rail: the circle that completes it, then the patient
// and progress beside what is due, when, and when the patient was last seen.
Item {
    id: root

    required property string patientName
    required property string progressLabel
    required property string dueText
    required property string dueTone
    required property string scheduleDateText
    required property string recencyText
    required property string deactivateLabel
    required property string accessibilitySummary
    signal select()
    signal deactivate()

    implicitHeight: Math.max(44, main.implicitHeight)

    function toneColor(tone: string): color {
        switch (tone) {
        case "red": return Theme.red
        case "orange": return Theme.orange
        case "primary": return Theme.primaryText
        }
        return Theme.secondaryText
    }

    HoverHighlight {
        anchors.fill: parent
        radius: DesignSystem.cornerRadius.md
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        AbstractButton {
            Layout.preferredWidth: 36
            Layout.fillHeight: true
            Layout.minimumHeight: 44
            // Says whose follow-up it ends, and which: the action's title alone ("End Tracking")
            // does not tell the rows apart, nor that it ends the whole follow-up.
            Accessible.name: root.deactivateLabel + ", " + root.patientName
            Accessible.description: root.progressLabel
            contentItem: Item {
                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 14
                    name: "circle"
                    color: Theme.secondaryText
                    size: 15
                }
            }
            onClicked: root.deactivate()
        }
        AbstractButton {
            id: main
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.name: root.accessibilitySummary
            implicitHeight: Math.max(44, labels.implicitHeight + 8)
            contentItem: RowLayout {
                id: labels
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.leftMargin: 2
                    Layout.topMargin: 4
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: root.patientName
                        color: Theme.primaryText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.progressLabel
                        color: Theme.secondaryText
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.minimumWidth: 76
                    Layout.preferredWidth: 96
                    Layout.maximumWidth: 112
                    Layout.rightMargin: 8
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        text: root.dueText
                        color: root.toneColor(root.dueTone)
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        text: root.scheduleDateText
                        color: Theme.secondaryText
                        font.pixelSize: 11
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        text: root.recencyText
                        color: Theme.tertiaryText
                        font.pixelSize: 11
                    }
                }
            }
            onClicked: root.select()
        }
    }
}
