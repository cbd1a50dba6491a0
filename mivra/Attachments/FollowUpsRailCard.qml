import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Attachments

// The patient's open follow-ups, one row each with a divider between rows (a tap on a row asks
// for that follow-up), or an empty row, and the History link at the bottom.
Rectangle {
    id: root

    required property PatientRailModel rail
    signal showHistory()

    implicitHeight: column.implicitHeight + 30
    radius: 16
    color: Theme.controlBackground
    border.width: 1
    border.color: Theme.separator

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 15
        spacing: 12

        Text {
            //: Rail card title: active follow-up tracking
            text: qsTr("Follow-ups")
            font.capitalization: Font.AllUppercase
            font.pixelSize: 12
            font.bold: true
            font.letterSpacing: 0.5
            color: Theme.secondaryText
        }
        RowLayout {
            visible: rows.count === 0
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                radius: 9
                color: Theme.windowBackground
                Symbol {
                    anchors.centerIn: parent
                    name: "chart.line.uptrend.xyaxis"
                    size: 15
                    color: Theme.secondaryText
                }
            }
            Text {
                Layout.fillWidth: true
                //: Empty follow-ups rail card
                text: qsTr("No active follow-ups.")
                font.pixelSize: 13
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
        ColumnLayout {
            visible: rows.count > 0
            Layout.fillWidth: true
            spacing: 11
            Repeater {
                id: rows
                model: root.rail
                delegate: ColumnLayout {
                    id: entry
                    required property int index
                    required property string symbol
                    required property string title
                    required property string categoryPill
                    required property string trailing
                    required property string trailingText
                    required property bool overdue
                    required property string secondLine
                    required property real fraction
                    required property string targetDate
                    Layout.fillWidth: true
                    spacing: 11
                    Rectangle {
                        visible: entry.index > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Theme.separator
                    }
                    AbstractButton {
                        objectName: "followUpRow"
                        Layout.fillWidth: true
                        Accessible.name: entry.title + " " + entry.trailingText
                        activeFocusOnTab: true
                        onClicked: root.rail.select(entry.index)
                        Keys.onReturnPressed: root.rail.select(entry.index)
                        background: Rectangle {
                            color: "transparent"
                            radius: 6
                            border.width: parent.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        contentItem: TimelineRow {
                            symbol: entry.symbol
                            title: entry.title
                            categoryPill: entry.categoryPill
                            trailing: entry.trailing
                            trailingText: entry.trailingText
                            overdue: entry.overdue
                            secondLine: entry.secondLine
                            fraction: entry.fraction
                            targetDate: entry.targetDate
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.separator
        }
        AbstractButton {
            id: historyLink
            objectName: "historyLink"
            Layout.fillWidth: true
            //: History link in rail card
            text: qsTr("History")
            Accessible.name: text
            activeFocusOnTab: true
            onClicked: root.showHistory()
            Keys.onReturnPressed: root.showHistory()
            contentItem: RowLayout {
                Text {
                    Layout.fillWidth: true
                    text: historyLink.text
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
                Symbol {
                    name: "chevron.right"
                    size: 12
                    color: Theme.secondaryText
                }
            }
        }
    }
}
