import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// One visit of the patient record: its numbered type, date, the first lines of its notes and,
// once known, its claim state. The whole card opens the visit; its "Generate Claim" pill opens the
// visit's claim form.
HoverRaise {
    id: root

    required property string title
    required property string cardDate
    required property string notesPreview
    required property bool hasNotes
    // "loading", "none", "generated" or "unknown".
    required property string claimState
    required property string claimAmount
    // The object name of the card's button, by which the keyboard comes back to it.
    property alias buttonName: card.objectName

    signal opened()
    // The pill: the visit's claim form, over the record.
    signal generateClaimRequested()

    raisedScale: 1.01
    shadowRadius: 10
    cornerRadius: 16
    implicitHeight: card.implicitHeight

    AbstractButton {
        id: card
        width: root.width
        implicitHeight: column.implicitHeight + 30
        // The claim's state is said with the card: its words are drawn inside the button.
        Accessible.name: root.title + ", " + root.cardDate
                         + (generatedLabel.visible ? ", " + generatedLabel.text : "")
                         + (unfinishedLabel.visible ? ", " + unfinishedLabel.text : "")
        onClicked: root.opened()
        // Return opens the visit too, as it opens a patient from the list.
        Keys.onReturnPressed: root.opened()
        Keys.onEnterPressed: root.opened()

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

            // The title and, at the far end, the date; on a card too narrow for both on one line
            // (the record beside its rail in a small window) the date goes below the title, and
            // the title wraps rather than shortening to a few letters.
            Item {
                id: titleLine
                readonly property int spacing: 8
                readonly property bool fitsOneLine: titleWidth.advanceWidth + titleLine.spacing
                                                    + dateText.implicitWidth <= titleLine.width
                Layout.fillWidth: true
                implicitHeight: titleLine.fitsOneLine ? Math.max(titleText.height, dateText.height)
                                                      : titleText.height + 2 + dateText.height
                // The title's width on one line, measured apart from the wrapping text it sizes.
                TextMetrics {
                    id: titleWidth
                    text: titleText.text
                    font: titleText.font
                }
                Text {
                    id: titleText
                    objectName: "visitCardTitle"
                    width: titleLine.fitsOneLine ? titleLine.width - dateText.width - titleLine.spacing : titleLine.width
                    y: titleLine.fitsOneLine ? (titleLine.height - height) / 2 : 0
                    text: root.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    wrapMode: Text.Wrap
                }
                Text {
                    id: dateText
                    x: titleLine.fitsOneLine ? titleLine.width - width : 0
                    y: titleLine.fitsOneLine ? (titleLine.height - height) / 2 : titleText.height + 2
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
            // The claim state; on a card too narrow for the label and its amount on one line the
            // amount goes below, and the label wraps rather than run past the card.
            Flow {
                id: claimLine
                visible: root.claimState !== "loading"
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 8
                // No claim yet: a button of its own that opens the visit's claim form (a click on
                // the rest of the card opens the visit). On a narrow card the pill's words wrap
                // inside it rather than run past the card.
                AbstractButton {
                    id: pill
                    objectName: "generateClaimPill"
                    visible: root.claimState === "none"
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    implicitWidth: pillRow.width + 24
                    implicitHeight: pillRow.height + 14
                    //: Generate insurance claim pill
                    text: qsTr("Generate Claim")
                    Accessible.name: pill.text
                    Accessible.description: root.title + ", " + root.cardDate
                    Keys.onReturnPressed: pill.clicked()
                    Keys.onEnterPressed: pill.clicked()
                    onClicked: root.generateClaimRequested()
                    background: Rectangle {
                        radius: Math.min(height / 2, 15)
                        color: pill.down ? Qt.darker(Theme.accent, 1.15)
                                         : pill.hovered ? Qt.lighter(Theme.accent, 1.08) : Theme.accent
                        border.width: pill.visualFocus ? 2 : 0
                        border.color: Theme.primaryText
                    }
                    contentItem: Item {
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: DesignSystem.spacing.xs + 2
                            Symbol {
                                id: pillSymbol
                                name: "doc.badge.plus"
                                color: "white"
                                weight: "semibold"
                                size: Math.round(DesignSystem.fontSize.body * 1.15)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                width: Math.min(implicitWidth, column.width - 24 - pillSymbol.width - pillRow.spacing)
                                anchors.verticalCenter: parent.verticalCenter
                                text: pill.text
                                color: "white"
                                font.pixelSize: DesignSystem.fontSize.body
                                font.weight: Font.Medium
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                ButtonLabel {
                    id: generatedLabel
                    visible: root.claimState === "generated"
                    maximumWidth: claimLine.width
                    //: Claim already generated for this visit
                    text: qsTr("Claim generated")
                    symbol: "checkmark.circle.fill"
                    color: Theme.accent
                }
                // A form saved before it could be claimed: the desk waits for the doctor to finish it.
                ButtonLabel {
                    id: unfinishedLabel
                    visible: root.claimState === "unfinished"
                    maximumWidth: claimLine.width
                    //: A claim form saved for this visit that cannot be claimed yet (no amount, say)
                    text: qsTr("Unfinished claim form")
                    symbol: "doc.text.magnifyingglass"
                    color: Theme.warning
                }
                // The amount and insurer on one line, measured apart from the text they size (a
                // wrapping text's implicit width follows the width it is given, and fed back into it).
                Text {
                    id: claimAmountOneLine
                    visible: false
                    text: claimAmountText.text
                    font: claimAmountText.font
                }
                // The amount and insurer wrap on a narrow card rather than run past its edge.
                Text {
                    id: claimAmountText
                    visible: (root.claimState === "generated" || root.claimState === "unfinished")
                             && root.claimAmount.length > 0
                    width: Math.max(0, Math.min(Math.ceil(claimAmountOneLine.implicitWidth), claimLine.width))
                    // Wrapped only where narrowed: a width of exactly the words must never break them.
                    wrapMode: Math.ceil(claimAmountOneLine.implicitWidth) > claimLine.width ? Text.Wrap : Text.NoWrap
                    height: Math.max(implicitHeight, DesignSystem.fontSize.body * 1.3)
                    verticalAlignment: Text.AlignVCenter
                    text: root.claimAmount
                    font.pixelSize: 12
                    color: Theme.tertiaryText
                }
                ButtonLabel {
                    visible: root.claimState === "unknown"
                    maximumWidth: claimLine.width
                    //: A visit's claim state could not be read
                    text: qsTr("Claim status unavailable")
                    symbol: "exclamationmark.triangle.fill"
                    color: Theme.warning
                }
            }
        }
    }
}
