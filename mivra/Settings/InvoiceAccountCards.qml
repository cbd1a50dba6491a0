import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// One card per AI account (Claude, then ChatGPT), how the two are used, the privacy details,
// the consent sheet and the upgrade alert. Every state comes from the store; both are resolved
// afresh each time the cards are shown.
ColumnLayout {
    id: root

    required property InvoiceAccountStore store

    spacing: 8
    Component.onCompleted: root.store.refreshStates()

    InvoiceAccountCard {
        objectName: "claudeCard"
        Layout.fillWidth: true
        name: "Claude"
        //: Claude account card subtitle
        subtitle: qsTr("Your Anthropic account")
        vendor: "claude"
        card: root.store.claude
        store: root.store
    }
    InvoiceAccountCard {
        objectName: "chatGPTCard"
        Layout.fillWidth: true
        name: "ChatGPT"
        //: ChatGPT account card subtitle
        subtitle: qsTr("Your OpenAI account")
        vendor: "codex"
        card: root.store.chatGPT
        store: root.store
    }
    Label {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: Theme.secondaryText
        text: qsTr("Mivra uses whichever account is connected. If both are, it uses the one with available usage.")
    }
    AbstractButton {
        id: privacyLink
        objectName: "privacyDetailsButton"
        focusPolicy: Qt.StrongFocus
        text: qsTr("What's shared with your account…")
        Accessible.name: privacyLink.text
        onClicked: root.store.showPrivacyDetails()
        contentItem: Label {
            text: privacyLink.text
            font.pixelSize: 11
            font.underline: privacyLink.hovered || privacyLink.visualFocus
            color: Theme.accent
        }
    }

    InvoiceAccountConsentSheet {
        store: root.store
    }

    SheetLoader {
        shown: root.store.showingUpgrade
        sourceComponent: AlertDialog {
            id: upgradeAlert
            visible: true
            title: qsTr("Upgrade Codex?")
            message: qsTr("Your existing Codex command will be left untouched. Mivra will install its verified pinned version separately.")
            onClosed: root.store.showingUpgrade = false
            SecondaryButton {
                text: qsTr("Not now")
                onClicked: upgradeAlert.close()
            }
            PrimaryButton {
                text: qsTr("Upgrade")
                onClicked: {
                    root.store.confirmUpgrade()
                    upgradeAlert.close()
                }
            }
        }
    }
}
