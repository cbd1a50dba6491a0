import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Shell
import Mivra.Recordings

// The sidebar: the four destinations, the patient search, the recent patients or the search
// results, and the update pill.
Rectangle {
    id: root

    required property SidebarViewModel viewModel
    required property string mode
    required property var updater
    // Sync was just turned on and the first full sync has not finished.
    property bool isCatchingUp: false
    // The window's recording screens: their warning while recordings wait for a model.
    property RecordingScreens recordings: null

    signal destinationChosen(string mode)
    signal patientChosen(string patientId)

    color: Theme.controlBackground

    // Selects the patient of the list's `row` and opens it, for a click or an arrow key alike.
    function choose(row: int): void {
        const patientId = root.viewModel.selectRow(row)
        if (patientId.length > 0)
            root.patientChosen(patientId)
    }

    // An arrow key pressed on the list's `row` (-1: in the search field): the keyboard moves to
    // the row the model answers, whose patient is chosen, or back up to the search field.
    function arrowFrom(row: int, step: int): void {
        const target = root.viewModel.rowAfterArrow(row, step)
        if (target === row)
            return
        if (target < 0) {
            search.forceActiveFocus(Qt.BacktabFocusReason)
            return
        }
        list.positionViewAtIndex(target, ListView.Contain)
        list.itemAtIndex(target).forceActiveFocus(Qt.TabFocusReason)
        root.choose(target)
    }

    // Scrolls the list's row `item` (at `index`) wholly into sight, the first with the header
    // above it and one at the bottom with the list's bottom margin below it: the list's own
    // Contain leaves the row flush against its edge.
    function bringIntoSight(item: Item, index: int): void {
        if (index === 0) {
            list.positionViewAtBeginning()
            return
        }
        list.positionViewAtIndex(index, ListView.Contain)
        const hidden = item.y + item.height + list.bottomMargin - (list.contentY + list.height)
        if (hidden > 0)
            list.contentY += hidden
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Made only while a catch-up runs: most launches never show it.
        Loader {
            Layout.fillWidth: true
            Layout.leftMargin: DesignSystem.spacing.md
            Layout.rightMargin: DesignSystem.spacing.md
            Layout.topMargin: DesignSystem.spacing.md
            active: root.isCatchingUp
            visible: active
            sourceComponent: Rectangle {
                implicitHeight: catchUp.implicitHeight + 16
                radius: 8
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                border.width: 1
                border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)

                RowLayout {
                    id: catchUp
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8

                    Rectangle {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 26
                        implicitHeight: 26
                        radius: 6
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.09)

                        Symbol {
                            id: catchUpSymbol
                            anchors.centerIn: parent
                            name: "icloud.and.arrow.down"
                            size: 12
                            color: Theme.accent

                            SequentialAnimation on opacity {
                                running: root.isCatchingUp
                                loops: Animation.Infinite
                                NumberAnimation { to: 0.35; duration: 700; easing.type: Easing.InOutQuad }
                                NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutQuad }
                            }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        // Wraps as far as it needs: the notice is never cut short in the narrow sidebar.
                        wrapMode: Text.WordWrap
                        color: Theme.secondaryText
                        font.pixelSize: 11
                        //: Sidebar banner shown while a device is still catching up on a mass sync
                        text: qsTr("Sync was recently turned on — data on this device may be incomplete until the first full sync finishes.")
                    }
                }
            }
        }

        // Loaded from its file when a warning first shows; it stays for the window's life.
        Loader {
            id: modelNotice
            Layout.fillWidth: true
            Layout.leftMargin: DesignSystem.spacing.md
            Layout.rightMargin: DesignSystem.spacing.md
            Layout.topMargin: DesignSystem.spacing.md
            readonly property bool warns: root.recordings !== null && root.recordings.modelWarning.length > 0
            visible: modelNotice.warns
            onWarnsChanged: modelNotice.place()
            Component.onCompleted: modelNotice.place()
            function place(): void {
                if (modelNotice.warns && !modelNotice.item)
                    modelNotice.setSource("qrc:/Mivra/Recordings/ModelWaitingNotice.qml",
                                          { objectName: "modelWaitingNotice", screens: root.recordings })
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: DesignSystem.spacing.md
            Layout.rightMargin: DesignSystem.spacing.md
            Layout.topMargin: DesignSystem.spacing.md
            spacing: 2

            Repeater {
                model: [
                    //: Sidebar destination: Visit Home
                    { mode: "home", symbol: "house", label: qsTr("Home") },
                    //: Sidebar destination: patient directory
                    { mode: "patients", symbol: "person.2", label: qsTr("Patients") },
                    //: Sidebar destination: insurance section
                    { mode: "insurance", symbol: "shield", label: qsTr("Insurance") },
                    //: Sidebar destination: settings
                    { mode: "settings", symbol: "gearshape", label: qsTr("Settings") }
                ]
                delegate: SidebarDestinationRow {
                    required property var modelData
                    Layout.fillWidth: true
                    symbol: modelData.symbol
                    label: modelData.label
                    isActive: root.mode === modelData.mode
                    onClicked: root.destinationChosen(modelData.mode)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: DesignSystem.spacing.md
            Layout.rightMargin: DesignSystem.spacing.md
            Layout.topMargin: DesignSystem.spacing.sm
            implicitHeight: 1
            color: Theme.separator
        }

        // The search field: magnifying glass, text and, while there is text, a clear button.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: DesignSystem.spacing.md
            Layout.rightMargin: DesignSystem.spacing.md
            Layout.topMargin: DesignSystem.spacing.sm
            Layout.bottomMargin: DesignSystem.spacing.sm
            implicitHeight: searchRow.implicitHeight + 2 * DesignSystem.spacing.sm
            radius: DesignSystem.cornerRadius.md
            color: Theme.textBackground
            border.width: 1
            border.color: search.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6) : Theme.separator

            RowLayout {
                id: searchRow
                anchors.fill: parent
                anchors.leftMargin: DesignSystem.spacing.md
                anchors.rightMargin: DesignSystem.spacing.md
                spacing: DesignSystem.spacing.sm

                Symbol {
                    name: "magnifyingglass"
                    size: 15
                    color: Theme.secondaryText
                }
                TextInput {
                    id: search
                    Layout.fillWidth: true
                    activeFocusOnTab: true
                    clip: true
                    color: Theme.primaryText
                    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                    selectedTextColor: Theme.primaryText
                    font.pixelSize: DesignSystem.fontSize.body
                    text: root.viewModel.searchQuery
                    onTextEdited: root.viewModel.searchQuery = text
                    Keys.onDownPressed: root.arrowFrom(-1, 1)
                    //: Placeholder and accessibility label of the sidebar's patient search
                    Accessible.name: qsTr("Search patients")
                    Accessible.role: Accessible.EditableText

                    Text {
                        anchors.fill: parent
                        visible: search.text.length === 0
                        text: search.Accessible.name
                        color: Theme.tertiaryText
                        font: search.font
                        elide: Text.ElideRight
                    }
                }
                // Made once there is text to clear.
                Loader {
                    active: search.text.length > 0
                    visible: active
                    sourceComponent: AbstractButton {
                        implicitWidth: 15
                        implicitHeight: 15
                        //: Accessibility label of the button that empties the sidebar search
                        Accessible.name: qsTr("Clear search")
                        onClicked: root.viewModel.searchQuery = ""
                        contentItem: Symbol {
                            name: "xmark.circle.fill"
                            size: 15
                            color: Theme.secondaryText
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadingIndicator {
                anchors.centerIn: parent
                visible: root.viewModel.showsSpinner
                running: visible
            }

            ListView {
                id: list
                objectName: "sidebarList"
                anchors.fill: parent
                anchors.leftMargin: DesignSystem.spacing.md
                anchors.rightMargin: DesignSystem.spacing.md
                bottomMargin: DesignSystem.spacing.md
                visible: !root.viewModel.showsSpinner
                clip: true
                spacing: 2
                model: root.viewModel.patients
                ScrollBar.vertical: ScrollBar {}

                header: Text {
                    width: ListView.view.width
                    leftPadding: DesignSystem.spacing.xs
                    rightPadding: DesignSystem.spacing.xs
                    topPadding: DesignSystem.spacing.xs
                    bottomPadding: DesignSystem.spacing.xs
                    color: Theme.secondaryText
                    font.pixelSize: DesignSystem.fontSize.caption
                    font.weight: Font.DemiBold
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 0.5
                    text: root.viewModel.isSearching
                          //: Sidebar header above patient search matches
                          ? qsTr("Results")
                          //: Sidebar header above the most recently seen patients
                          : qsTr("Recent Patients")
                }

                footer: Text {
                    width: ListView.view.width
                    visible: text.length > 0
                    leftPadding: DesignSystem.spacing.xs
                    rightPadding: DesignSystem.spacing.xs
                    topPadding: DesignSystem.spacing.sm
                    color: Theme.secondaryText
                    font.pixelSize: DesignSystem.fontSize.caption
                    wrapMode: Text.WordWrap
                    text: root.viewModel.emptyText
                }

                delegate: PatientListRow {
                    id: row
                    required property int index
                    width: ListView.view.width
                    onClicked: root.choose(row.index)
                    Keys.onUpPressed: root.arrowFrom(row.index, -1)
                    Keys.onDownPressed: root.arrowFrom(row.index, 1)
                    // A row the keyboard reaches, with Tab or an arrow, is scrolled wholly into
                    // sight.
                    onActiveFocusChanged: {
                        if (row.activeFocus)
                            root.bringIntoSight(row, row.index)
                    }
                }
            }
        }

        // Made only once an update waits: most builds have no update feed at all.
        Loader {
            Layout.fillWidth: true
            Layout.margins: DesignSystem.spacing.md
            Layout.topMargin: 0
            active: root.updater !== null && root.updater.pendingUpdateVersion.length > 0
            visible: active
            sourceComponent: UpdateReadyPill {
                updater: root.updater
            }
        }
    }

    ErrorAlert {
        message: root.viewModel.errorMessage
        onDismissed: root.viewModel.clearError()
    }
}
