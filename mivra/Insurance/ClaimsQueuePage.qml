import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Insurance

// The claims queue: the claims that need the doctor, then the photos waiting to be read or being
// read. A click or Return on a row opens its review or preview; the toolbar pauses or resumes
// reading and offers to connect an account when photos wait for one.
Rectangle {
    id: root

    required property ClaimsQueueModel queue

    signal backRequested()
    signal previewRequested(string invoiceId)
    signal connectAccountRequested()

    color: Theme.windowBackground
    // Escape goes back to the desk, as the Back button does.
    Keys.onEscapePressed: root.backRequested()

    Connections {
        target: root.queue
        function onPreviewRequested(invoiceId) { root.previewRequested(invoiceId) }
        function onConnectAccountRequested() { root.connectAccountRequested() }
    }
    Component.onCompleted: {
        root.queue.applyInitialFocus()
        list.forceActiveFocus()
    }

    function tint(tone: string): color {
        switch (tone) {
        case "error": return Theme.error
        case "warning": return Theme.warning
        case "secondary": return Theme.secondaryText
        }
        return Theme.accent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            ToolButton {
                objectName: "queueBackButton"
                //: Return to Settlement Desk
                Accessible.name: qsTr("Back")
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: Symbol { name: "chevron.left"; size: 16; color: Theme.primaryText }
                background: Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 6
                    color: parent.hovered || parent.visualFocus ? Theme.controlBackground : "transparent"
                }
                onClicked: root.backRequested()
            }
            Label {
                Layout.fillWidth: true
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.primaryText
                //: Claims Queue title
                text: qsTr("Claims Queue")
            }
            SecondaryButton {
                objectName: "connectAccountButton"
                visible: root.queue.needsAccountConnection
                //: Claims Queue paused extraction action
                text: qsTr("Connect account")
                onClicked: root.queue.connectAccount()
            }
            SecondaryButton {
                objectName: "readingPauseButton"
                //: Claims Queue doctor pause toggle
                text: root.queue.isReadingPausedByDoctor ? qsTr("Resume reading") : qsTr("Pause reading")
                symbol: root.queue.isReadingPausedByDoctor ? "play.fill" : "pause.fill"
                ToolTip.visible: hovered
                ToolTip.text: root.queue.isReadingPausedByDoctor
                              //: Claims Queue resume-reading tooltip
                              ? qsTr("Continue reading queued invoices.")
                              //: Claims Queue pause-reading tooltip
                              : qsTr("Stop reading new invoices after the current one.")
                onClicked: root.queue.toggleReadingPause()
            }
        }
        Rectangle { objectName: "queueHeaderRule"; Layout.fillWidth: true; height: 1; color: Theme.separator }

        ListView {
            id: list
            objectName: "claimsQueueList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            // Inside the list, so scrolled rows run up to the rule instead of stopping short of it.
            topMargin: 12
            bottomMargin: 12
            visible: !root.queue.isEmpty
            clip: true
            model: root.queue
            // The selection is the queue's: the keys move it there and the list follows, whether
            // or not the row it reaches is drawn yet.
            keyNavigationEnabled: false
            activeFocusOnTab: true
            currentIndex: root.queue.selectedRow
            highlightMoveDuration: 0
            Keys.onUpPressed: (event) => event.accepted = root.queue.moveSelection(-1)
            Keys.onDownPressed: (event) => event.accepted = root.queue.moveSelection(1)
            Keys.onReturnPressed: (event) => event.accepted = root.queue.handleReturn()
            Keys.onEnterPressed: (event) => event.accepted = root.queue.handleReturn()
            Accessible.role: Accessible.List
            //: Claims Queue title
            Accessible.name: qsTr("Claims Queue")

            section.property: "section"
            section.delegate: Label {
                required property string section
                width: ListView.view.width
                topPadding: 12
                bottomPadding: 6
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.secondaryText
                text: section === "needsReview" ? root.queue.needsReviewHeader : root.queue.processingHeader
            }
            footer: Label {
                width: ListView.view.width
                visible: text.length > 0 && root.queue.processingCount > 0
                topPadding: 6
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: Theme.secondaryText
                text: root.queue.processingFooter
            }

            delegate: ItemDelegate {
                id: row
                required property int index
                required property string claimId
                required property string title
                required property string detail
                required property string actionText
                required property string symbol
                required property string tone
                required property string form
                required property string accessibleText

                width: ListView.view.width
                highlighted: ListView.isCurrentItem
                focusPolicy: Qt.NoFocus
                Accessible.role: row.form === "select" ? Accessible.ListItem : Accessible.Button
                Accessible.name: row.accessibleText
                onClicked: {
                    list.forceActiveFocus()
                    root.queue.activate(row.index)
                }
                background: Rectangle {
                    radius: 6
                    color: row.highlighted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, list.activeFocus ? 0.22 : 0.12)
                                           : row.hovered ? Theme.controlBackground : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 12
                    Item {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        Symbol { anchors.centerIn: parent; name: row.symbol; size: 18; color: root.tint(row.tone) }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: Theme.primaryText
                            text: row.title
                        }
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.pixelSize: 11
                            color: Theme.secondaryText
                            text: row.detail
                        }
                    }
                    RowLayout {
                        visible: row.actionText.length > 0
                        spacing: 4
                        Symbol {
                            visible: row.form === "preview"
                            name: "eye"
                            size: 13
                            color: Theme.primaryText
                        }
                        Label {
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: row.form === "preview" ? Theme.primaryText
                                 : row.form === "retry" ? Theme.accent : root.tint(row.tone)
                            text: row.actionText
                        }
                    }
                }
            }
        }

        ColumnLayout {
            visible: root.queue.isEmpty
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            Item { Layout.fillHeight: true }
            Symbol { Layout.alignment: Qt.AlignHCenter; name: "checkmark.circle"; size: 36; color: Theme.secondaryText }
            Label {
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Claims Queue empty state
                text: qsTr("All caught up")
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: text.length > 0
                wrapMode: Text.WordWrap
                color: Theme.secondaryText
                text: root.queue.emptyDescription
            }
            Item { Layout.fillHeight: true }
        }
    }
}
