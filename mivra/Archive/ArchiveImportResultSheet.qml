import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// How an import ended: the verdict with its counts, then, when there is something to list, the
// sections (left out by choice, patients, practice data, missing files) that open and close, and
// "Done" (Return) or, after a total failure, "Try Again". Escape closes it.
Rectangle {
    id: root

    required property var viewModel
    signal doneRequested()
    signal tryAgainRequested()

    readonly property var sections: root.viewModel.resultSections
    // The most the sheet may take: 560, or less where the window has less room (the sections
    // then scroll between the verdict and the buttons).
    property real maximumHeight: 560

    implicitWidth: 460
    implicitHeight: Math.min(column.implicitHeight, root.maximumHeight)
    color: Theme.windowBackground
    focus: true

    Keys.onEscapePressed: root.doneRequested()
    Keys.onReturnPressed: root.doneRequested()
    Keys.onEnterPressed: root.doneRequested()

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 12
            Symbol {
                readonly property var icons: ["checkmark.circle.fill", "exclamationmark.triangle.fill", "xmark.circle.fill"]
                name: icons[root.viewModel.resultVerdict]
                color: [Theme.success, Theme.warning, Theme.error][root.viewModel.resultVerdict]
                size: 22
                Accessible.ignored: true
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label {
                    objectName: "resultTitle"
                    text: root.viewModel.resultTitle
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Label {
                    objectName: "resultCounts"
                    text: root.viewModel.resultCountsText
                    font.pixelSize: 14
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "resultProfileNote"
                    visible: text.length > 0
                    text: root.viewModel.resultProfileNote
                    font.pixelSize: 14
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle { visible: root.sections.length > 0; Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: details
            visible: root.sections.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(detailColumn.implicitHeight + 48, 320)
            Layout.minimumHeight: Math.min(detailColumn.implicitHeight + 48, 96)
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: detailColumn
                x: 24
                y: 24
                width: details.availableWidth - 48
                spacing: 8

                // Keyed by position: opening a section rebinds its data and never rebuilds the
                // button that was pressed.
                Repeater {
                    model: root.sections.length
                    Rectangle {
                        id: section
                        required property int index
                        readonly property var modelData: root.sections[index]
                            ?? ({ key: "", title: "", count: "", expanded: false, intro: "", items: [] })
                        Layout.fillWidth: true
                        implicitHeight: sectionColumn.implicitHeight + 24
                        radius: 8
                        color: Theme.controlBackground

                        ColumnLayout {
                            id: sectionColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 12

                            AbstractButton {
                                id: disclosure
                                objectName: "section-" + section.modelData.key
                                Layout.fillWidth: true
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: section.modelData.title + (section.modelData.count.length > 0 ? ", " + section.modelData.count : "")
                                onClicked: root.viewModel.setSectionExpanded(section.modelData.key, !section.modelData.expanded)
                                contentItem: RowLayout {
                                    spacing: 8
                                    Symbol {
                                        name: section.modelData.expanded ? "chevron.down" : "chevron.right"
                                        color: Theme.secondaryText
                                        size: 12
                                    }
                                    Label {
                                        text: section.modelData.title
                                        color: Theme.primaryText
                                        wrapMode: Text.WordWrap
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        visible: section.modelData.count.length > 0
                                        text: section.modelData.count
                                        font.pixelSize: 14
                                        color: Theme.secondaryText
                                        Layout.leftMargin: 12
                                    }
                                }
                                background: Rectangle {
                                    color: "transparent"
                                    radius: 4
                                    border.width: disclosure.visualFocus ? 2 : 0
                                    border.color: Theme.accent
                                }
                            }

                            ColumnLayout {
                                visible: section.modelData.expanded
                                spacing: 12
                                Layout.fillWidth: true
                                Label {
                                    visible: section.modelData.intro.length > 0
                                    text: section.modelData.intro
                                    font.pixelSize: 14
                                    color: Theme.secondaryText
                                    wrapMode: Text.WordWrap
                                    Layout.fillWidth: true
                                }
                                Repeater {
                                    model: section.modelData.items
                                    ColumnLayout {
                                        id: item
                                        required property var modelData
                                        spacing: 4
                                        Layout.fillWidth: true
                                        Label {
                                            visible: item.modelData.title.length > 0
                                            text: item.modelData.title
                                            font.pixelSize: 14
                                            font.weight: Font.DemiBold
                                            color: Theme.primaryText
                                            wrapMode: Text.WordWrap
                                            Layout.fillWidth: true
                                        }
                                        Repeater {
                                            model: item.modelData.lines
                                            Label {
                                                required property string modelData
                                                text: modelData
                                                textFormat: Text.PlainText
                                                font.pixelSize: 14
                                                color: section.modelData.key === "omissions" ? Theme.secondaryText : Theme.primaryText
                                                wrapMode: Text.WordWrap
                                                Layout.fillWidth: true
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            Item { Layout.fillWidth: true }
            SecondaryButton {
                objectName: "tryAgainButton"
                visible: root.viewModel.resultFailed
                //: Retry a totally failed archive import
                text: qsTr("Try Again")
                onClicked: root.tryAgainRequested()
            }
            PrimaryButton {
                objectName: "doneButton"
                //: Done button
                text: qsTr("Done")
                onClicked: root.doneRequested()
            }
        }
    }
}
