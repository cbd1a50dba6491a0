import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// The review sheet's day-by-day list of the practice's recent visits, in place of its content:
// choosing a visit links it; Back (or Escape) returns with nothing changed.
FocusScope {
    id: root

    required property VisitRowListModel visits

    signal back()
    signal selected(string visitId)

    onVisibleChanged: if (visible) list.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 12
            ToolButton {
                id: backButton
                // Clear until hovered, in either appearance; a ring while it has the keyboard.
                background: HoverHighlight {
                    radius: 6
                    border.width: backButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                //: Leave the recent-visits browser
                Accessible.name: qsTr("Back")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Symbol { name: "chevron.left"; size: 14; color: Theme.primaryText }
                onClicked: root.back()
            }
            Label {
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                //: Title of the recent-visits browser of the review sheet
                text: qsTr("Browse recent visits")
            }
            Item { Layout.fillWidth: true }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.visits
            keyNavigationEnabled: true
            section.property: "section"
            section.delegate: Label {
                required property string section
                width: ListView.view.width
                leftPadding: 16
                topPadding: 10
                bottomPadding: 4
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.secondaryText
                text: section
            }
            delegate: ItemDelegate {
                id: row
                required property string visitId
                required property string patientName
                required property string detail
                required property string trailing
                width: ListView.view.width
                leftPadding: 16
                rightPadding: 16
                highlighted: ListView.isCurrentItem
                Accessible.name: patientName + ", " + detail
                Keys.onReturnPressed: root.selected(visitId)
                onClicked: root.selected(visitId)
                contentItem: RowLayout {
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { text: row.patientName; color: Theme.primaryText }
                        Label { text: row.detail; font.pixelSize: 11; color: Theme.secondaryText }
                    }
                    Label { visible: row.trailing.length > 0; text: row.trailing; font.pixelSize: 11; color: Theme.secondaryText }
                }
                background: HoverHighlight { hovered: row.hovered || row.highlighted }
            }
        }
    }
}
