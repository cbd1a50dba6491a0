import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Attachments

// One stored attachment: its kind, file name, patient and visit date (and "Recording" for an
// internal one), and its size on disk, red from 100 MB and orange from 50 MB. A click, Return or
// Space opens its visit.
AbstractButton {
    id: root

    required property string fileName
    required property string patientName
    required property string visitDate
    required property bool isInternal
    required property string sizeText
    required property string sizeTone
    required property string symbol
    required property string symbolColor
    required property bool knownType
    required property string kindName

    text: root.fileName
    Accessible.name: root.fileName + ", " + root.kindName + ", " + root.patientName + ", " + root.visitDate + ", " + root.sizeText
    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    // A name or patient line cut to the row's width is shown whole while the pointer rests on it.
    ToolTip.visible: root.hovered && (fileNameText.truncated || patientLine.truncated)
    ToolTip.text: root.fileName + "\n" + root.patientName + " · " + root.visitDate
    ToolTip.delay: 400

    background: Item {
        HoverHighlight {
            anchors.fill: parent
            hovered: root.hovered
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: root.visualFocus ? 2 : 0
            border.color: Theme.accent
        }
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 64
            height: 1
            color: Theme.separator
        }
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 6
            color: root.knownType ? Qt.alpha(kind.color, 0.05) : "transparent"
            KindSymbol {
                id: kind
                anchors.centerIn: parent
                name: root.symbol
                tone: root.knownType ? root.symbolColor : "secondary"
                size: 25
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                id: fileNameText
                Layout.fillWidth: true
                text: root.fileName
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.primaryText
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Text {
                id: patientLine
                objectName: "patientLine"
                Layout.fillWidth: true
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.StyledText
                readonly property string dot: "<font color=\"" + Theme.tertiaryText + "\"> · </font>"
                // Names are the doctor's text, never markup: "Díaz & <Hijos>" shows as typed.
                function escaped(text: string): string {
                    return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                }
                text: escaped(root.patientName) + dot + escaped(root.visitDate)
                      //: Attachment browser row: internal recording type badge
                      + (root.isInternal ? dot + "<font color=\"" + Theme.tertiaryText + "\">" + qsTr("Recording") + "</font>" : "")
                color: Theme.secondaryText
            }
        }
        ColumnLayout {
            spacing: 2
            Text {
                Layout.alignment: Qt.AlignRight
                text: root.sizeText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: root.sizeTone === "red" ? Theme.red : root.sizeTone === "orange" ? Theme.orange : Theme.primaryText
            }
            Symbol {
                Layout.alignment: Qt.AlignRight
                name: "chevron.right"
                size: 11
                color: Theme.tertiaryText
            }
        }
    }
}
