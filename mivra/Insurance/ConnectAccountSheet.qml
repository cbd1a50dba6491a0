import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings
import Mivra.Insurance

// Connects an AI account for invoice reading without leaving the insurance screens: the account
// cards of the settings page over a store of the sheet's own.
Popup {
    id: root

    required property ConnectAccountSheetModel sheet

    signal finished()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 520
    padding: 24
    closePolicy: Popup.CloseOnEscape
    focus: true
    visible: true
    onClosed: {
        root.sheet.close()
        root.finished()
    }

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 12
        focus: true
        // "Done" is the default action.
        Keys.onReturnPressed: root.close()
        Keys.onEnterPressed: root.close()
        Accessible.role: Accessible.Dialog
        //: In-context invoice account sheet title
        Accessible.name: qsTr("Connect an account")

        Label {
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.primaryText
            text: qsTr("Connect an account")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: Theme.secondaryText
            text: qsTr("Photographed invoices are read using an AI account you already have — your Claude or ChatGPT plan. Only the invoice photo and the fields read from it leave this computer; visits, notes, and recordings never do.")
        }
        InvoiceAccountCards {
            Layout.fillWidth: true
            store: root.sheet.store
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            PrimaryButton {
                objectName: "connectAccountDoneButton"
                text: qsTr("Done")
                onClicked: root.close()
            }
        }
    }
}
