import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// The profile section "Signature & stamp": both pictures side by side, with drawing, uploading
// (through the crop sheet), the stamp editor, and removal after a confirmation. Where the page is
// too narrow for both columns' buttons side by side (the window at its smallest), the stamp
// column goes under the signature's.
GridLayout {
    id: root

    required property ProfileFormModel form

    // The width the host offers the tab, set by the host from a width the tab's own size does
    // not change; side by side while it is 0 (unknown), so a page laid out at its usual width
    // never changes its height (and its scrolled place) on a later pass.
    property real availableWidth: 0
    columns: root.availableWidth > 0
             && root.availableWidth < signatureColumn.implicitWidth + stampColumn.implicitWidth + root.columnSpacing ? 1 : 2
    columnSpacing: 28
    rowSpacing: 20
    enabled: root.form.isLoaded

    component Preview: Rectangle {
        id: preview
        required property var source
        required property bool present
        required property string symbol
        required property string emptyText
        required property real inset
        Layout.fillWidth: true
        Layout.preferredHeight: 132
        radius: 12
        // Paper under a picture, dark ink or coloured stamp alike; the empty state reads as the
        // page's own controls, never a white block on a dark page.
        color: picture.status === Image.Ready ? "white" : Theme.controlBackground
        border.color: Theme.separator
        Image {
            id: picture
            anchors.fill: parent
            anchors.margins: preview.inset
            fillMode: Image.PreserveAspectFit
            source: preview.present ? preview.source : ""
            asynchronous: true
        }
        Column {
            anchors.centerIn: parent
            spacing: 6
            visible: picture.status !== Image.Ready
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: preview.symbol
                size: 22
                color: Theme.tertiaryText
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: preview.emptyText
                font.pixelSize: 12
                color: Theme.secondaryText
            }
        }
    }

    ColumnLayout {
        id: signatureColumn
        Layout.fillWidth: true
        Layout.preferredWidth: 1 // the two columns share the width equally
        Layout.alignment: Qt.AlignTop
        spacing: 10
        Label {
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
            //: Field
            text: qsTr("Signature")
        }
        Preview {
            objectName: "signaturePreview"
            source: root.form.signatureSource
            present: root.form.hasSignature
            symbol: "signature"
            //: Empty signature state
            emptyText: qsTr("No signature yet")
            inset: 16
        }
        RowLayout {
            spacing: 8
            ProfileButton {
                objectName: "drawSignature"
                //: Draw signature with mouse or trackpad
                text: qsTr("Draw…")
                onClicked: drawSheet.open()
            }
            ProfileButton {
                //: Upload a signature image
                text: qsTr("Upload…")
                onClicked: signatureFile.open()
            }
            Item { Layout.fillWidth: true }
            // The removal button sits in a slot of its own size, so showing it once the profile
            // has loaded never leaves it drawn over the buttons beside it.
            Item {
                implicitWidth: removeSignature.implicitWidth
                implicitHeight: removeSignature.implicitHeight
                ProfileButton {
                    id: removeSignature
                    objectName: "removeSignature"
                    anchors.fill: parent
                    visible: root.form.hasSignature
                    symbol: "trash"
                    //: Remove signature
                    toolTip: qsTr("Remove signature")
                    onClicked: confirmRemoval.ask(true)
                }
            }
        }
    }

    ColumnLayout {
        id: stampColumn
        Layout.fillWidth: true
        Layout.preferredWidth: 1 // the two columns share the width equally
        Layout.alignment: Qt.AlignTop
        spacing: 10
        Label {
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.primaryText
            //: Field
            text: qsTr("Stamp")
        }
        Preview {
            objectName: "stampPreview"
            source: root.form.stampSource
            present: root.form.hasStamp
            symbol: "seal"
            //: Empty stamp state
            emptyText: qsTr("No stamp yet")
            inset: 12
        }
        RowLayout {
            spacing: 8
            ProfileButton {
                text: root.form.hasStamp
                      //: Edit stamp
                      ? qsTr("Edit…")
                      //: Create stamp
                      : qsTr("Generate or upload…")
                onClicked: stampSheet.open()
            }
            Item { Layout.fillWidth: true }
            Item {
                implicitWidth: removeStamp.implicitWidth
                implicitHeight: removeStamp.implicitHeight
                ProfileButton {
                    id: removeStamp
                    objectName: "removeStamp"
                    anchors.fill: parent
                    visible: root.form.hasStamp
                    symbol: "trash"
                    //: Remove stamp
                    toolTip: qsTr("Remove stamp")
                    onClicked: confirmRemoval.ask(false)
                }
            }
        }
    }

    FileDialog {
        id: signatureFile
        // Its window is known even when the screen is made before it is shown in one.
        parentWindow: root.Window.window
        //: File dialog title: choosing a signature picture
        title: qsTr("Choose a picture of your signature")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)")]
        currentFolder: SaveLocation.folder("pictures")
        onAccepted: {
            SaveLocation.remember("pictures", selectedFile)
            cropLoader.show(selectedFile)
        }
    }

    SheetLoader {
        id: cropLoader
        property url pending
        function show(file: url) { pending = file; shown = false; shown = true }
        shown: false
        sourceComponent: SignatureCropSheet {
            fileUrl: cropLoader.pending
            visible: true
            onCompleted: png => { root.form.setSignatureData(png); cropLoader.shown = false }
            onCancelled: cropLoader.shown = false
        }
    }

    SignatureDrawSheet {
        id: drawSheet
        onCompleted: png => { root.form.setSignatureData(png); close() }
        onCancelled: close()
    }

    // The stamp editor's sheet: "Done" (or Return) keeps the stamp last made in it. Its fixed
    // size where the window has room; in a shorter window the editor scrolls above "Done".
    Popup {
        id: stampSheet
        objectName: "stampSheet"
        modal: true
        focus: true
        anchors.centerIn: Overlay.overlay
        width: 420
        height: Math.min(580, Overlay.overlay ? Overlay.overlay.height - 40 : 580)
        padding: 24
        closePolicy: Popup.NoAutoClose
        property var edited: undefined
        readonly property bool reading: stampEditor.item !== null && stampEditor.item.busy === true
        function done() {
            if (stampSheet.reading)
                return
            if (stampSheet.edited !== undefined)
                root.form.setStampData(stampSheet.edited)
            stampSheet.close()
        }
        onAboutToShow: edited = undefined
        onOpened: stampContent.forceActiveFocus()
        background: Rectangle {
            color: Theme.windowBackground
            radius: DesignSystem.cornerRadius.lg
            border.color: Theme.separator
        }
        contentItem: ColumnLayout {
            id: stampContent
            spacing: 16
            focus: true
            // A text field leaves Return to the sheet once it has taken what was typed.
            Keys.onReturnPressed: stampSheet.done()
            Keys.onEnterPressed: stampSheet.done()
            ScrollView {
                id: stampScroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                contentHeight: stampEditor.implicitHeight
                clip: true
                SheetLoader {
                    id: stampEditor
                    width: stampScroll.availableWidth
                    shown: stampSheet.visible
                    sourceComponent: StampEditor {
                        doctorName: root.form.doctorName
                        specialty: root.form.specialty
                        medicalLicenseNumber: root.form.medicalLicenseNumber
                        initialStamp: root.form.stampData
                        onStampEdited: png => stampSheet.edited = png
                    }
                }
            }
            PrimaryButton {
                objectName: "stampDone"
                Layout.alignment: Qt.AlignHCenter
                //: Close stamp editor
                text: qsTr("Done")
                enabled: !stampSheet.reading
                onClicked: stampSheet.done()
            }
        }
    }

    Dialog {
        id: confirmRemoval
        objectName: "confirmRemoval"
        property bool signature: true
        function ask(isSignature) { signature = isSignature; open() }
        modal: true
        anchors.centerIn: Overlay.overlay
        title: signature
               //: Confirmation title before the signature is removed from the profile
               ? qsTr("Remove your signature?")
               //: Confirmation title before the stamp is removed from the profile
               : qsTr("Remove your stamp?")
        Label {
            objectName: "removalText"
            wrapMode: Text.WordWrap
            width: 320
            //: Confirmation text before the signature or stamp is removed
            text: qsTr("Claim forms will be made without it until you add a new one.")
        }
        footer: DialogButtonBox {
            Button {
                //: Cancel removing the signature or stamp
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmRemove"
                //: Confirm removing the signature or stamp
                text: qsTr("Remove")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    if (confirmRemoval.signature)
                        root.form.removeSignature()
                    else
                        root.form.removeStamp()
                    confirmRemoval.close()
                }
            }
        }
    }
}
