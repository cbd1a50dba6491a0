import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI

// The encrypted export sheet (and, without a scope, the backup download): the export code behind
// a Reveal button, the scope, the run's progress and its outcome. Rules live in the view model.
Rectangle {
    id: root

    required property var viewModel
    required property string title
    signal closeRequested()

    implicitWidth: 500
    implicitHeight: column.implicitHeight
    color: Theme.windowBackground

    Keys.onEscapePressed: if (!root.viewModel.busy) root.closeRequested()

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 16

            ColumnLayout {
                spacing: 4
                Label {
                    text: root.title
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                }
                Label {
                    visible: root.viewModel.exportMode
                    //: Export sheet description
                    text: qsTr("Back up your data as an encrypted .mivra file.")
                    font.pixelSize: 14
                    color: Theme.secondaryText
                }
            }

            Label {
                visible: root.viewModel.codeLoadError.length > 0
                text: root.viewModel.codeLoadError
                color: Theme.error
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.viewModel.exportMode && root.viewModel.codeReady && !root.viewModel.finished
                spacing: 6
                Layout.fillWidth: true
                RowLayout {
                    spacing: 16
                    RadioButton {
                        id: fullScope
                        checked: !root.viewModel.customScope
                        //: Export scope: everything
                        text: qsTr("Full backup")
                        Accessible.name: text
                        onToggled: root.viewModel.customScope = false
                    }
                    RadioButton {
                        checked: root.viewModel.customScope
                        //: Export scope: the doctor chooses the groups
                        text: qsTr("Custom")
                        Accessible.name: text
                        onToggled: root.viewModel.customScope = true
                    }
                }
                GridLayout {
                    visible: root.viewModel.customScope
                    columns: 2
                    columnSpacing: 16
                    CheckBox {
                        //: Export scope group
                        text: qsTr("Visit attachments")
                        Accessible.name: text
                        checked: root.viewModel.includeVisitAttachments
                        onToggled: root.viewModel.includeVisitAttachments = checked
                    }
                    CheckBox {
                        //: Export scope group
                        text: qsTr("Insurance invoices")
                        Accessible.name: text
                        checked: root.viewModel.includeInsuranceInvoices
                        onToggled: root.viewModel.includeInsuranceInvoices = checked
                    }
                    CheckBox {
                        //: Export scope group
                        text: qsTr("Insurance reports")
                        Accessible.name: text
                        checked: root.viewModel.includeInsuranceReports
                        onToggled: root.viewModel.includeInsuranceReports = checked
                    }
                    CheckBox {
                        //: Export scope group
                        text: qsTr("Recording audio")
                        Accessible.name: text
                        checked: root.viewModel.includeRecordingAudio
                        onToggled: root.viewModel.includeRecordingAudio = checked
                    }
                }
            }

            ColumnLayout {
                visible: root.viewModel.codeReady && !root.viewModel.finished
                spacing: 8
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        //: Export code section label
                        text: qsTr("EXPORT CODE")
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Theme.secondaryText
                    }
                    Item { Layout.fillWidth: true }
                    SecondaryButton {
                        text: root.viewModel.codeRevealed
                              //: Export code: hide the words again
                              ? qsTr("Hide")
                              //: Export code: show the words
                              : qsTr("Reveal")
                        symbol: root.viewModel.codeRevealed ? "lock" : "eye"
                        onClicked: root.viewModel.codeRevealed ? root.viewModel.hideCode() : root.viewModel.revealCode()
                    }
                    SecondaryButton {
                        //: Copy code button
                        text: qsTr("Copy")
                        symbol: "doc.on.doc"
                        onClicked: root.viewModel.copyCode()
                    }
                }
                Label {
                    //: Export code explanation; the copy leaves the clipboard after a minute
                    text: qsTr("You'll need these 12 words to open this file on another computer. A copied code is removed from the clipboard after one minute.")
                    font.pixelSize: 11
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                GridLayout {
                    columns: 3
                    rowSpacing: 8
                    columnSpacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: 12
                        Rectangle {
                            required property int index
                            Layout.fillWidth: true
                            implicitHeight: 26
                            radius: 6
                            color: Theme.controlBackground
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                x: 8
                                font.family: "monospace"
                                font.pixelSize: 13
                                color: Theme.primaryText
                                text: (parent.index + 1) + "  " + (root.viewModel.codeRevealed ? root.viewModel.words[parent.index] : "••••••")
                            }
                        }
                    }
                }
            }

            Label {
                visible: root.viewModel.exportMode && root.viewModel.codeReady && !root.viewModel.finished
                text: root.viewModel.scopeSummary
                font.pixelSize: 12
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }

            Label {
                visible: root.viewModel.exportError.length > 0
                text: root.viewModel.exportError
                color: Theme.error
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.viewModel.finished
                spacing: 6
                Layout.fillWidth: true
                Repeater {
                    model: root.viewModel.outcomeLines
                    Label {
                        required property string modelData
                        required property int index
                        text: modelData
                        color: index === 0 ? Theme.success : Theme.primaryText
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            ProgressBar {
                visible: root.viewModel.busy
                from: 0
                to: 1
                value: root.viewModel.progress
                Layout.fillWidth: true
                //: Export progress bar
                Accessible.name: qsTr("Export progress")
            }
            SecondaryButton {
                visible: root.viewModel.canRegenerateCode
                //: Regenerate export code button
                text: qsTr("Regenerate code")
                onClicked: root.viewModel.requestRegenerateCode()
            }
            Item { Layout.fillWidth: !root.viewModel.busy }
            SecondaryButton {
                visible: !root.viewModel.finished
                enabled: !root.viewModel.busy
                //: Cancel button
                text: qsTr("Cancel")
                onClicked: root.closeRequested()
            }
            PrimaryButton {
                visible: !root.viewModel.finished
                enabled: root.viewModel.codeReady && !root.viewModel.busy
                text: root.viewModel.exportMode
                      //: Export sheet: choose where to save the archive
                      ? qsTr("Export…")
                      //: Backup download: choose where to save the copy
                      : qsTr("Download…")
                onClicked: saveDialog.open()
            }
            PrimaryButton {
                visible: root.viewModel.finished
                //: Export sheet: close after the export
                text: qsTr("Done")
                onClicked: root.closeRequested()
            }
        }
    }

    AlertDialog {
        visible: root.viewModel.showRegenerateConfirm
        //: Regenerate export code confirm title
        title: qsTr("Replace Export Code?")
        //: Regenerate export code warning
        message: qsTr("This replaces your export code with a new one. Any file you've already exported with the current code can only be opened with that old code — write it down first if you still need it. This doesn't affect any data on this device.")
        onRejected: root.viewModel.cancelRegenerateCode()
        SecondaryButton {
            //: Cancel button
            text: qsTr("Cancel")
            onClicked: root.viewModel.cancelRegenerateCode()
        }
        PrimaryButton {
            tint: Theme.error
            //: Confirm regenerate export code
            text: qsTr("Replace Code")
            onClicked: root.viewModel.confirmRegenerateCode()
        }
    }

    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        //: File type of the archive in the save dialog
        nameFilters: [qsTr("Mivra archive (*.mivra)")]
        defaultSuffix: "mivra"
        currentFile: "file:///" + root.viewModel.defaultFileName()
        onAccepted: root.viewModel.exportTo(selectedFile.toString())
    }
}
