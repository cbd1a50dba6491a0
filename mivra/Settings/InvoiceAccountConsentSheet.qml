import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// What goes to the doctor's AI account and what never does: asked before a vendor is connected
// ("Agree & connect"), or shown for information ("Done").
Popup {
    id: root

    required property InvoiceAccountStore store
    readonly property bool informational: root.store.consentVendor.length === 0

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: root.store.showingConsent
    width: 440
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onClosed: root.store.showingConsent = false
    Overlay.modal: Rectangle { color: Qt.alpha("black", Theme.dark ? 0.45 : 0.25) }
    onOpened: (root.informational ? doneButton : agreeButton).forceActiveFocus()

    background: Rectangle {
        color: Theme.controlBackground
        radius: DesignSystem.cornerRadius.lg
        border.width: 1
        border.color: Theme.separator
    }

    component Disclosure: RowLayout {
        id: disclosure
        required property string icon
        required property string heading
        required property string detail
        Layout.fillWidth: true
        spacing: 10
        Item {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 18
            Layout.alignment: Qt.AlignTop
            Symbol {
                anchors.centerIn: parent
                name: disclosure.icon
                size: 16
                color: Theme.primaryText
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: disclosure.heading
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
                wrapMode: Text.WordWrap
            }
            Label {
                Layout.fillWidth: true
                text: disclosure.detail
                font.pixelSize: 11
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        Label {
            objectName: "consentTitle"
            Layout.fillWidth: true
            text: root.store.consentTitle
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.primaryText
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Only for reading Claims invoices — nothing else changes.")
            font.pixelSize: 13
            color: Theme.secondaryText
            wrapMode: Text.WordWrap
        }
        Disclosure {
            icon: "arrow.up.doc"
            //: Invoice account disclosure heading
            heading: qsTr("What leaves this computer")
            //: Invoice account disclosure detail
            detail: qsTr("The invoice photo being read, and the fields read from it — insurer, patient name, ID number, date, and amount. It goes to your own account, one invoice at a time.")
        }
        Disclosure {
            icon: "lock"
            //: Invoice account disclosure heading
            heading: qsTr("What never leaves")
            //: Invoice account disclosure detail
            detail: qsTr("Visit recordings, transcripts, notes, and patient charts stay on this computer, exactly as before.")
        }
        Disclosure {
            icon: "slider.horizontal.3"
            //: Invoice account disclosure heading
            heading: qsTr("Check your account's training setting")
            //: Invoice account disclosure detail
            detail: qsTr("Review your account's data controls before you connect.")
        }
        AbstractButton {
            id: dataLink
            focusPolicy: Qt.StrongFocus
            text: qsTr("Open data settings…")
            Accessible.name: dataLink.text
            onClicked: Qt.openUrlExternally(root.store.dataSettingsUrl)
            contentItem: Label {
                text: dataLink.text
                font.pixelSize: 11
                font.underline: dataLink.hovered || dataLink.visualFocus
                color: Theme.accent
            }
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Turn this off anytime: Settings → Insurance & pricing → Disconnect. From that moment nothing leaves this computer.")
            font.pixelSize: 11
            color: Theme.tertiaryText
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            SecondaryButton {
                id: doneButton
                objectName: "consentDismissButton"
                text: root.informational ? qsTr("Done") : qsTr("Not now")
                onClicked: root.store.dismissConsent()
            }
            PrimaryButton {
                id: agreeButton
                objectName: "consentAgreeButton"
                visible: !root.informational
                text: qsTr("Agree & connect")
                onClicked: root.store.agreeToConsent()
            }
        }
    }
}
