import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// One AI account: its name, whose account it is, the state's line with its symbol and colour,
// and the state's actions. Setting up shows progress and can be cancelled.
Rectangle {
    id: root

    required property string name
    required property string subtitle
    // "claude" or "codex".
    required property string vendor
    // The store's {state, text, icon, tone} of this vendor.
    required property var card
    required property InvoiceAccountStore store

    readonly property string state_: root.card.state
    readonly property color toneColor: root.card.tone === "success" ? Theme.success
                                       : root.card.tone === "secondary" ? Theme.secondaryText : Theme.warning

    implicitHeight: row.implicitHeight + 20
    radius: 8
    color: Theme.controlBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Accessible.role: Accessible.StaticText
            Accessible.name: root.name
            Accessible.description: root.card.text

            Label {
                text: root.name
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Label {
                Layout.fillWidth: true
                text: root.subtitle
                font.pixelSize: 11
                color: Theme.secondaryText
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 5
                Symbol {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    name: root.card.icon
                    color: root.toneColor
                    size: 13
                }
                Label {
                    objectName: "statusLine"
                    Layout.fillWidth: true
                    text: root.card.text
                    font.pixelSize: 11
                    color: root.toneColor
                    wrapMode: Text.WordWrap
                }
            }
        }

        LoadingIndicator {
            objectName: "cardProgress"
            visible: root.state_ === "checking" || root.state_ === "settingUp"
            running: visible
            implicitWidth: 24
            implicitHeight: 24
            palette.dark: Theme.secondaryText
        }
        // Each action names its account for a screen reader: both cards offer the same words.
        SettingsButton {
            visible: root.state_ === "settingUp"
            Accessible.description: root.name
            text: qsTr("Cancel")
            onClicked: root.store.cancelConnection(root.vendor)
        }
        SettingsButton {
            visible: root.state_ === "upgradeAvailable"
            Accessible.description: root.name
            text: qsTr("Connect…")
            onClicked: root.store.requestConnection(root.vendor)
        }
        PrimaryButton {
            visible: root.state_ === "upgradeAvailable"
            topPadding: 5
            bottomPadding: 5
            leftPadding: 12
            rightPadding: 12
            Accessible.description: root.name
            text: qsTr("Upgrade…")
            onClicked: root.store.requestUpgrade(root.vendor)
        }
        PrimaryButton {
            objectName: "connectButton"
            visible: ["notConnected", "signedOut", "planNeeded", "usageLimit", "offline", "setupFailed"].indexOf(root.state_) >= 0
            topPadding: 5
            bottomPadding: 5
            leftPadding: 12
            rightPadding: 12
            Accessible.description: root.name
            text: root.state_ === "signedOut" ? qsTr("Sign in again…") : qsTr("Connect…")
            onClicked: root.store.requestConnection(root.vendor)
        }
        AbstractButton {
            id: disconnectLink
            visible: root.state_ === "connected"
            focusPolicy: Qt.StrongFocus
            text: qsTr("Disconnect")
            Accessible.name: disconnectLink.text
            Accessible.description: root.name
            onClicked: root.store.disconnect(root.vendor)
            contentItem: Label {
                text: disconnectLink.text
                font.pixelSize: 12
                font.underline: disconnectLink.hovered || disconnectLink.visualFocus
                color: Theme.accent
            }
        }
    }
}
