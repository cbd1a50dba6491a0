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
    // The most the sheet may take: 640, or less where the window has less room (its content
    // then scrolls above the footer).
    property real maximumHeight: 640
    signal closeRequested()

    implicitWidth: 500
    implicitHeight: Math.min(column.implicitHeight, root.maximumHeight)
    color: Theme.windowBackground
    focus: true

    Keys.onEscapePressed: if (!root.viewModel.busy) root.closeRequested()

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        // The content scrolls; the footer's buttons stay in view, the sheet at most 640 high.
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: content.implicitHeight + 48
            contentWidth: availableWidth
            contentHeight: content.implicitHeight + 48
            clip: true
            // Content past the sheet's bottom is announced by the bar, not only found by scrolling.
            ScrollBar.vertical.policy: contentHeight > height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

            ColumnLayout {
                id: content
                x: 24
                y: 24
                width: scroll.availableWidth - 48
                spacing: 16

                ColumnLayout {
                    spacing: 4
                    Label {
                        text: root.title
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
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

                Label {
                    objectName: "regenerateRefusal"
                    visible: text.length > 0
                    text: root.viewModel.regenerateRefusal
                    color: Theme.secondaryText
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }

                // The scope: full or custom, and in custom mode the content groups with their counts.
                ColumnLayout {
                    visible: root.viewModel.exportMode && root.viewModel.codeReady && !root.viewModel.finished
                    spacing: 12
                    Layout.fillWidth: true
                    //: Export scope picker label
                    Accessible.name: qsTr("Backup contents")

                    // Fixed models throughout: the rows are bound to the view model, never rebuilt while
                    // one of them handles a key or a click.
                    Repeater {
                        model: 2
                        RadioButton {
                            id: option
                            required property int index
                            readonly property var modelData: index === 1
                                //: Custom export scope
                                ? { custom: true, title: qsTr("Customize backup"),
                                    //: Custom backup description
                                    subtitle: qsTr("Leave out attachments, invoices, reports, or recording audio.") }
                                //: Default full export scope
                                : { custom: false, title: qsTr("Full backup — recommended"), subtitle: root.viewModel.fullScopeSubtitle }
                            objectName: modelData.custom ? "customScopeOption" : "fullScopeOption"
                        text: modelData.title
                            checked: root.viewModel.customScope === modelData.custom
                            Accessible.name: modelData.title
                            Accessible.description: modelData.subtitle
                            Layout.fillWidth: true
                            onToggled: {
                                root.viewModel.customScope = modelData.custom
                                if (modelData.custom)
                                    Qt.callLater(() => groupRows.itemAt(0).forceActiveFocus())
                            }
                            // Drawn in the theme's colours: the default mark is a disc in the text's
                            // colour on the field colour, which in dark is a plain white disc.
                            indicator: Rectangle {
                                objectName: "scopeMark"
                                implicitWidth: 18
                                implicitHeight: 18
                                x: option.leftPadding
                                y: option.topPadding + 1
                                radius: width / 2
                                color: option.checked ? Theme.accent : Theme.controlBackground
                                border.width: option.checked ? 0 : 1
                                border.color: Theme.secondaryText
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 7
                                    height: 7
                                    radius: width / 2
                                    color: Theme.onAccent
                                    visible: option.checked
                                }
                            }
                            contentItem: ColumnLayout {
                                spacing: 2
                                Label {
                                    leftPadding: option.indicator.width + option.spacing
                                    text: option.modelData.title
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    color: Theme.primaryText
                                }
                                Label {
                                    leftPadding: option.indicator.width + option.spacing
                                    text: option.modelData.subtitle
                                    font.pixelSize: 11
                                    color: Theme.secondaryText
                                    wrapMode: Text.WordWrap
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }

                    Rectangle {
                        visible: root.viewModel.customScope
                        Layout.fillWidth: true
                        implicitHeight: groupBox.implicitHeight
                        radius: 8
                        color: Theme.controlBackground
                        clip: true
                        ColumnLayout {
                            id: groupBox
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 0
                            Label {
                                //: Required backup section header
                                text: qsTr("Always included").toUpperCase()
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: Theme.tertiaryText
                                leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
                                Layout.fillWidth: true
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: 12
                                spacing: 8
                                Accessible.role: Accessible.StaticText
                                //: Required backup group accessibility label; %1 the count text
                                Accessible.name: qsTr("Patients, Visits and Agenda, always included in every backup, %1").arg(root.viewModel.requiredCountText)
                                Symbol {
                                    name: "checkmark.square.fill"
                                    color: Theme.secondaryText
                                    Layout.alignment: Qt.AlignTop
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Label {
                                        //: Required export content group
                                        text: qsTr("Patients, Visits & Agenda")
                                        font.pixelSize: 14
                                        font.weight: Font.Medium
                                        color: Theme.primaryText
                                    }
                                    Label {
                                        //: Required clinical backup contents
                                        text: qsTr("Clinical records, notes and transcripts, timelines, reminders, your practice profile.")
                                        font.pixelSize: 11
                                        color: Theme.secondaryText
                                        wrapMode: Text.WordWrap
                                        Layout.fillWidth: true
                                    }
                                }
                                Label {
                                    objectName: "requiredCount"
                                    text: root.viewModel.requiredCountText
                                    font.pixelSize: 11
                                    color: Theme.secondaryText
                                    Layout.alignment: Qt.AlignTop
                                }
                            }
                            Label {
                                //: Optional backup section header
                                text: qsTr("Also include").toUpperCase()
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: Theme.tertiaryText
                                leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
                                Layout.fillWidth: true
                            }
                            Repeater {
                                id: groupRows
                                model: 4
                                CheckBox {
                                    id: groupRow
                                    required property int index
                                    readonly property var modelData: root.viewModel.optionalGroups[index]
                                    objectName: "groupCheckBox" + index
                                text: modelData.title
                                    Layout.fillWidth: true
                                    padding: 12
                                    checked: modelData.checked
                                    enabled: modelData.enabled
                                    //: Optional backup group accessibility label; %1 the group's title
                                    Accessible.name: qsTr("Include %1").arg(modelData.title)
                                    Accessible.description: modelData.hint + " " + modelData.countText
                                    onToggled: root.viewModel.setGroupIncluded(modelData.group, checked)
                                    contentItem: RowLayout {
                                        spacing: 8
                                        ColumnLayout {
                                            spacing: 2
                                            Layout.fillWidth: true
                                            Layout.leftMargin: groupRow.indicator.width + groupRow.spacing
                                            Label {
                                                text: groupRow.modelData.title
                                                font.pixelSize: 14
                                                font.weight: Font.Medium
                                                color: groupRow.enabled ? Theme.primaryText : Theme.tertiaryText
                                            }
                                            Label {
                                                text: groupRow.modelData.hint
                                                font.pixelSize: 11
                                                color: Theme.secondaryText
                                                wrapMode: Text.WordWrap
                                                Layout.fillWidth: true
                                            }
                                        }
                                        Label {
                                            text: groupRow.modelData.countText
                                            font.pixelSize: 11
                                            color: Theme.secondaryText
                                            Layout.alignment: Qt.AlignTop
                                        }
                                    }
                                    Rectangle {
                                        visible: groupRow.index > 0
                                        anchors.top: parent.top
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        anchors.leftMargin: 12
                                        height: 1
                                        color: Theme.separator
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        visible: root.viewModel.customScope && root.viewModel.consequenceNote.length > 0
                        Layout.fillWidth: true
                        implicitHeight: noteRow.implicitHeight + 16
                        radius: 8
                        color: Theme.controlBackground
                        RowLayout {
                            id: noteRow
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 6
                            Symbol { name: "info.circle"; color: Theme.secondaryText; Layout.alignment: Qt.AlignTop }
                            Label {
                                text: root.viewModel.consequenceNote
                                font.pixelSize: 11
                                color: Theme.secondaryText
                                wrapMode: Text.WordWrap
                                Layout.fillWidth: true
                                Accessible.name: text
                            }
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
                    visible: root.viewModel.exportError.length > 0
                    text: root.viewModel.exportError
                    color: Theme.error
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }

                // A plain column: its wrapped rows grow downwards as their text needs.
                Column {
                    id: outcome
                    visible: root.viewModel.finished
                    spacing: 8
                    Layout.fillWidth: true
                    RowLayout {
                        width: outcome.width
                        spacing: 6
                        // A finished export or download succeeded: both carry the check.
                        Symbol {
                            name: "checkmark.circle.fill"
                            color: Theme.success
                            size: 18
                            Accessible.ignored: true
                        }
                        Label {
                            objectName: "outcomeTitle"
                            text: root.viewModel.outcomeTitle
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: Theme.success
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }
                    Label {
                        objectName: "outcomeCounts"
                        visible: text.length > 0
                        text: root.viewModel.outcomeCounts
                        font.pixelSize: 14
                        color: Theme.primaryText
                        wrapMode: Text.WordWrap
                        width: outcome.width
                    }
                    Label {
                        objectName: "outcomeLeftOut"
                        visible: text.length > 0
                        text: root.viewModel.outcomeLeftOut
                        font.pixelSize: 14
                        color: Theme.secondaryText
                        wrapMode: Text.WordWrap
                        width: outcome.width
                    }
                    Repeater {
                        model: root.viewModel.outcomeSkippedFiles
                        Label {
                            required property string modelData
                            text: modelData
                            font.pixelSize: 14
                            color: Theme.warning
                            wrapMode: Text.WordWrap
                            width: outcome.width
                        }
                    }
                    Label {
                        objectName: "outcomeUnreadable"
                        visible: text.length > 0
                        text: root.viewModel.outcomeUnreadable
                        font.pixelSize: 14
                        color: Theme.orange
                        wrapMode: Text.WordWrap
                        width: outcome.width
                    }
                }
            }
        }


        // What the export will hold, outside the scrolled content: always in sight above the
        // buttons, however little room the window leaves the sheet.
        RowLayout {
            objectName: "exportSummary"
            visible: root.viewModel.exportMode && root.viewModel.codeReady && !root.viewModel.finished
            spacing: 4
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            Layout.bottomMargin: 4
            Accessible.role: Accessible.StaticText
            Accessible.name: root.viewModel.summaryTitle + " " + root.viewModel.summaryDetail
            Label {
                text: root.viewModel.summaryTitle
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Layout.alignment: Qt.AlignTop
            }
            Label {
                objectName: "summaryDetail"
                text: root.viewModel.summaryDetail
                font.pixelSize: 14
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
            }
        }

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
        message: qsTr("This replaces your export code with a new one. Any file you've already exported with the current code can only be opened with that old code — write it down first if you still need it. The code is also your practice's sync key: if this device syncs again later, it needs the practice's 12 words typed in Settings → Sync.")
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
        // Qt's own dialog (no platform dialog) says "Open" in save mode unless told.
        //: Save dialog: the button that saves the file
        acceptLabel: qsTr("Save")
        //: File type of the archive in the save dialog
        nameFilters: [qsTr("Mivra archive (*.mivra)")]
        defaultSuffix: "mivra"
        currentFolder: SaveLocation.folder("archives")
        currentFile: SaveLocation.placed(root.viewModel.defaultFileUrl(), "archives")
        onAccepted: {
            SaveLocation.remember("archives", selectedFile)
            root.viewModel.exportTo(selectedFile.toString())
        }
    }
}
