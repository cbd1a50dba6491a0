import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.PatientDetail

// The patient detail pane: nothing selected, the new-visit search, or the open patient's record
// (header over body). Every change of what it shows fades in; the record of another patient is
// built afresh (keyed by the patient's id), so nothing of the patient before stays on it: not
// its rail's counts, not the name in its dialogs. The editor model's errors show in one alert.
Item {
    id: root

    required property PatientDetailScreens screens
    // The attachment screens' factory (Mivra.Attachments), which makes the rail's cards.
    property QtObject attachments: null
    readonly property EditorViewModel editor: root.screens.editor

    // What the pane shows; a change plays the transition.
    readonly property string contentKey: root.editor.mode === "viewing" || root.editor.mode === "editing"
                                         ? "patient:" + root.editor.patientId : root.editor.mode

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: root.editor.mode === "creating" ? creating
                         : root.editor.mode === "empty" ? emptyState : record
        opacity: 1
    }

    // The key the content was built for.
    property string builtKey
    Component.onCompleted: root.builtKey = root.contentKey
    onContentKeyChanged: {
        if (root.builtKey.startsWith("patient:") && root.contentKey.startsWith("patient:")) {
            content.active = false
            content.active = true
        }
        root.builtKey = root.contentKey
        appear.restart()
    }
    ParallelAnimation {
        id: appear
        NumberAnimation { target: content; property: "opacity"; from: 0; to: 1; duration: Theme.reduceMotion ? 120 : 240; easing.type: Easing.OutCubic }
        NumberAnimation { target: content; property: "y"; from: Theme.reduceMotion ? 0 : 6; to: 0; duration: 240; easing.type: Easing.OutCubic }
    }

    Component {
        id: emptyState
        Item {
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 420)
                spacing: 10
                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "person.crop.circle.badge.plus"
                    size: 44
                    color: Theme.secondaryText
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    //: Empty state label
                    text: qsTr("No Patient Selected")
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.primaryText
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    //: Empty state message
                    text: qsTr("Select a patient from the sidebar to view their information, or create a new patient to get started")
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
            }
        }
    }

    Component {
        id: creating
        CreatingView {
            editor: root.editor
        }
    }

    Component {
        id: record
        Column {
            // The record as a screen reader enters it (on its visit card, as it opens): whose it
            // is, with her chips; the heading and the chips themselves are no stops of the keyboard.
            Accessible.role: Accessible.Grouping
            Accessible.name: [root.screens.record.name, root.screens.record.ageChip, root.screens.record.identityChip,
                              root.screens.record.insurerChip].filter(text => text.length > 0).join(", ")
            PatientHeader {
                id: header
                width: parent.width
                screens: root.screens
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
            }
            PatientBody {
                objectName: "patientBody"
                width: parent.width
                height: parent.height - header.height - 1
                screens: root.screens
                attachments: root.attachments
            }
        }
    }

    ErrorAlert {
        message: root.editor.errorDescription
        detail: root.editor.errorSuggestion
        onDismissed: root.editor.clearError()
    }
}
