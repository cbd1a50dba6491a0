import QtQuick
import QtQuick.Layouts
import Mivra.UI

// A screen whose own work comes later: its symbol, its title and a line saying so.
Rectangle {
    id: root

    property string title
    property string symbol: ""

    color: Theme.windowBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * DesignSystem.spacing.xxl, 420)
        spacing: DesignSystem.spacing.sm

        Symbol {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: DesignSystem.spacing.xs
            visible: root.symbol.length > 0
            name: root.symbol
            size: DesignSystem.size.iconLg
            color: Theme.tertiaryText
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            color: Theme.primaryText
            font.pixelSize: DesignSystem.fontSize.title
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.body
            //: Placeholder of a screen that a later version brings
            text: qsTr("This screen is not available yet.")
        }
    }
}
