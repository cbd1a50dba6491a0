import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// The AI account block: its title, the privacy paragraph and the account cards over a store of
// its own, made once when the block is created.
ColumnLayout {
    id: root

    required property InvoiceAccountStore store

    spacing: 8

    SettingsSectionTitle {
        //: Title of the block where the doctor connects an AI account
        text: qsTr("Invoice reading (AI)")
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
        store: root.store
    }
}
