import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// One patient's finished insurance claims, newest first, with an insurer and a year filter and
// each claim's state; a row opens that claim's detail.
Popup {
    id: root

    required property PatientClaimListModel claims

    signal finished()
    // A row was chosen: the host presents that claim's detail; `isEditable` while it is unsent.
    signal claimChosen(string invoiceId, bool isEditable)

    modal: true
    // Sized from the window: the Loader that holds the sheet has no size of its own.
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    readonly property real hostWidth: parent ? parent.width : 0
    readonly property real hostHeight: parent ? parent.height : 0
    width: Math.max(480, Math.min(root.hostWidth - 40, 620))
    height: Math.max(480, Math.min(root.hostHeight - 40, 640))
    padding: 0
    closePolicy: Popup.CloseOnEscape
    focus: true

    Component.onCompleted: root.claims.load()
    onClosed: root.finished()

    background: Rectangle {
        color: Theme.windowBackground
        radius: DesignSystem.cornerRadius.lg
        border.color: Theme.separator
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12
            SecondaryButton {
                objectName: "claimsListClose"
                // The list changes nothing: it is closed, not cancelled.
                //: Close button of the patient's read-only claims list
                text: qsTr("Close")
                onClicked: root.close()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Patient insurance claims route title
                text: qsTr("Insurance Claims")
            }
            Item { Layout.preferredWidth: 80 }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        ColumnLayout {
            visible: !root.claims.hasEntries
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 24
            spacing: 8
            Item { Layout.fillHeight: true }
            Symbol { Layout.alignment: Qt.AlignHCenter; name: "doc.text.magnifyingglass"; size: 36; color: Theme.secondaryText }
            Label {
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Patient insurance claims empty state
                text: qsTr("No claims yet")
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.secondaryText
                text: root.claims.emptyDescription
            }
            Item { Layout.fillHeight: true }
        }

        ListView {
            id: list
            visible: root.claims.hasEntries
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            clip: true
            spacing: 2
            model: root.claims
            keyNavigationEnabled: true
            header: RowLayout {
                width: ListView.view.width
                visible: root.claims.showsFilters
                height: visible ? implicitHeight + 8 : 0
                spacing: 8
                SettingsComboBox {
                    //: Insurer filter picker
                    Accessible.name: qsTr("Insurer")
                    Layout.fillWidth: true
                    model: root.claims.insurerOptions
                    currentIndex: root.claims.insurerIndex
                    onActivated: index => root.claims.insurerIndex = index
                }
                SettingsComboBox {
                    //: Year filter picker
                    Accessible.name: qsTr("Year")
                    Layout.preferredWidth: 140
                    model: root.claims.yearOptions
                    currentIndex: root.claims.yearIndex
                    onActivated: index => root.claims.yearIndex = index
                }
            }
            delegate: ItemDelegate {
                id: row
                objectName: "claimRow"
                required property string invoiceId
                required property bool isEditable
                required property string insurer
                required property string dateLine
                required property string amount
                required property string badge
                required property string tone
                width: ListView.view.width
                highlighted: ListView.isCurrentItem && list.activeFocus
                onClicked: root.claimChosen(row.invoiceId, row.isEditable)
                Keys.onReturnPressed: root.claimChosen(row.invoiceId, row.isEditable)
                Accessible.name: insurer + ", " + dateLine + ", " + amount + ", " + badge
                contentItem: RowLayout {
                    width: row.availableWidth
                    spacing: 12
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Layout.preferredWidth: row.availableWidth
                        Label { text: row.insurer; font.pixelSize: 13; font.weight: Font.Medium; color: Theme.primaryText }
                        Label { text: row.dateLine; font.pixelSize: 11; color: Theme.secondaryText }
                    }
                    ColumnLayout {
                        spacing: 2
                        Label {
                            Layout.alignment: Qt.AlignRight
                            text: row.amount
                            font.pixelSize: 13
                            color: Theme.primaryText
                        }
                        Label {
                            Layout.alignment: Qt.AlignRight
                            text: row.badge
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: row.tone === "accent" ? Theme.accent
                                 : row.tone === "error" ? Theme.error
                                 : row.tone === "success" ? Theme.success : Theme.secondaryText
                        }
                    }
                }
                background: HoverHighlight { hovered: row.hovered || row.highlighted }
            }
        }
    }
}
