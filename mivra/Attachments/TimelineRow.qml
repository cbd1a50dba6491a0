import QtQuick
import QtQuick.Layouts
import Mivra.UI
import Mivra.Attachments

// One open follow-up: the symbol of its kind on a tinted tile, its title, a reminder's category
// pill, a countdown badge (orange once overdue) or progress label, and under them a progress bar
// or the reminder's date. Displays only: the list that places it handles taps.
RowLayout {
    id: root

    required property string symbol
    required property string title
    required property string categoryPill
    required property string trailing
    required property string trailingText
    required property bool overdue
    required property string secondLine
    required property real fraction
    required property string targetDate

    spacing: 10

    Rectangle {
        Layout.preferredWidth: 30
        Layout.preferredHeight: 30
        Layout.alignment: Qt.AlignVCenter
        radius: 9
        color: Qt.alpha(Theme.accent, 0.09)
        Symbol {
            anchors.centerIn: parent
            name: root.symbol
            size: 15
            color: Theme.accent
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                // Capped at the title's width rounded up: the layout rounds a fractional cap
                // down, which cut a title that fits.
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                text: root.title
                font.pixelSize: 13
                font.bold: true
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                visible: root.categoryPill.length > 0
                implicitWidth: pill.implicitWidth + 12
                implicitHeight: pill.implicitHeight + 4
                radius: 5
                color: Qt.alpha(Theme.secondaryText, 0.12)
                Text {
                    id: pill
                    anchors.centerIn: parent
                    text: root.categoryPill
                    font.pixelSize: 9
                    font.bold: true
                    font.letterSpacing: 0.3
                    color: Theme.secondaryText
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                visible: root.trailing === "badge"
                readonly property color tone: root.overdue ? Theme.warning : Theme.accent
                implicitWidth: badge.implicitWidth + 14
                implicitHeight: badge.implicitHeight + 4
                radius: 6
                color: Qt.alpha(tone, 0.09)
                Text {
                    id: badge
                    anchors.centerIn: parent
                    text: root.trailingText
                    font.pixelSize: 10
                    font.bold: true
                    color: parent.tone
                }
            }
            Text {
                visible: root.trailing === "label"
                text: root.trailingText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.accent
                elide: Text.ElideRight
                Layout.maximumWidth: 140
            }
        }
        ProgressBar {
            visible: root.secondLine === "bar"
            Layout.fillWidth: true
            fraction: root.fraction
        }
        Text {
            visible: root.secondLine === "date"
            text: root.targetDate
            font.pixelSize: 12
            color: Theme.secondaryText
        }
    }
}
