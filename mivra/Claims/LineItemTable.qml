import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The form's procedures table: the form's columns, the form's number of rows, each cell a plain
// field; the description column takes the spare width so the table scrolls only when it must.
Item {
    id: root

    required property GenerateClaimScreenModel form

    readonly property real spare: Math.max(root.width - root.form.columnsWidth, 0)

    function widthOf(column: var): real {
        return column.key === "description" ? column.width + root.spare : column.width
    }

    // Whether the columns are wider than the row: the table then scrolls sideways, and its bar
    // stays in sight below the rows, so the doctor sees there is more (the amount columns).
    readonly property bool scrolls: root.form.columnsWidth > root.width

    implicitHeight: root.form.lineItemRowLimit * 25 + root.form.lineItemHeaderHeight + 1
                    + (root.scrolls ? table.ScrollBar.horizontal.height : 0)

    ScrollView {
        id: table
        objectName: "lineItemScroll"
        anchors.fill: parent
        ScrollBar.horizontal.policy: root.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        contentWidth: Math.max(root.width, root.form.columnsWidth)

        Column {
            spacing: 0

            // The labels wrap between words; each column is at least as wide as its longest word.
            Rectangle {
                width: cells.width
                height: root.form.lineItemHeaderHeight
                color: Theme.windowBackground
                Row {
                    id: cells
                    height: parent.height
                    Repeater {
                        model: root.form.lineItemColumns
                        Label {
                            required property var modelData
                            width: root.widthOf(modelData)
                            height: root.form.lineItemHeaderHeight
                            leftPadding: 8
                            rightPadding: 8
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: modelData.isNumeric ? Text.AlignRight : Text.AlignLeft
                            wrapMode: Text.WordWrap
                            text: modelData.label
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Theme.secondaryText
                        }
                    }
                }
            }
            Rectangle { width: cells.width; height: 1; color: Theme.separator }

            Repeater {
                model: root.form.lineItemRowLimit
                Column {
                    id: tableRow
                    required property int index
                    Rectangle {
                        width: cells.width
                        height: 24
                        color: Theme.controlBackground
                        Row {
                            Repeater {
                                model: root.form.lineItemColumns
                                Item {
                                    id: cell
                                    required property var modelData
                                    width: root.widthOf(modelData)
                                    height: 24
                                    TextField {
                                        objectName: "lineItemCell"
                                        visible: cell.modelData.editable
                                        anchors.fill: parent
                                        leftPadding: 8
                                        rightPadding: 8
                                        topPadding: 0
                                        bottomPadding: 0
                                        font.pixelSize: 12
                                        color: Theme.primaryText
                                        horizontalAlignment: cell.modelData.isNumeric ? Text.AlignRight : Text.AlignLeft
                                        // Its column and its row: every row's cells have the same columns,
                                        // and a screen reader tells one row's from another's by the number.
                                        Accessible.name: qsTr("%1, row %2").arg(cell.modelData.label).arg(tableRow.index + 1)
                                        selectByMouse: true
                                        background: Rectangle {
                                            color: "transparent"
                                            border.width: parent.activeFocus ? 1 : 0
                                            border.color: Theme.accent
                                        }
                                        text: (root.form.lineItemRows[tableRow.index] ?? {})[cell.modelData.key] ?? ""
                                        onTextEdited: root.form.setCell(tableRow.index, cell.modelData.key, text)
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        visible: tableRow.index < root.form.lineItemRowLimit - 1
                        width: cells.width
                        height: 1
                        color: Theme.separator
                    }
                }
            }
        }
    }
}
