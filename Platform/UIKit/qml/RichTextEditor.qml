import QtQuick
import QtQuick.Controls
import Mivra.UI

// The editor of clinical notes: the formatting toolbar over a rich text area, in one framed box
// with a focus ring. It edits the notes in their stored form: set storedText to show notes, and
// read it again after edited(); the caller decides when to save. Given the keyboard, it puts
// it in the text.
FocusScope {
    id: root

    property alias storedText: controller.storedText
    property string placeholder: ""
    property real minHeight: DesignSystem.size.editorMinHeight
    // The caller's items, placed in the toolbar after the colours.
    default property alias toolbarTrailing: toolbar.trailing
    readonly property alias controller: controller
    readonly property alias textArea: textArea

    signal edited()

    // The document is handed over once the text area is complete, so nothing it does while being
    // set up replaces the loaded notes.
    Component.onCompleted: controller.textDocument = textArea.textDocument

    implicitWidth: 480
    implicitHeight: toolbarRow.height + 1 + root.minHeight + 2 * DesignSystem.spacing.md

    RichTextController {
        id: controller
        cursorPosition: textArea.cursorPosition
        selectionStart: textArea.selectionStart
        selectionEnd: textArea.selectionEnd
        onEdited: root.edited()
        onSelectionRequested: textArea.select(controller.requestedAnchor, controller.requestedCursorPosition)
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: DesignSystem.cornerRadius.md
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator

        Item {
            id: toolbarRow
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: toolbar.implicitHeight + 2 * DesignSystem.spacing.sm

            FormattingToolbar {
                id: toolbar
                anchors.fill: parent
                anchors.leftMargin: DesignSystem.spacing.md
                anchors.rightMargin: DesignSystem.spacing.md
                controller: controller
            }
        }

        Rectangle {
            id: divider
            anchors { left: parent.left; right: parent.right; top: toolbarRow.bottom }
            height: 1
            color: Qt.rgba(Theme.separator.r, Theme.separator.g, Theme.separator.b, DesignSystem.opacity.strong)
        }

        Rectangle {
            id: surface
            anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom; margins: 1; topMargin: 0 }
            radius: DesignSystem.cornerRadius.md - 1
            color: Theme.textBackground

            // Square off the surface's upper corners under the divider.
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: parent.radius
                color: parent.color
            }

            Flickable {
                id: flickable
                anchors.fill: parent
                anchors.margins: DesignSystem.spacing.md
                contentWidth: width
                contentHeight: textArea.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }

                TextArea.flickable: TextArea {
                    id: textArea
                    focus: true
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.Wrap
                    persistentSelection: true
                    selectByMouse: true
                    padding: 0
                    background: null
                    color: Theme.primaryText
                    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)
                    selectedTextColor: Theme.primaryText
                    font.pixelSize: DesignSystem.fontSize.subtitle
                    Accessible.name: root.placeholder

                    Keys.onPressed: (event) => {
                        // Tab types a tab into the notes; Ctrl+Tab and Ctrl+Shift+Tab leave them
                        // for the next or the previous control, as in the desktop's text editors,
                        // so the keyboard alone never stays caught in the notes.
                        if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) && (event.modifiers & Qt.ControlModifier)) {
                            const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                            const next = textArea.nextItemInFocusChain(forward)
                            if (next)
                                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                            event.accepted = true
                            return
                        }
                        if (!(event.modifiers & Qt.ControlModifier) || (event.modifiers & (Qt.AltModifier | Qt.ShiftModifier)))
                            return
                        if (event.key === Qt.Key_B) {
                            controller.toggleBold()
                            event.accepted = true
                        } else if (event.key === Qt.Key_I) {
                            controller.toggleItalic()
                            event.accepted = true
                        } else if (event.key === Qt.Key_U) {
                            controller.toggleUnderline()
                            event.accepted = true
                        }
                    }
                }
            }

            Text {
                anchors { left: parent.left; top: parent.top; right: parent.right }
                // Where the text area's first character sits: its padding plus the document margin.
                anchors.leftMargin: DesignSystem.spacing.md + DesignSystem.spacing.xs
                anchors.topMargin: DesignSystem.spacing.md + DesignSystem.spacing.xs
                anchors.rightMargin: DesignSystem.spacing.md
                text: root.placeholder
                visible: textArea.length === 0 && !textArea.activeFocus
                color: Theme.tertiaryText
                font.pixelSize: DesignSystem.fontSize.subtitle
                elide: Text.ElideRight
            }

            MouseArea {
                // A click below the text still puts the caret in the editor.
                anchors.fill: parent
                z: -1
                cursorShape: Qt.IBeamCursor
                onPressed: (mouse) => {
                    textArea.forceActiveFocus()
                    textArea.cursorPosition = textArea.length
                    mouse.accepted = false
                }
            }
        }

        Rectangle {
            // The focus ring, half outside the box.
            anchors.fill: parent
            anchors.margins: -1
            radius: parent.radius + 1
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, DesignSystem.opacity.strong)
            visible: textArea.activeFocus
        }
    }
}
