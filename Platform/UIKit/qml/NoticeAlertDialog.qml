import QtQuick
import Mivra.UI

// The dialog of a NoticeAlert: what it shows comes from the alert, which hears how it closed.
AlertDialog {
    id: root

    required property NoticeAlert notice

    objectName: root.notice.dialogName
    visible: true
    title: root.notice.title
    message: root.notice.message
    detail: root.notice.detail
    onClosed: root.notice.dismissed()

    SecondaryButton {
        visible: root.notice.cancelText.length > 0
        text: root.notice.cancelText
        onClicked: root.close()
    }
    PrimaryButton {
        text: root.notice.buttonText
        tint: root.notice.buttonTint
        onClicked: {
            root.notice.accepted()
            root.close()
        }
    }
}
