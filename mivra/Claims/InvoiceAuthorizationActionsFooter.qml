import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The review sheet's action bar: re-read, discard, skip, cancel and "Confirm & Ready", with what
// still blocks confirming under the buttons. It keeps no state: the sheet decides everything.
Rectangle {
    id: root

    required property bool isRetryingExtraction
    required property bool isDirty
    required property bool showsSkip
    required property bool canCommit
    required property bool isConfirming
    required property string missingRequirementsHelp

    signal retry()
    signal discard()
    signal skip()
    signal cancel()
    signal commit()

    // Room for everything on one row: the buttons' natural widths and the spacing between them.
    readonly property bool oneRow: width - 24 >= retryButton.implicitWidth + 12 + 12
                                   + (root.isDirty ? discardButton.implicitWidth + 12 : 0)
                                   + (root.showsSkip ? 60 : 0) + 80 + 140 + 36

    implicitHeight: bar.implicitHeight + 24 + 1
    color: Theme.windowBackground
    Accessible.role: Accessible.Grouping

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.separator
    }

    ColumnLayout {
        id: bar
        anchors { fill: parent; margins: 12; topMargin: 13 }
        spacing: 4

        // One row when it fits, else two, the primary action against the trailing edge.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            PlainTextButton {
                id: retryButton
                enabled: !root.isRetryingExtraction
                font.pixelSize: 12
                //: Authorization sheet: retry extraction
                text: qsTr("Try extraction again")
                color: Theme.secondaryText
                onClicked: root.retry()
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
            PlainTextButton {
                id: discardButton
                visible: root.isDirty
                font.pixelSize: 12
                //: Authorization sheet: explicit destructive discard
                text: qsTr("Discard corrections")
                color: Theme.error
                onClicked: root.discard()
            }
            Loader {
                active: root.oneRow
                visible: active
                sourceComponent: trailingButtons
            }
        }
        RowLayout {
            visible: !root.oneRow
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
            Loader {
                active: !root.oneRow
                sourceComponent: trailingButtons
            }
        }

        Label {
            Layout.fillWidth: true
            visible: !root.canCommit
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: Theme.secondaryText
            text: root.missingRequirementsHelp
        }
    }

    // Skip, Cancel and Confirm, in whichever row they stand.
    Component {
        id: trailingButtons
        RowLayout {
            spacing: 12
            PlainTextButton {
                visible: root.showsSkip
                //: Authorization sheet: skip this claim, draft saved, advance to the next
                text: qsTr("Skip")
                color: Theme.secondaryText
                onClicked: root.skip()
            }
            PlainTextButton {
                //: Cancel button
                text: qsTr("Cancel")
                color: Theme.secondaryText
                onClicked: root.cancel()
            }
            PrimaryButton {
                objectName: "confirmButton"
                enabled: root.canCommit && !root.isConfirming
                //: Authorization sheet primary action
                text: qsTr("Confirm & Ready")
                Accessible.name: text
                ToolTip.visible: hovered && !root.canCommit
                ToolTip.text: root.missingRequirementsHelp
                onClicked: root.commit()
            }
        }
    }
}
