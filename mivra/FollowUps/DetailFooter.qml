import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The footer of a follow-up's detail: Delete (after a confirmation), End or Reopen when offered,
// and the closing buttons the view adds.
RowLayout {
    id: root

    required property TimelineDetailModel detail
    default property alias trailing: trailingRow.data

    spacing: 14

    PlainButton {
        objectName: "detailDelete"
        text: qsTranslate("Mivra", "Delete")
        symbol: "trash"
        color: Theme.error
        textSize: 13
        onClicked: confirm.open()
    }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
    PlainButton {
        visible: root.detail.canDeactivate
        text: root.detail.deactivateTitle
        onClicked: root.detail.deactivate()
    }
    PlainButton {
        visible: root.detail.canReopen
        //: Reopen timeline button
        text: qsTr("Reopen")
        onClicked: root.detail.reopen()
    }
    RowLayout {
        id: trailingRow
        spacing: 14
    }

    AlertDialog {
        id: confirm
        title: root.detail.deleteTitle
        message: root.detail.deleteMessage
        SecondaryButton {
            text: qsTranslate("Mivra", "Cancel")
            onClicked: confirm.close()
        }
        PrimaryButton {
            text: qsTranslate("Mivra", "Delete")
            tint: Theme.error
            onClicked: {
                confirm.close()
                root.detail.confirmDelete()
            }
        }
    }
}
