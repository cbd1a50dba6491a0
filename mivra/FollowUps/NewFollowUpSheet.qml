import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The new follow-up sheet: a reminder, a pregnancy or a custom timeline for the open patient.
// The tabs keep their drafts; Create stores the shown tab's draft and the sheet closes once it is
// stored. A failed store leaves the sheet open with the reason.
Popup {
    id: root

    required property NewFollowUpViewModel sheet

    signal closeRequested()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 540
    height: Math.max(340, Math.min(680, parent ? parent.height - 40 : 560))
    padding: 0
    // Escape closes a sheet with nothing entered at once, and asks first otherwise.
    closePolicy: Popup.NoAutoClose
    onClosed: root.closeRequested()

    Overlay.modal: Rectangle { color: Qt.alpha("black", Theme.dark ? 0.45 : 0.25) }

    DialogName {
        popup: root
        //: New follow-up sheet title
        value: qsTr("New follow-up")
    }

    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }

    // Escape reaches the sheet from any field of it; a picker or dialog open over it takes its own.
    function escapePressed() {
        if (root.sheet.hasEdits)
            discardEdits.open()
        else
            root.close()
    }

    contentItem: ColumnLayout {
        spacing: 0
        focus: true
        Keys.onEscapePressed: (event) => { event.accepted = true; root.escapePressed() }

        SheetHeader {
            symbol: "waveform.path.ecg"
            //: New follow-up sheet title
            title: qsTr("New follow-up")

            Row {
                spacing: 9
                Repeater {
                    model: [
                        //: Follow-up tab: reminder
                        { value: "reminder", label: qsTr("Reminder"), symbol: "bell" },
                        //: Follow-up tab: pregnancy
                        { value: "pregnancy", label: qsTr("Pregnancy"), symbol: "waveform.path.ecg" },
                        //: Follow-up tab: custom
                        { value: "custom", label: qsTr("Custom"), symbol: "slider.horizontal.3" }
                    ]
                    // A tab button: a screen reader meets a page tab, checked while chosen (a
                    // control's own role replaces any role given to it once a screen reader
                    // listens, and a checkable button's is a check box).
                    delegate: TabButton {
                        id: tab
                        required property var modelData
                        readonly property bool selected: root.sheet.tab === modelData.value
                        objectName: "tab_" + modelData.value
                        // Checked only as the sheet's choice says, never unchecked by a sibling.
                        autoExclusive: false
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 8
                        bottomPadding: 8
                        text: modelData.label
                        checked: tab.selected
                        Accessible.name: modelData.label
                        Accessible.checked: tab.selected
                        onClicked: {
                            root.sheet.selectTab(modelData.value)
                            tab.checked = Qt.binding(() => tab.selected)
                        }
                        contentItem: Row {
                            spacing: 7
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: tab.modelData.symbol
                                size: 12
                                color: tab.selected ? Theme.accent : Theme.secondaryText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: tab.text
                                font.pixelSize: 13
                                font.weight: tab.selected ? Font.Bold : Font.DemiBold
                                color: tab.selected ? Theme.accent : Theme.secondaryText
                            }
                        }
                        background: Rectangle {
                            radius: 10
                            color: tab.selected ? Qt.alpha(Theme.accent, 0.09) : "transparent"
                            border.width: tab.visualFocus ? 2 : 1
                            border.color: tab.selected || tab.visualFocus ? Qt.alpha(Theme.accent, 0.42) : "transparent"
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Loader {
                width: scroll.availableWidth
                sourceComponent: root.sheet.tab === "pregnancy" ? pregnancyTab
                               : root.sheet.tab === "custom" ? customTab : reminderTab
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        Text {
            visible: root.sheet.errorMessage.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            text: root.sheet.errorMessage
            font.pixelSize: 12
            color: Theme.error
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 13
            Layout.bottomMargin: 13
            spacing: 14
            Text {
                Layout.fillWidth: true
                text: root.sheet.footerHint
                font.pixelSize: 12
                color: Theme.secondaryText
                elide: Text.ElideRight
            }
            PlainButton {
                //: Cancel button
                text: qsTranslate("Mivra", "Cancel")
                color: Theme.secondaryText
                onClicked: root.close()
            }
            PrimaryButton {
                objectName: "createButton"
                text: root.sheet.createButtonTitle
                enabled: !root.sheet.createDisabled
                onClicked: root.sheet.create()
            }
        }
    }

    Component {
        id: reminderTab
        Item {
            implicitHeight: reminderForm.implicitHeight + 40
            ReminderTab {
                id: reminderForm
                x: 20; y: 20
                width: parent.width - 40
                sheet: root.sheet
            }
        }
    }
    Component {
        id: pregnancyTab
        Item {
            implicitHeight: pregnancyForm.implicitHeight + 40
            PregnancyTab {
                id: pregnancyForm
                x: 20; y: 20
                width: parent.width - 40
                form: root.sheet.pregnancy
            }
        }
    }
    Component {
        id: customTab
        Item {
            implicitHeight: customForm.implicitHeight + 40
            CustomTimelineTab {
                id: customForm
                x: 20; y: 20
                width: parent.width - 40
                form: root.sheet.custom
            }
        }
    }

    AlertDialog {
        id: multiMethod
        visible: root.sheet.showingMultiMethodDialog
        //: Multi-method pregnancy detection dialog title
        title: qsTr("Several complete dating methods were detected.")
        //: Multi-method pregnancy detection dialog explanation
        message: qsTr("You can track only the selected method, or create a separate timeline for each complete method.")
        closePolicy: Popup.CloseOnEscape
        onRejected: root.sheet.cancelMultiMethodDialog()
        SecondaryButton {
            text: qsTranslate("Mivra", "Cancel")
            onClicked: root.sheet.cancelMultiMethodDialog()
        }
        SecondaryButton {
            objectName: "trackOnly"
            text: root.sheet.trackOnlyText
            onClicked: root.sheet.trackOnlySelectedMethod()
        }
        PrimaryButton {
            objectName: "trackAll"
            text: root.sheet.trackAllText
            onClicked: root.sheet.trackAllCompleteMethods()
        }
    }

    // Asked before Escape throws away what was entered; Cancel closes at once.
    AlertDialog {
        id: discardEdits
        objectName: "discardEditsDialog"
        //: New follow-up sheet: asked when Escape would close it with what the doctor entered
        title: qsTr("Discard what you entered?")
        //: New follow-up sheet: what closing without saving does
        message: qsTr("Closing now loses what you entered here.")
        SecondaryButton {
            objectName: "keepEditing"
            //: Stay in the sheet with what was entered
            text: qsTr("Keep editing")
            onClicked: discardEdits.close()
        }
        PrimaryButton {
            objectName: "discardEdits"
            tint: Theme.error
            //: Close the sheet, losing what was entered
            text: qsTr("Discard")
            onClicked: { discardEdits.close(); root.close() }
        }
    }
}
