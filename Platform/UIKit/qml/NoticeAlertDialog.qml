import QtQuick
import Mivra.UI

// The dialog of a NoticeAlert: what it shows comes from the alert, which hears how it closed. It
// takes the keyboard as it shows, and Escape closes it as its cancel. A notice (one button) takes
// Return as its button; an alert that asks gives the keyboard to its cancel, and its default,
// which may destroy, waits for a click.
AlertDialog {
    id: root

    required property NoticeAlert notice

    objectName: root.notice.dialogName
    visible: true
    focus: true
    title: root.notice.title
    message: root.notice.message
    detail: root.notice.detail
    onClosed: root.notice.dismissed()

    SecondaryButton {
        visible: root.notice.cancelText.length > 0
        focus: visible
        text: root.notice.cancelText
        onClicked: root.close()
    }
    PrimaryButton {
        text: root.notice.buttonText
        tint: root.notice.buttonTint
        focus: root.notice.cancelText.length === 0
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: {
            root.notice.accepted()
            root.close()
        }
    }
}
