import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The desk's right-hand rail: the money claimed and not yet paid, one tile per bucket that holds
// any. A tile's click reports its bucket; the desk then highlights that bucket's first row.
Rectangle {
    id: root

    // Items of SettlementDeskPresenter.railTiles.
    required property var tiles
    required property bool isEmpty
    signal bucketSelected(int bucket)

    color: Theme.windowBackground

    function toneColor(tone: string): color {
        if (tone === "error")
            return Theme.error
        if (tone === "accent")
            return Theme.accent
        return Theme.secondaryText
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            Text {
                //: Rail title
                readonly property string heading: qsTr("Money in flight")
                text: heading.toUpperCase()
                color: Theme.secondaryText
                font.pixelSize: 11
                font.weight: Font.Bold
                font.letterSpacing: 0.5
                Accessible.role: Accessible.Heading
                // Read as words, not upper-cased letters.
                Accessible.name: heading
            }
            Text {
                visible: root.isEmpty
                //: Rail: nothing outstanding
                text: qsTr("No money in flight")
                color: Theme.secondaryText
                font.pixelSize: 12
            }
            Repeater {
                model: root.tiles
                delegate: AbstractButton {
                    id: tile
                    required property var modelData
                    objectName: "railTile_" + tile.modelData.bucket
                    Layout.fillWidth: true
                    padding: 12
                    hoverEnabled: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: tile.modelData.title + ", " + tile.modelData.amountText
                    Keys.onReturnPressed: tile.clicked()
                    Keys.onEnterPressed: tile.clicked()
                    onClicked: root.bucketSelected(tile.modelData.bucket)
                    contentItem: ColumnLayout {
                        spacing: 2
                        Text {
                            text: tile.modelData.title
                            color: Theme.secondaryText
                            font.pixelSize: 11
                        }
                        Text {
                            text: tile.modelData.amountText
                            color: root.toneColor(tile.modelData.tone)
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                        }
                    }
                    background: Rectangle {
                        radius: 12
                        color: Theme.controlBackground
                        border.width: tile.visualFocus ? 2 : 1
                        border.color: tile.visualFocus ? Qt.alpha(Theme.accent, 0.6) : Theme.separator
                        HoverHighlight { anchors.fill: parent; radius: 12 }
                    }
                }
            }
        }
    }
}
