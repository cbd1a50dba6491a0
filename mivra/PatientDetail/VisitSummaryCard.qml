import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// One visit of the patient record: its numbered type, date, the first lines of its notes and,
// once known, its claim state. The whole card opens the visit.
HoverRaise {
    id: root

    required property string title
    required property string cardDate
    required property string notesPreview
    required property bool hasNotes
    // "loading", "none", "generated" or "unknown".
    required property string claimState
    required property string claimAmount

    signal opened()

    raisedScale: 1.01
    shadowRadius: 10
    cornerRadius: 16
    implicitHeight: card.implicitHeight

    AbstractButton {
        id: card
        width: root.width
        implicitHeight: column.implicitHeight + 30
        Accessible.name: root.title + ", " + root.cardDate
        onClicked: root.opened()

        background: Rectangle {
            radius: 16
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
        }

        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors.margins: 17
            anchors.topMargin: 15
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: root.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    elide: Text.ElideRight
                }
                Text {
                    text: root.cardDate
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
            }
            Text {
                Layout.fillWidth: true
                //: No notes placeholder
                text: root.hasNotes ? root.notesPreview : qsTr("No notes")
                font.pixelSize: 13
                font.italic: !root.hasNotes
                color: Theme.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Row {
                visible: root.claimState !== "loading"
                Layout.topMargin: 4
                spacing: 8
                // No claim yet: the invitation; the claim is generated from the visit editor.
                Rectangle {
                    visible: root.claimState === "none"
                    width: pillLabel.implicitWidth + 24
                    height: pillLabel.implicitHeight + 14
                    radius: height / 2
                    color: Theme.accent
                    ButtonLabel {
                        id: pillLabel
                        anchors.centerIn: parent
                        //: Generate insurance claim pill
                        text: qsTr("Generate Claim")
                        symbol: "doc.badge.plus"
                        color: "white"
                    }
                }
                ButtonLabel {
                    visible: root.claimState === "generated"
                    //: Claim already generated for this visit
                    text: qsTr("Claim generated")
                    symbol: "checkmark.circle.fill"
                    color: Theme.accent
                }
                Text {
                    visible: root.claimState === "generated" && root.claimAmount.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.claimAmount
                    font.pixelSize: 12
                    color: Theme.tertiaryText
                }
                ButtonLabel {
                    visible: root.claimState === "unknown"
                    //: A visit's claim state could not be read
                    text: qsTr("Claim status unavailable")
                    symbol: "exclamationmark.triangle.fill"
                    color: Theme.warning
                }
            }
        }
    }
}
