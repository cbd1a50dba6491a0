import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The header of one day of the feed: "Today", "Yesterday" (with the spelled-out date) or the
// date, then the day's visit count and claims needing review as a two-way switch.
Rectangle {
    id: root

    // title, subtitle, visitCountText, claimsCount, claimsText, filterActive (HomeFeedViewModel.dayHeader)
    required property var info
    signal showAllVisits()
    signal toggleClaimsNeedingReview()

    implicitHeight: column.implicitHeight + 16
    color: Theme.windowBackground
    z: 1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Row {
            spacing: 8
            Text {
                id: title
                text: root.info.title ?? ""
                color: Theme.primaryText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                visible: text.length > 0
                anchors.baseline: title.baseline
                text: root.info.subtitle ?? ""
                color: Theme.secondaryText
                font.pixelSize: 11
            }
        }
        Row {
            spacing: 4
            AbstractButton {
                id: visits
                readonly property bool inEffect: !(root.info.filterActive ?? false)
                text: root.info.visitCountText ?? ""
                Accessible.name: text
                Accessible.selected: inEffect
                contentItem: Text {
                    text: visits.text
                    color: Theme.secondaryText
                    font.pixelSize: 11
                    font.weight: visits.inEffect ? Font.DemiBold : Font.Normal
                }
                onClicked: root.showAllVisits()
            }
            Text {
                visible: claims.visible
                text: "·"
                color: Theme.secondaryText
                font.pixelSize: 11
                Accessible.ignored: true
            }
            AbstractButton {
                id: claims
                readonly property bool inEffect: root.info.filterActive ?? false
                visible: (root.info.claimsCount ?? 0) > 0
                text: root.info.claimsText ?? ""
                Accessible.name: text
                Accessible.selected: inEffect
                contentItem: Text {
                    text: claims.text
                    color: Theme.warning
                    font.pixelSize: 11
                    font.weight: claims.inEffect ? Font.DemiBold : Font.Normal
                }
                onClicked: root.toggleClaimsNeedingReview()
            }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.separator
    }
}
