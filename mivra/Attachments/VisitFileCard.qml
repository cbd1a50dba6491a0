import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Attachments

// One file of a visit: its thumbnail (a spinner while it is made, the symbol of its kind when none
// can be), its title in at most two lines and its caption. A click, Return or Space opens it; a
// right click, the menu key or Shift+F10 asks for its context menu; Delete asks to delete an
// attachment.
AbstractButton {
    id: root

    required property ThumbnailLoader loader
    required property string title
    required property string caption
    required property string symbol
    required property string symbolColor
    required property bool showsThumbnail
    required property string thumbnailKey
    required property bool isInvoice
    // The kind in words: what the symbol or the picture tells the eye.
    required property string kindName

    signal openRequested()
    signal deleteRequested()
    // The context menu, at a point of the card.
    signal menuRequested(real x, real y)

    text: root.title
    Accessible.name: root.title + ", " + root.kindName + ", " + root.caption
    Accessible.role: Accessible.Button
    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    padding: 8
    clip: true

    onClicked: root.openRequested()
    Keys.onReturnPressed: root.openRequested()
    Keys.onEnterPressed: root.openRequested()
    Keys.onDeletePressed: if (!root.isInvoice) root.deleteRequested()
    Keys.onMenuPressed: root.menuRequested(root.width / 2, root.height / 2)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.menuRequested(root.width / 2, root.height / 2)
            event.accepted = true
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => root.menuRequested(eventPoint.position.x, eventPoint.position.y)
    }

    background: Rectangle {
        color: Theme.controlBackground
        radius: 6
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    contentItem: ColumnLayout {
        spacing: 4

        // The picture's frame: 56 × 56 pt, which the picture covers (its middle shown when its shape
        // differs), so a tall page never runs over the title.
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56

            AttachmentThumbnail {
                id: thumbnail
                anchors.fill: parent
                visible: root.showsThumbnail && status === "ready"
                loader: root.showsThumbnail ? root.loader : null
                key: root.showsThumbnail ? root.thumbnailKey : ""
            }
            // A light spinner while the thumbnail is on its way (the style's busy indicator costs a
            // card many times more to build).
            Symbol {
                anchors.centerIn: parent
                visible: root.showsThumbnail && thumbnail.status === "loading"
                name: "circle.dashed"
                size: 18
                color: Theme.secondaryText
                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: 1200
                    loops: Animation.Infinite
                    running: parent.visible
                }
            }
            KindSymbol {
                anchors.centerIn: parent
                visible: !root.showsThumbnail || thumbnail.status === "failed"
                name: root.symbol
                tone: root.symbolColor
                size: 44
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: 11
            color: Theme.primaryText
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            Layout.fillWidth: true
            text: root.caption
            font.pixelSize: 10
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item { Layout.fillHeight: true }
    }
}
