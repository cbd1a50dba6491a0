import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Insurance

// One settlement ledger: a row per insurer and month with the amounts claimed and paid and the
// next action. Every click on a row opens its report, the selected row's too; a row the desk
// selects by code is only highlighted.
Rectangle {
    id: root

    required property LedgerRowListModel rows
    required property SettlementDeskPresenter desk

    readonly property int rowHeight: 44
    readonly property int headerHeight: 30

    implicitHeight: root.rows.count * root.rowHeight + root.headerHeight
    radius: 8
    color: Theme.textBackground
    border.width: 1
    border.color: Theme.separator
    clip: true

    // Column widths as parts of the table's width: insurer, claimed, paid, next. No column gets
    // less than its widest text (the insurer's name elides below a floor); where the columns need
    // more than the table has, the insurer's column gives way first, then the table scrolls
    // sideways as a platform table does.
    readonly property var columnParts: [0.4, 0.2, 0.2, 0.2]
    readonly property int insurerFloor: 96
    readonly property int cellGap: 12
    // The widest text each column has shown, header included.
    property var naturalWidths: [0, 0, 0, 0]
    readonly property var columnWidths: {
        const available = root.width - 24
        const widths = root.columnParts.map((part, column) => Math.max(part * available, root.minimumWidth(column)))
        const over = widths.reduce((sum, width) => sum + width, 0) - available
        if (over > 0)
            widths[0] = Math.max(root.minimumWidth(0), widths[0] - over)
        return widths
    }
    readonly property real rowsWidth: root.columnWidths.reduce((sum, width) => sum + width, 0) + 22

    function minimumWidth(column: int): real {
        return column === 0 ? root.insurerFloor : root.naturalWidths[column] + root.cellGap
    }
    function columnWidth(column: int): real {
        return root.columnWidths[column]
    }
    function noteWidth(column: int, width: real) {
        if (width <= root.naturalWidths[column])
            return
        const widths = root.naturalWidths.slice()
        widths[column] = Math.ceil(width)
        root.naturalWidths = widths
    }

    Flickable {
        id: sideways
        objectName: "ledgerScroll"
        anchors.fill: parent
        anchors.margins: 1
        contentWidth: Math.max(width, root.rowsWidth)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            width: sideways.contentWidth

            Row {
                x: 11
                height: root.headerHeight
                Repeater {
                    model: [
                        //: Ledger column
                        qsTr("Insurer / period"),
                        //: Ledger column
                        qsTr("Claimed"),
                        //: Ledger column
                        qsTr("Paid"),
                        //: Ledger column
                        qsTr("Next")
                    ]
                    delegate: Text {
                        required property string modelData
                        required property int index
                        width: root.columnWidth(index)
                        height: root.headerHeight
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        elide: Text.ElideRight
                        color: Theme.secondaryText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        onImplicitWidthChanged: if (index > 0) root.noteWidth(index, implicitWidth)
                        Component.onCompleted: if (index > 0) root.noteWidth(index, implicitWidth)
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
            }
            Repeater {
                model: root.rows
                delegate: AbstractButton {
                    id: row
                    required property int index
                    required property string rowID
                    required property string insurer
                    required property string claimCountText
                    required property string claimedText
                    required property string paidText
                    required property string nextActionTitle
                    required property string nextActionTone

                    readonly property bool selected: row.rowID === root.desk.selectedLedgerRowID

                    objectName: "ledgerRow_" + row.index
                    width: parent.width
                    height: root.rowHeight - (row.index === 0 ? 1 : 0)
                    hoverEnabled: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Row
                    Accessible.name: [row.insurer, row.claimCountText, row.claimedText, row.paidText,
                                      row.nextActionTitle].join(", ")
                    Accessible.selected: row.selected
                    Keys.onReturnPressed: row.clicked()
                    Keys.onEnterPressed: row.clicked()
                    onClicked: root.desk.activateLedgerRow(row.rowID)

                    background: Rectangle {
                        color: row.selected ? Qt.alpha(Theme.accent, 0.18)
                                            : (row.index % 2 === 1 ? Qt.alpha(Theme.primaryText, 0.03) : "transparent")
                        border.width: row.visualFocus ? 2 : 0
                        border.color: Qt.alpha(Theme.accent, 0.6)
                        HoverHighlight { anchors.fill: parent }
                    }
                    contentItem: Row {
                        leftPadding: 10
                        Column {
                            width: root.columnWidth(0)
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                objectName: "ledgerCell_insurer"
                                width: parent.width - 8
                                text: row.insurer
                                elide: Text.ElideRight
                                color: Theme.primaryText
                                font.pixelSize: 13
                                font.weight: Font.Medium
                            }
                            Text {
                                text: row.claimCountText
                                color: Theme.secondaryText
                                font.pixelSize: 11
                            }
                        }
                        Text {
                            objectName: "ledgerCell_claimed"
                            width: root.columnWidth(1)
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.claimedText
                            onImplicitWidthChanged: root.noteWidth(1, implicitWidth)
                            Component.onCompleted: root.noteWidth(1, implicitWidth)
                            color: Theme.primaryText
                            font.pixelSize: 13
                        }
                        Text {
                            objectName: "ledgerCell_paid"
                            width: root.columnWidth(2)
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.paidText
                            onImplicitWidthChanged: root.noteWidth(2, implicitWidth)
                            Component.onCompleted: root.noteWidth(2, implicitWidth)
                            color: Theme.primaryText
                            font.pixelSize: 13
                        }
                        Text {
                            objectName: "ledgerCell_next"
                            width: root.columnWidth(3)
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.nextActionTitle
                            onImplicitWidthChanged: root.noteWidth(3, implicitWidth)
                            Component.onCompleted: root.noteWidth(3, implicitWidth)
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            font.weight: row.nextActionTone === "secondary" ? Font.Normal : Font.DemiBold
                            color: row.nextActionTone === "error" ? Theme.error
                                 : row.nextActionTone === "accent" ? Theme.accent : Theme.secondaryText
                        }
                    }
                }
            }
        }
    }
}
