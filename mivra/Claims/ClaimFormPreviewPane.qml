import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The live picture of the insurer's form filled with the editor's values, on the page's own
// background, zoomable from 50 % to 300 % with a floating control; fitted to the pane when it
// is shown, resized, or given another page size.
Item {
    id: root

    required property GenerateClaimScreenModel form

    onWidthChanged: fit.restart()
    onHeightChanged: fit.restart()
    Component.onCompleted: fit.restart()
    Timer {
        id: fit
        interval: 0
        onTriggered: root.form.fitPreviewZoom(root.width, root.height)
    }

    Rectangle {
        anchors.fill: parent
        // The platform colour under a page.
        color: Theme.dark ? "#1c1c1e" : "#dcdce1"
    }

    ZoomableScrollView {
        id: scroller
        anchors.fill: parent
        minZoom: 0.5
        maxZoom: 3
        // Both ways without a binding, which a pinch would break: the model's zoom (buttons, fit)
        // is handed to the view, the view's (pinch, Ctrl+wheel) to the model.
        Component.onCompleted: scroller.zoom = root.form.previewZoom
        onZoomChanged: root.form.previewZoom = scroller.zoom
        Connections {
            target: root.form
            function onPreviewZoomChanged() { scroller.zoom = root.form.previewZoom }
        }

        Item {
            width: page.width + 48
            height: page.height + 48

            Rectangle {
                id: shadow
                x: page.x
                y: page.y + 2
                width: page.width
                height: page.height
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.18)
            }

            Rectangle {
                id: page
                objectName: "previewPage"
                x: 24
                y: 24
                width: root.form.previewStatus === "noInsurer" ? 612 : root.form.pageWidth
                height: root.form.previewStatus === "noInsurer" ? 280 + 48 : root.form.pageHeight
                radius: 4
                color: "white"
                clip: true

                // No insurer yet.
                ColumnLayout {
                    anchors.centerIn: parent
                    visible: root.form.previewStatus === "noInsurer"
                    spacing: 8
                    Symbol { Layout.alignment: Qt.AlignHCenter; name: "building.2"; size: 26; color: "#8a8a8e" }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        color: "#6e6e73"
                        //: Claim form preview without an insurer
                        text: qsTr("Select an insurer to preview the form.")
                    }
                }

                // An insurer without a form of its own.
                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width - 96
                    visible: root.form.previewStatus === "noTemplate"
                    spacing: 8
                    Symbol { Layout.alignment: Qt.AlignHCenter; name: "exclamationmark.triangle"; size: 32; color: "#6e6e73" }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: "#1d1d1f"
                        wrapMode: Text.WordWrap
                        //: Claim form preview: the insurer has no curated form
                        text: qsTr("No verified form for this insurer")
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        color: "#6e6e73"
                        wrapMode: Text.WordWrap
                        //: Claim form preview: the insurer has no curated form
                        text: qsTr("The app only generates the curated insurer forms. Re-add this insurer's template before generating.")
                    }
                }

                InvoicePageImage {
                    objectName: "previewImage"
                    anchors.fill: parent
                    visible: root.form.previewStatus === "shown"
                    image: root.form.previewImage
                }

                LoadingIndicator {
                    anchors.centerIn: parent
                    visible: root.form.previewStatus === "rendering"
                    running: visible
                }

                // The picture could not be drawn: said, never a spinner that turns forever.
                ColumnLayout {
                    objectName: "previewFailed"
                    anchors.centerIn: parent
                    width: parent.width - 96
                    visible: root.form.previewStatus === "failed"
                    spacing: 8
                    Symbol { Layout.alignment: Qt.AlignHCenter; name: "exclamationmark.triangle"; size: 32; color: "#c93400" }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "#1d1d1f"
                        wrapMode: Text.WordWrap
                        //: Claim form preview: drawing the preview failed
                        text: qsTr("The preview could not be drawn")
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        color: "#6e6e73"
                        wrapMode: Text.WordWrap
                        //: Claim form preview: drawing the preview failed
                        text: qsTr("The form's picture could not be read. Saving, printing and exporting will say whether the claim PDF can be made.")
                    }
                }
            }
        }
    }

    // Zoom control
    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: zoomRow.implicitWidth + 8
        height: zoomRow.implicitHeight + 4
        radius: 10
        color: Qt.alpha(Theme.controlBackground, 0.92)
        border.width: 1
        border.color: Theme.separator

        RowLayout {
            id: zoomRow
            anchors.centerIn: parent
            spacing: 2
            AbstractButton {
                implicitWidth: 26
                implicitHeight: 22
                //: Claim form preview: zoom out
                Accessible.name: qsTr("Zoom out")
                focusPolicy: Qt.StrongFocus
                onClicked: root.form.zoomOut()
                background: HoverHighlight { radius: 4; border.width: parent.visualFocus ? 2 : 0; border.color: Theme.accent }
                contentItem: Item { Symbol { anchors.centerIn: parent; name: "minus"; size: 12; color: Theme.primaryText } }
            }
            Label {
                objectName: "zoomPercent"
                Layout.preferredWidth: 40
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.primaryText
                text: root.form.zoomPercentText
            }
            AbstractButton {
                implicitWidth: 26
                implicitHeight: 22
                //: Claim form preview: zoom in
                Accessible.name: qsTr("Zoom in")
                focusPolicy: Qt.StrongFocus
                onClicked: root.form.zoomIn()
                background: HoverHighlight { radius: 4; border.width: parent.visualFocus ? 2 : 0; border.color: Theme.accent }
                contentItem: Item { Symbol { anchors.centerIn: parent; name: "plus"; size: 12; color: Theme.primaryText } }
            }
        }
    }
}
