import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Mivra.UI
import Mivra.Claims

// The claim form of one visit: the editor on the left, the live picture of the insurer's form on
// the right, and the toolbar that prints, exports and saves the claim. Sized from the window it
// is shown over. Everything it decides lives in `form`.
Popup {
    id: root

    required property GenerateClaimScreenModel form

    // Asked to go (Close, a finished save): the host destroys the sheet.
    signal finished()

    // Shown from the start; steps aside while "Add insurer…" has the settings open.
    visible: root.form ? !root.form.parked : false
    modal: true
    // The window's overlay, not the item that declares the sheet: a host such as a Loader may
    // have no size of its own, and the sheet would be drawn 0 × 0.
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    // The sheet follows its window, and never leaves it.
    width: Math.min(root.form.sheetWidth, parent ? parent.width : root.form.sheetWidth)
    height: Math.min(root.form.sheetHeight, parent ? parent.height : root.form.sheetHeight)
    padding: 0
    closePolicy: Popup.NoAutoClose
    // Keys go to the sheet from the moment it opens: Tab walks the toolbar, then the form.
    focus: true

    Component.onCompleted: root.form.appear()

    DialogName {
        popup: root
        //: Claim form screen title
        value: qsTr("Claim form")
    }

    Connections {
        target: root.form
        function onCloseRequested() { root.close(); root.finished() }
        function onExportRequested(fileName) {
            // The folder too: the desktop's chooser opens where it is told, not in the file's folder.
            exportDialog.currentFolder = SaveLocation.folder("claims")
            exportDialog.currentFile = SaveLocation.placed(root.form.exportFileUrl(), "claims")
            exportDialog.open()
        }
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    // Return saves the claim, Escape closes the form.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.opened && root.form.canAct && !root.form.showingDefaultsPrompt && root.form.errorMessage.length === 0
        onActivated: root.form.saveClaim()
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.opened && !root.form.showingDefaultsPrompt && root.form.errorMessage.length === 0
        onActivated: root.form.close()
    }
    Shortcut {
        sequence: StandardKey.Print
        enabled: root.opened && root.form.canAct
        onActivated: root.form.print()
    }

    contentItem: ColumnLayout {
        spacing: 0

        WindowSizeReader {
            onChange: size => root.form.setWindowSize(size)
        }

        // Toolbar: the title beside the actions, or above them where the sheet is too narrow for
        // both in one row, so neither is ever cut.
        GridLayout {
            id: toolbar
            readonly property bool stacked: Math.ceil(toolbarTitle.implicitWidth) + columnSpacing
                                            + actions.implicitWidth > toolbar.width
            columns: toolbar.stacked ? 1 : 2
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            columnSpacing: 8
            rowSpacing: 4

            Label {
                id: toolbarTitle
                objectName: "claimFormTitle"
                // Capped at the text's width rounded up: the layout rounds a fractional cap down,
                // which cut the title.
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Claim form screen title
                text: qsTr("Claim form")
            }
            RowLayout {
                id: actions
                Layout.fillWidth: true
                spacing: 8
                // Saved indicator
                RowLayout {
                    objectName: "savingIndicator"
                    visible: root.form.busy || root.form.claim.saving
                    spacing: 6
                    LoadingIndicator {
                        implicitWidth: 20
                        implicitHeight: 20
                        palette.dark: Theme.secondaryText
                        running: parent.visible
                    }
                    Label {
                        //: Claim form toolbar: the claim is being drawn and saved
                        text: qsTr("Saving…")
                        font.pixelSize: 12
                        color: Theme.secondaryText
                    }
                }
                ButtonLabel {
                    objectName: "savedIndicator"
                    visible: root.form.showsSaved
                    //: Claim form toolbar: the claim is saved
                    text: qsTr("Saved")
                    symbol: "checkmark.circle.fill"
                    color: Theme.success
                }
                Item { Layout.fillWidth: true }
                // Why Print, Export and Save are off: an amount refused, or the visit deleted elsewhere.
                Label {
                    objectName: "actionBlockedReason"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: text.length > 0
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: Theme.error
                    text: root.form.actionBlockedReason
                    ToolTip.visible: truncated && blockedReasonHover.hovered
                    ToolTip.text: text
                    HoverHandler { id: blockedReasonHover }
                }
                SecondaryButton {
                    objectName: "closeButton"
                    //: Claim form toolbar: close without saving
                    text: qsTr("Close")
                    onClicked: root.form.close()
                }
                SecondaryButton {
                    objectName: "printButton"
                    symbol: "printer"
                    //: Claim form toolbar: print the claim (saves it first)
                    text: qsTr("Print…")
                    enabled: root.form.canAct
                    onClicked: root.form.print()
                }
                SecondaryButton {
                    objectName: "exportButton"
                    symbol: "square.and.arrow.up"
                    //: Claim form toolbar: export the claim as a PDF file (saves it first)
                    text: qsTr("Export PDF…")
                    enabled: root.form.canAct
                    onClicked: root.form.exportPdf()
                }
                PrimaryButton {
                    objectName: "saveButton"
                    //: Claim form toolbar: save the claim
                    text: qsTr("Save claim")
                    enabled: root.form.canAct
                    onClicked: root.form.saveClaim()
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }
        // Corrections kept when the form last went unsaved are back in it.
        Label {
            objectName: "draftNotice"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: text.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.secondaryText
            text: root.form.draftNotice
        }

        SplitView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal
            handle: Rectangle { implicitWidth: 1; color: Theme.separator }

            ClaimFormEditor {
                objectName: "claimEditor"
                SplitView.minimumWidth: 300
                // Narrower in a narrow window, so the preview keeps its minimum beside it.
                SplitView.preferredWidth: Math.max(300, Math.min(520, root.width - 441))
                SplitView.maximumWidth: root.form.editorMaximumWidth
                form: root.form
            }
            ClaimFormPreviewPane {
                SplitView.minimumWidth: 440
                SplitView.fillWidth: true
                form: root.form
            }
        }
    }

    FileDialog {
        id: exportDialog
        // Made before the sheet is shown in a window: without its window it would never open.
        parentWindow: root.contentItem.Window.window
        fileMode: FileDialog.SaveFile
        // Qt's own dialog (no platform dialog) says "Open" in save mode unless told.
        //: Save dialog: the button that saves the file
        acceptLabel: qsTr("Save")
        //: File type of the claim form in the export dialog
        nameFilters: [qsTr("PDF document (*.pdf)")]
        defaultSuffix: "pdf"
        onAccepted: {
            SaveLocation.remember("claims", selectedFile)
            root.form.writeExport(selectedFile.toString())
        }
        onRejected: root.form.cancelExport()
    }

    ErrorAlert {
        message: root.form.errorMessage
        onDismissed: root.form.clearError()
    }

    // After a save with changed values: keep them for later claims, or for this claim only.
    SheetLoader {
        shown: root.form.showingDefaultsPrompt
        sourceComponent: AlertDialog {
            id: defaultsDialog
            visible: true
            //: Claim form: after saving, whether the changed values become the defaults
            title: qsTr("Make these the default for future claims?")
            message: root.form.defaultsMessage
            onClosed: root.form.dismissDefaultsPrompt()

            SecondaryButton {
                //: Claim form defaults prompt: keep the changes for this claim only
                text: qsTr("Just this claim")
                onClicked: root.form.justThisClaim()
            }
            PrimaryButton {
                //: Claim form defaults prompt: write the changes to the patient and the profile
                text: qsTr("Save as default")
                enabled: root.form.canSaveAsDefaults
                onClicked: root.form.saveAsDefaults()
            }
        }
    }
}
