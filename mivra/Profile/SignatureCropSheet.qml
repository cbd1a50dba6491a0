import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// The sheet that frames an imported signature picture: the picture fitted into the canvas,
// dimmed outside a box that moves and resizes by eight handles, and "Use this signature", which
// hands the cleaned ink as PNG to `completed`. Errors stay on the sheet.
Popup {
    id: root

    // The picture file the doctor chose; reading it, and a file too large, show on the sheet.
    required property url fileUrl

    signal completed(var png)
    signal cancelled()

    modal: true
    // Sized from the window: the Loader that holds the sheet has no size of its own.
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    readonly property real hostWidth: parent ? parent.width : 0
    readonly property real hostHeight: parent ? parent.height : 0
    width: Math.max(560, Math.min(root.hostWidth - 40, 720))
    height: Math.min(root.hostHeight, Math.max(540, Math.min(root.hostHeight - 40, 640)))
    padding: 20
    closePolicy: Popup.NoAutoClose
    // Escape and Return reach the sheet only while its content holds the keyboard focus.
    focus: true
    onOpened: content.forceActiveFocus()

    SignatureCropModel {
        id: crop
        fileUrl: root.fileUrl
        onCompleted: png => root.completed(png)
        onCancelled: root.cancelled()
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 14
        focus: true

        Keys.onEscapePressed: crop.cancel()
        Keys.onReturnPressed: crop.useSignature()
        Keys.onEnterPressed: crop.useSignature()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 17
                font.bold: true
                color: Theme.primaryText
                //: Crop title
                text: qsTr("Frame your signature")
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.secondaryText
                //: Crop help
                text: qsTr("Drag the corners so the box hugs just your signature. We'll remove the paper.")
            }
        }

        Item {
            id: canvas
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 300

            readonly property rect picture: crop.imageSize.width > 0 ? crop.pictureRect(width, height) : Qt.rect(0, 0, 0, 0)
            readonly property rect box: Qt.rect(picture.x + crop.crop.x * picture.width,
                                                picture.y + crop.crop.y * picture.height,
                                                crop.crop.width * picture.width,
                                                crop.crop.height * picture.height)
            readonly property bool shown: picture.width > 0

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Qt.rgba(0, 0, 0, 0.04)
            }
            Image {
                x: canvas.picture.x
                y: canvas.picture.y
                width: canvas.picture.width
                height: canvas.picture.height
                source: crop.imageSource
                visible: canvas.shown
                asynchronous: true
            }
            // Dimming outside the box, in four bands.
            Repeater {
                model: canvas.shown ? 4 : 0
                Rectangle {
                    required property int index
                    color: Qt.rgba(0, 0, 0, 0.5)
                    x: index === 1 ? canvas.box.x + canvas.box.width : canvas.picture.x
                    y: index === 0 ? canvas.picture.y : index === 3 ? canvas.box.y + canvas.box.height : canvas.box.y
                    width: index === 0 || index === 3 ? canvas.picture.width
                           : index === 1 ? canvas.picture.x + canvas.picture.width - x : canvas.box.x - canvas.picture.x
                    height: index === 0 ? canvas.box.y - canvas.picture.y
                            : index === 3 ? canvas.picture.y + canvas.picture.height - y : canvas.box.height
                }
            }
            Rectangle {
                id: boxItem
                visible: canvas.shown
                x: canvas.box.x
                y: canvas.box.y
                width: canvas.box.width
                height: canvas.box.height
                color: Qt.rgba(1, 1, 1, 0.001)
                border.color: "white"
                border.width: 1.5
                DragHandler {
                    target: null
                    dragThreshold: 10
                    onTranslationChanged: if (active) crop.dragBox(translation.x, translation.y, canvas.width, canvas.height)
                    onActiveChanged: if (!active) crop.endDrag()
                }
            }
            Repeater {
                model: canvas.shown ? ["top", "bottom", "left", "right", "topLeft", "topRight", "bottomLeft", "bottomRight"] : []
                Item {
                    id: handle
                    required property string modelData
                    readonly property bool corner: modelData.length > 6
                    readonly property real anchorX: modelData.indexOf("eft") >= 0 ? canvas.box.x
                                                   : modelData.indexOf("ight") >= 0 ? canvas.box.x + canvas.box.width
                                                   : canvas.box.x + canvas.box.width / 2
                    readonly property real anchorY: modelData.indexOf("top") === 0 ? canvas.box.y
                                                   : modelData.indexOf("bottom") === 0 ? canvas.box.y + canvas.box.height
                                                   : canvas.box.y + canvas.box.height / 2
                    x: anchorX - 20
                    y: anchorY - 20
                    width: 40
                    height: 40
                    Rectangle {
                        anchors.centerIn: parent
                        width: handle.corner ? 16 : (handle.modelData === "left" || handle.modelData === "right" ? 6 : 24)
                        height: handle.corner ? 16 : (handle.modelData === "left" || handle.modelData === "right" ? 24 : 6)
                        radius: handle.corner ? 8 : 3
                        color: "white"
                        border.color: Qt.rgba(0, 0, 0, 0.25)
                    }
                    DragHandler {
                        target: null
                        dragThreshold: 10
                        onTranslationChanged: if (active) crop.dragHandle(handle.modelData, translation.x, translation.y, canvas.width, canvas.height)
                        onActiveChanged: if (!active) crop.endDrag()
                    }
                }
            }
        }

        Label {
            Layout.fillWidth: true
            visible: crop.errorText.length > 0
            wrapMode: Text.WordWrap
            color: Theme.error
            font.pixelSize: 12
            text: crop.errorText
        }

        RowLayout {
            Layout.fillWidth: true
            SecondaryButton {
                //: Cancel crop
                text: qsTr("Cancel")
                onClicked: crop.cancel()
            }
            Item { Layout.fillWidth: true }
            LoadingIndicator {
                visible: crop.processing
                running: visible
                implicitWidth: 20
                implicitHeight: 20
            }
            PrimaryButton {
                objectName: "useCroppedSignature"
                //: Confirm crop
                text: qsTr("Use this signature")
                enabled: crop.canUse
                onClicked: crop.useSignature()
            }
        }
    }
}
