import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Home
import Mivra.Claims
import Mivra.Insurance

// The settlement desk: the claims that need the doctor, the invoices being read, the ledger of
// claim reports per insurer and month, and the money still in flight. Everything it decides lives
// in `desk`; every navigation goes to the hub.
Rectangle {
    id: root

    required property InsuranceHub hub
    readonly property alias desk: presenter

    color: Theme.windowBackground

    // Adding files and connecting an account are the host's: it owns the picker and the sheet.
    signal addClaimsRequested()
    signal connectAccountRequested()

    SettlementDeskPresenter {
        id: presenter
        hub: root.hub
        isExtractionAvailable: root.hub.isAccountConnected
        isReadingPausedByDoctor: root.hub.isReadingPausedByDoctor
        showNotConnectedBanner: root.hub.showNotConnectedBanner
        onOpenQueueRequested: invoiceID => root.hub.openQueue(invoiceID)
        onOpenProcessingQueueRequested: root.hub.openProcessingQueue()
        onOpenReportRequested: (insurer, periodStart) => root.hub.requestReport(insurer, periodStart)
        onReviewRequested: invoiceID => root.hub.openReview(invoiceID)
        onAddClaimRequested: root.addClaimsRequested()
        onConnectAccountRequested: root.connectAccountRequested()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadingIndicator {
                objectName: "deskLoading"
                anchors.centerIn: parent
                visible: presenter.contentState === SettlementDeskPresenter.ContentState.loading
                running: visible
            }

            ContentUnavailable {
                objectName: "deskFirstUse"
                anchors.fill: parent
                visible: presenter.contentState === SettlementDeskPresenter.ContentState.firstUse
                symbol: "tray"
                //: Settlement Desk first-use empty state title
                title: qsTr("Drop claims here")
                //: Settlement Desk first-use empty state description
                description: qsTr("Photos or PDFs, in any order. Mivra reads each one and files it to the right patient.")
                //: Add claim action
                actionText: qsTr("Add Claims…")
                onActionTriggered: presenter.addClaims()
            }

            Flickable {
                id: scroller
                objectName: "deskScroll"
                anchors.fill: parent
                visible: presenter.contentState === SettlementDeskPresenter.ContentState.desk
                contentHeight: blocks.implicitHeight + 32
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    objectName: "deskScrollBar"
                    policy: ScrollBar.AlwaysOn
                }

                property bool restored: false
                onContentYChanged: {
                    if (scroller.restored)
                        presenter.saveScrollOffset(scroller.contentX, scroller.contentY)
                }
                // Opens where the doctor left the desk, once its content has a height.
                onContentHeightChanged: Qt.callLater(scroller.restore)
                function restore() {
                    if (scroller.restored || presenter.contentState !== SettlementDeskPresenter.ContentState.desk)
                        return
                    scroller.contentY = Math.max(0, Math.min(presenter.initialScrollOffset.y,
                                                             scroller.contentHeight - scroller.height))
                    scroller.restored = true
                }

                ColumnLayout {
                    id: blocks
                    x: 16
                    y: 16
                    width: scroller.width - 32
                    spacing: 16

                    NoticeBox {
                        objectName: "notConnectedBanner"
                        Layout.fillWidth: true
                        visible: presenter.showsNotConnectedBanner
                        symbol: "person.crop.circle.badge.exclamationmark"
                        symbolColor: Theme.secondaryText
                        //: Not-connected banner: queued claims can't be read yet
                        text: qsTr("Invoice reading is paused because no account is currently available.")
                        //: Not-connected banner: clearing action
                        actionText: qsTr("Connect account")
                        onActionTriggered: presenter.connectAccount()
                    }

                    NoticeBox {
                        objectName: "sectionError"
                        Layout.fillWidth: true
                        visible: presenter.errorText.length > 0
                        symbol: "exclamationmark.triangle.fill"
                        symbolColor: Theme.error
                        fill: Qt.alpha(Theme.error, 0.15)
                        text: presenter.errorText
                        //: Section error clearing action
                        actionText: qsTr("Try again")
                        onActionTriggered: presenter.tryAgain()
                    }

                    RowLayout {
                        visible: presenter.attentionCount === 0
                        spacing: 6
                        Symbol {
                            name: "checkmark.circle"
                            size: 17
                            color: Theme.secondaryText
                        }
                        Text {
                            //: Attention shelf: no actionable claims
                            text: qsTr("All caught up")
                            color: Theme.secondaryText
                            font.pixelSize: 15
                        }
                    }

                    ColumnLayout {
                        objectName: "attentionShelf"
                        visible: presenter.attentionCount > 0
                        Layout.fillWidth: true
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: presenter.attentionHeader
                                color: Theme.primaryText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            PlainTextButton {
                                objectName: "viewAllButton"
                                visible: presenter.showsViewAll
                                text: presenter.viewAllText
                                color: Theme.accent
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                onClicked: presenter.viewAllClaims()
                            }
                        }
                        // As many cards to a line as the pane has room for: a row of them wider
                        // than the pane would run under the money rail.
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: presenter.attentionCards
                                delegate: AttentionCard {
                                    required property var modelData
                                    width: 220
                                    card: modelData
                                    onClicked: presenter.activateCard(modelData.id)
                                }
                            }
                        }
                    }

                    AbstractButton {
                        id: summaryRow
                        objectName: "readingSummary"
                        Layout.fillWidth: true
                        visible: presenter.summaryRow !== SettlementDeskPresenter.SummaryRow.none
                        hoverEnabled: true
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: presenter.summaryText
                        Keys.onReturnPressed: summaryRow.clicked()
                        onClicked: presenter.openProcessingQueue()
                        background: HoverHighlight { radius: 6 }
                        contentItem: RowLayout {
                            spacing: 8
                            Symbol {
                                visible: presenter.summaryRow !== SettlementDeskPresenter.SummaryRow.processing
                                name: "pause.circle"
                                size: 14
                                color: Theme.secondaryText
                            }
                            LoadingIndicator {
                                visible: presenter.summaryRow === SettlementDeskPresenter.SummaryRow.processing
                                running: visible
                                Layout.preferredWidth: 16
                                Layout.preferredHeight: 16
                                padding: 0
                            }
                            Text {
                                // Within the pane, however narrow: the whole text is the row's
                                // accessible name.
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: presenter.summaryText
                                color: Theme.secondaryText
                                font.pixelSize: 12
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        // The month between its arrows; in a narrow pane its title's type shrinks a
                        // little before anything runs past the pane.
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            DeskIconButton {
                                objectName: "previousMonth"
                                symbol: "chevron.left"
                                //: Ledger month control: step back
                                text: qsTr("Previous month")
                                onClicked: presenter.stepMonth(-1)
                            }
                            AbstractButton {
                                id: monthButton
                                objectName: "monthMenu"
                                Layout.fillWidth: true
                                Layout.maximumWidth: implicitWidth
                                Layout.minimumWidth: 80
                                hoverEnabled: true
                                activeFocusOnTab: true
                                padding: 4
                                text: presenter.monthTitle
                                Accessible.role: Accessible.ButtonMenu
                                Accessible.name: presenter.monthTitle
                                Keys.onReturnPressed: monthMenu.open()
                                Keys.onSpacePressed: monthMenu.open()
                                onClicked: monthMenu.open()
                                background: HoverHighlight { radius: 6 }
                                contentItem: Text {
                                    text: monthButton.text
                                    color: Theme.primaryText
                                    font.pixelSize: 17
                                    font.weight: Font.DemiBold
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 13
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                }
                                // A click beside the open menu only closes it.
                                Menu {
                                    id: monthMenu
                                    modal: true
                                    dim: false
                                    y: monthButton.height
                                }
                                Instantiator {
                                    model: presenter.monthChoices
                                    delegate: MenuItem {
                                        required property var modelData
                                        required property int index
                                        text: modelData.title
                                        checkable: true
                                        checked: modelData.checked
                                        onTriggered: presenter.chooseMonth(index)
                                    }
                                    onObjectAdded: (index, object) => monthMenu.insertItem(index, object)
                                    onObjectRemoved: (index, object) => monthMenu.removeItem(object)
                                }
                            }
                            DeskIconButton {
                                objectName: "nextMonth"
                                symbol: "chevron.right"
                                //: Ledger month control: step forward
                                text: qsTr("Next month")
                                onClicked: presenter.stepMonth(1)
                            }
                        }

                        LedgerTable {
                            objectName: "mainLedger"
                            Layout.fillWidth: true
                            Layout.minimumHeight: implicitHeight
                            visible: presenter.mainRows.count > 0
                            rows: presenter.mainRows
                            desk: presenter
                        }
                        Text {
                            visible: presenter.mainRows.count === 0
                            //: Empty ledger main section
                            text: qsTr("No reports for this month yet.")
                            color: Theme.secondaryText
                            font.pixelSize: 12
                        }

                        Text {
                            visible: presenter.earlierRows.count > 0
                            Layout.topMargin: 8
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            //: Persistent older-unpaid ledger section header
                            text: qsTr("Awaiting from earlier")
                            color: Theme.primaryText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        LedgerTable {
                            objectName: "earlierLedger"
                            Layout.fillWidth: true
                            Layout.minimumHeight: implicitHeight
                            visible: presenter.earlierRows.count > 0
                            rows: presenter.earlierRows
                            desk: presenter
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.separator
        }

        MoneyInFlightRailView {
            objectName: "moneyRail"
            Layout.fillHeight: true
            Layout.preferredWidth: 272
            tiles: presenter.railTiles
            isEmpty: presenter.railIsEmpty
            onBucketSelected: bucket => presenter.selectRailBucket(bucket)
        }
    }
}
