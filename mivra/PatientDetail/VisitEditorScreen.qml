import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail
import Mivra.Claims

// The visit editor: the patient's context on the left (back to the record, open follow-ups, the
// visits), the edited visit on the right (type, date, insurer, notes saved automatically,
// attachments) with the actions to leave and to generate the claim.
Item {
    id: root

    required property PatientDetailScreens screens
    // The attachment screens' factory (Mivra.Attachments), which makes the visit's file grid.
    property QtObject attachments: null
    readonly property EditorViewModel editor: root.screens.editor
    readonly property VisitEditorModel model: root.screens.visitEditor
    // The notes editor, for tests that type into it.
    readonly property Item notesEditor: contentLoader.item ? contentLoader.item.notesEditor : null

    implicitHeight: 560

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // -- The context rail
        ScrollView {
            Layout.preferredWidth: 250
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: 250 - 28
                x: 14
                y: 14
                spacing: 18

                AbstractButton {
                    //: Back to patient record
                    Accessible.name: qsTr("Back to record")
                    implicitWidth: backLabel.implicitWidth
                    implicitHeight: backLabel.implicitHeight
                    contentItem: Row {
                        id: backLabel
                        spacing: 4
                        Symbol { name: "chevron.left"; size: 13; weight: "bold"; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: qsTr("Back to record")
                            font.pixelSize: 13
                            font.bold: true
                            color: Theme.accent
                        }
                    }
                    onClicked: root.model.close()
                }

                ColumnLayout {
                    visible: root.screens.record.followUps.length > 0
                    Layout.fillWidth: true
                    spacing: 8
                    SectionHeader {
                        //: Context rail section
                        text: qsTr("Follow-ups")
                    }
                    Repeater {
                        model: root.screens.record.followUps
                        // A card to click, and a stop of the Tab chain that Space or Return opens.
                        delegate: AbstractButton {
                            id: followUpCard
                            required property var modelData
                            objectName: "railFollowUp"
                            Layout.fillWidth: true
                            focusPolicy: Qt.TabFocus
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 9
                            bottomPadding: 9
                            Accessible.name: followUpCard.modelData.title + ", " + followUpCard.modelData.progress
                            background: PlainCard { cornerRadius: 10 }
                            contentItem: Column {
                                id: followUpText
                                Text { text: followUpCard.modelData.title; font.pixelSize: 12; font.weight: Font.DemiBold; color: Theme.primaryText; width: followUpText.width; elide: Text.ElideRight }
                                Text { text: followUpCard.modelData.progress; font.pixelSize: 11; color: Theme.secondaryText; width: followUpText.width; elide: Text.ElideRight }
                            }
                            onClicked: root.screens.requestPage("timeline:" + followUpCard.modelData.id)
                            Keys.onReturnPressed: followUpCard.clicked()
                            Keys.onEnterPressed: followUpCard.clicked()
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        SectionHeader {
                            //: Context rail visits section
                            text: qsTr("Visits")
                        }
                        Item { Layout.fillWidth: true }
                        AbstractButton {
                            //: New visit action
                            readonly property string label: "+ " + qsTr("New")
                            // Said in words, and what it makes: the sign and "New" alone say neither.
                            //: New visit action, as a screen reader says it
                            Accessible.name: qsTr("New visit")
                            implicitWidth: newLabel.implicitWidth
                            implicitHeight: newLabel.implicitHeight
                            contentItem: Text {
                                id: newLabel
                                text: parent.label
                                font.pixelSize: 11
                                font.bold: true
                                color: Theme.accent
                            }
                            // A record deleted elsewhere takes no new visit.
                            enabled: !root.editor.patientDeleted
                            onClicked: root.model.newVisit()
                        }
                    }
                    Repeater {
                        model: root.screens.visits
                        delegate: VisitRailRow {
                            required property string visitId
                            Layout.fillWidth: true
                            onOpened: root.model.openVisit(visitId)
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Theme.separator
        }

        // -- The editor column
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            // Whose visit it is, as a screen reader says it when the keyboard enters the visit (in
            // its notes, as it opens): the heading with her name is no stop of the keyboard.
            Accessible.role: Accessible.Grouping
            //: The visit editor as a screen reader names it: %1 the visit's title ("New visit", "Visit · #2"), %2 the patient's name
            Accessible.name: qsTr("%1 of %2").arg(root.model.title).arg(root.model.patientName)

            RowLayout {
                objectName: "visitEditorHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                // Below the strip the window's record button takes at the pane's top corner.
                Layout.topMargin: 22
                Layout.bottomMargin: 15
                spacing: 14
                Item {
                    implicitWidth: 44
                    implicitHeight: 44
                    Avatar { anchors.centerIn: parent; initials: root.model.initials }
                }
                // Whose visit this is, the page's heading for a screen reader.
                Text {
                    Layout.fillWidth: true
                    text: root.model.patientName
                    font.pixelSize: 18
                    font.bold: true
                    color: Theme.primaryText
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.separator }

            ScrollView {
                id: scroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                Loader {
                    id: contentLoader
                    width: scroll.availableWidth
                    active: root.model.ready
                    sourceComponent: editedVisit
                    onLoaded: KeyboardFocus.giveTo(contentLoader.item, root.screens.visitEditorFocus)
                }
            }

            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.separator }

            // -- Footer
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: footer.implicitHeight + 26
                color: Theme.controlBackground
                RowLayout {
                    id: footer
                    objectName: "visitEditorFooter"
                    anchors.fill: parent
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    spacing: 9
                    // As wide as its words ask, narrower where the buttons need the room (a narrow
                    // window, a long warning): its words then wrap, and the buttons keep the margin.
                    Row {
                        id: saveStatusRow
                        Layout.fillWidth: true
                        Layout.preferredWidth: (warningSymbol.visible ? warningSymbol.width + spacing : 0)
                                               + saveStatus.implicitWidth
                        spacing: 5
                        Symbol {
                            id: warningSymbol
                            visible: root.editor.notesSaveFailing || root.editor.visitDeleted
                            name: "exclamationmark.triangle.fill"
                            size: 12
                            color: Theme.warning
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            id: saveStatus
                            objectName: "saveStatus"
                            // Read out too: a screen reader tells a visit deleted elsewhere.
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: saveStatusRow.width - (warningSymbol.visible ? warningSymbol.width + saveStatusRow.spacing : 0)
                            wrapMode: Text.Wrap
                            text: root.editor.patientDeleted
                                  //: Footer of the visit editor once the patient was deleted on another computer or in another window
                                  ? qsTr("This patient was deleted elsewhere — notes are no longer saved")
                                  : root.editor.visitDeleted
                                  //: Footer of the visit editor once the visit was deleted elsewhere: nothing typed is stored
                                  ? qsTr("This visit was deleted — notes are no longer saved")
                                  : root.editor.notesSaveFailing
                                  //: Footer of the visit editor while the notes could not be stored and a retry waits
                                  ? qsTr("Notes not saved yet — retrying")
                                  //: Autosave indicator
                                  : qsTr("Saves automatically")
                            font.pixelSize: 12
                            color: root.editor.notesSaveFailing || root.editor.visitDeleted ? Theme.warning : Theme.tertiaryText
                        }
                    }
                    SecondaryButton {
                        //: Save and return button
                        text: qsTr("Save and return")
                        onClicked: root.model.close()
                    }
                    PrimaryButton {
                        //: Generate claim button
                        text: qsTr("Generate claim")
                        symbol: "doc.badge.plus"
                        objectName: "generateClaimButton"
                        // A visit deleted elsewhere has nothing left to claim for.
                        enabled: !root.editor.visitDeleted
                        onClicked: root.screens.requestPage("claimForm")
                    }
                }
            }
        }
    }

    Component {
        id: editedVisit

        ColumnLayout {
            readonly property alias notesEditor: notes
            spacing: 17

            Item { Layout.preferredHeight: 4 - 17 }

            // Title row
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Row {
                    spacing: 8
                    Text {
                        text: root.model.title
                        font.pixelSize: 20
                        font.bold: true
                        color: Theme.primaryText
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Rectangle {
                        width: badge.implicitWidth + 18
                        height: badge.implicitHeight + 6
                        radius: 7
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.09)
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            id: badge
                            anchors.centerIn: parent
                            //: Editing-here badge
                            text: qsTr("Editing here")
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Theme.accent
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                OverflowMenuButton {
                    objectName: "visitOverflowMenu"
                    MenuItem {
                        //: Delete visit menu item
                        text: qsTr("Delete visit")
                        onTriggered: deleteDialog.open()
                    }
                }
            }

            // Visit type
            ColumnLayout {
                Layout.leftMargin: 24
                spacing: 9
                SectionHeader {
                    //: Visit type section header
                    text: qsTr("Visit type")
                }
                VisitTypeChips {
                    options: root.model.visitTypeNames
                    selectedIndex: root.model.visitTypeIndex
                    onChosen: (index) => root.model.selectType(index)
                }
            }

            // Date and insurer
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                spacing: 10
                FieldCard {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    //: Date/time field label
                    label: qsTr("Date and time")
                    EditableDate {
                        date: root.model.visitDate
                        showsTime: true
                        //: Screen reader: which date the visit editor's date button shows
                        what: qsTr("Visit date")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        onCommitted: (newDate) => root.model.commitDate(newDate)
                    }
                }
                FieldCard {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    //: Insurer field label
                    label: qsTr("Insurer")
                    InsurerPicker {
                        objectName: "visitInsurerPicker"
                        //: Insurer field label
                        label: qsTr("Insurer")
                        showsLabel: false
                        selectionKey: root.model.insurerKey
                        selectionName: root.model.insurerName
                        accepted: root.model.insurerOptions
                        onChosen: key => root.model.selectInsurer(key)
                        onAddNew: root.screens.requestPage("insuranceSettings")
                    }
                }
            }

            // Clinical notes
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                spacing: 9
                SectionHeader {
                    //: Clinical notes section header
                    text: qsTr("Clinical notes")
                }
                // An edit made at once elsewhere replaced text of these notes: said, shown and offered back.
                ColumnLayout {
                    objectName: "notesReplacedNotice"
                    Layout.fillWidth: true
                    visible: root.model.notesReplacedElsewhere
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Symbol {
                            name: "exclamationmark.triangle.fill"
                            size: 12
                            color: Theme.warning
                        }
                        Text {
                            Layout.fillWidth: true
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            wrapMode: Text.Wrap
                            //: Visit editor: two edits of the notes were made at once (on two computers, or in two windows) and one replaced the other's text, which is kept
                            text: qsTr("These notes were edited in two places at once, and one edit replaced the other. The replaced text is kept:")
                            font.pixelSize: 12
                            color: Theme.warning
                        }
                    }
                    Text {
                        objectName: "replacedNotesText"
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        text: root.model.replacedNotesText
                        font.pixelSize: 12
                        font.italic: true
                        color: Theme.secondaryText
                    }
                    RowLayout {
                        Layout.leftMargin: 20
                        spacing: 8
                        SecondaryButton {
                            //: Visit editor: the kept text that another edit replaced becomes the notes again
                            text: qsTr("Restore replaced text")
                            onClicked: root.model.restoreReplacedNotes()
                        }
                        SecondaryButton {
                            //: Visit editor: the notes stay as they are; the replaced text stays in the visit's history
                            text: qsTr("Keep current notes")
                            onClicked: root.model.dismissReplacedNotes()
                        }
                    }
                }
                RichTextEditor {
                    id: notes
                    objectName: "notesEditor"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(260, implicitHeight)
                    minHeight: 200
                    //: Rich text editor placeholder
                    placeholder: qsTr("Start typing your notes…")
                    storedText: root.model.notes
                    onEdited: root.model.editNotes(storedText)
                }
            }

            // Attachments
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 20
                spacing: 9
                SectionHeader {
                    //: Attachments section header
                    text: qsTr("Attachments")
                }
                // The visit's file grid, made anew for each edited visit.
                Loader {
                    id: attachmentsLoader
                    Layout.fillWidth: true
                    readonly property string visitId: root.editor.mode === "editing" ? root.editor.editedVisitId : ""
                    onVisitIdChanged: attachmentsLoader.showGrid()
                    Component.onCompleted: attachmentsLoader.showGrid()
                    function showGrid() {
                        if (attachmentsLoader.visitId.length === 0 || !root.attachments) {
                            attachmentsLoader.source = ""
                            return
                        }
                        attachmentsLoader.setSource("qrc:/Mivra/Attachments/AttachmentListView.qml", {
                            screens: root.attachments,
                            visitId: attachmentsLoader.visitId
                        })
                    }
                }
            }

            Dialog {
                id: deleteDialog
                parent: Overlay.overlay
                anchors.centerIn: parent
                modal: true
                width: 400
                //: Delete visit confirmation title
                title: qsTr("Delete this visit?")
                contentItem: Label {
                    wrapMode: Text.WordWrap
                    //: Delete visit confirmation message
                    text: qsTr("This permanently deletes this visit's notes and attachments. This cannot be undone.")
                }
                footer: DialogButtonBox {
                    Button {
                        //: Cancel button
                        text: qsTr("Cancel")
                        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                    }
                    Button {
                        //: Delete button
                        text: qsTr("Delete")
                        DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                        onClicked: {
                            deleteDialog.close()
                            root.model.deleteVisit()
                        }
                    }
                }
            }
        }
    }

    ErrorAlert {
        message: root.editor.errorDescription
        detail: root.editor.errorSuggestion
        onDismissed: root.editor.clearError()
    }
}
