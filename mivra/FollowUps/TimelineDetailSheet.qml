import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// One follow-up in the detail view of its kind: a pregnancy, a custom timeline or a reminder.
Popup {
    id: root

    required property TimelineDetailModel detail

    signal closeRequested()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    objectName: "timelineDetailSheet"
    // Wider when its content asks (a footer's labels in Spanish), never narrower.
    width: Math.max(root.detail.route === "reminder" ? 480 : 420, root.implicitWidth)
    height: Math.min(root.detail.route === "reminder" ? 420 : 640, parent ? parent.height - 40 : 480)
    padding: 0
    // Escape closes at once unless a reminder's edits would be lost: then it asks first.
    closePolicy: Popup.NoAutoClose
    onClosed: root.closeRequested()

    Overlay.modal: Rectangle { color: Qt.alpha("black", Theme.dark ? 0.45 : 0.25) }

    DialogName {
        popup: root
        value: root.detail.title
    }

    background: Rectangle {
        radius: 14
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }

    // Escape reaches the sheet from any field of it; a picker or dialog open over it takes its own.
    function escapePressed() {
        if (root.detail.hasEdits)
            discardEdits.open()
        else
            root.close()
    }

    contentItem: ColumnLayout {
        spacing: 0
        focus: true
        Keys.onEscapePressed: (event) => { event.accepted = true; root.escapePressed() }

        SheetHeader {
            symbol: root.detail.route === "reminder" ? "bell"
                  : root.detail.route === "custom" ? "slider.horizontal.3" : "waveform.path.ecg"
            title: root.detail.title
            //: Completed status label
            subtitle: root.detail.completed ? qsTr("Completed") : ""
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            Item {
                implicitWidth: scroll.availableWidth
                implicitHeight: body.implicitHeight + 40
                Loader {
                    id: body
                    x: 20
                    y: 20
                    width: parent.width - 40
                    sourceComponent: root.detail.route === "reminder" ? reminderBody
                                   : root.detail.route === "custom" ? customBody : pregnancyBody
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        Text {
            visible: root.detail.errorMessage.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            text: root.detail.errorMessage
            font.pixelSize: 12
            color: Theme.error
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
        }
        DetailFooter {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 13
            Layout.bottomMargin: 13
            detail: root.detail
            PlainButton {
                visible: root.detail.route === "reminder"
                text: qsTranslate("Mivra", "Cancel")
                color: Theme.secondaryText
                onClicked: root.close()
            }
            PrimaryButton {
                visible: root.detail.route === "reminder"
                objectName: "reminderSave"
                //: Save reminder edits button
                text: qsTr("Save")
                enabled: !root.detail.saveDisabled
                onClicked: root.detail.save()
            }
            PrimaryButton {
                visible: root.detail.route !== "reminder"
                text: qsTranslate("Mivra", "Close")
                onClicked: root.close()
            }
        }
    }

    Component {
        id: pregnancyBody
        PregnancyDetailView { detail: root.detail }
    }
    Component {
        id: customBody
        CustomTimelineDetailView { detail: root.detail }
    }
    Component {
        id: reminderBody
        ReminderDetailView { detail: root.detail }
    }

    // Asked before Escape throws away what was entered; Cancel closes at once.
    AlertDialog {
        id: discardEdits
        objectName: "discardEditsDialog"
        //: Follow-up detail sheet: asked when Escape would close it with what the doctor entered
        title: qsTr("Discard what you entered?")
        //: Follow-up detail sheet: what closing without saving does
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
