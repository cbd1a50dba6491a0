import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// The settings page's rail: the title, then each group's label and section rows; the active
// section is highlighted. A click asks the page to scroll there.
ScrollView {
    id: root

    required property SettingsPageModel page

    signal sectionClicked(string section)

    implicitWidth: 210
    contentWidth: availableWidth
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    ColumnLayout {
        width: root.availableWidth - 24
        x: 12
        y: 12
        spacing: 4

        Label {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 4
            //: In-body settings page title
            text: qsTr("Settings")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Repeater {
            model: root.page.groups
            ColumnLayout {
                id: groupColumn
                required property var modelData
                Layout.fillWidth: true
                spacing: 4

                Label {
                    Layout.leftMargin: 8
                    Layout.topMargin: 8
                    text: groupColumn.modelData.title.toLocaleUpperCase()
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.tertiaryText
                }
                Repeater {
                    model: groupColumn.modelData.sections
                    AbstractButton {
                        id: row
                        required property var modelData
                        readonly property bool active: root.page.activeSection === row.modelData.id

                        objectName: "railRow:" + row.modelData.id
                        Layout.fillWidth: true
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 6
                        bottomPadding: 6
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: row.modelData.title
                        Accessible.role: Accessible.Button
                        Accessible.selected: row.active
                        // A screen reader speaks no selection of a button: the current section in words.
                        //: Settings' rail: what a screen reader adds to the section shown
                        Accessible.description: row.active ? qsTr("Current section") : ""
                        onClicked: root.sectionClicked(row.modelData.id)

                        background: Rectangle {
                            radius: 8
                            color: row.active ? Qt.alpha(Theme.accent, 0.09)
                                              : row.hovered ? Qt.alpha(Theme.primaryText, 0.04) : "transparent"
                            border.width: row.visualFocus ? 2 : 0
                            border.color: Theme.accent
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Item {
                                Layout.preferredWidth: 18
                                Layout.preferredHeight: 16
                                Symbol {
                                    anchors.centerIn: parent
                                    name: row.modelData.icon
                                    size: 15
                                    weight: "semibold"
                                    color: row.active ? Theme.accent : Theme.primaryText
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.modelData.title
                                font.pixelSize: 13
                                font.weight: row.active ? Font.DemiBold : Font.Normal
                                color: row.active ? Theme.accent : Theme.primaryText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 12 }
    }
}
