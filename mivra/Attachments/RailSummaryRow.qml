import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A rail card that sums something up and opens it: the symbol on a tile, a title and a
// summary, and a chevron, on the card's background. A click, Return or Space opens.
AbstractButton {
    id: root

    required property string symbol
    required property string title
    required property string summary

    Accessible.name: root.title + ", " + root.summary
    activeFocusOnTab: true
    topPadding: 13
    bottomPadding: 13
    leftPadding: 15
    rightPadding: 15
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: 16
        color: Theme.controlBackground
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.accent : Theme.separator
    }
    contentItem: RowLayout {
        spacing: 11
        Rectangle {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            radius: 9
            color: Theme.windowBackground
            Symbol {
                anchors.centerIn: parent
                name: root.symbol
                size: 15
                color: Theme.secondaryText
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                text: root.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Text {
                Layout.fillWidth: true
                text: root.summary
                font.pixelSize: 12
                color: Theme.secondaryText
                elide: Text.ElideRight
            }
        }
        Symbol {
            name: "chevron.right"
            size: 13
            color: Theme.tertiaryText
        }
    }
}
