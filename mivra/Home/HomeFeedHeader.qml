import QtQuick
import Mivra.Home
import Mivra.UI

// The top of the home feed's column: the greeting beside the visit search, their first baselines
// on one line, or the search under the greeting when the column is narrow.
Rectangle {
    id: root

    required property string greeting
    required property string searchText
    signal searchEdited(string text)
    signal escapePressed()

    color: Theme.windowBackground
    implicitHeight: layout.implicitHeight + 48

    HomeFeedHeaderLayout {
        id: layout
        x: 24
        y: 24
        width: root.width - 48

        Text {
            text: root.greeting
            color: Theme.primaryText
            font.pixelSize: DesignSystem.fontSize.headline
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        VisitFeedSearchField {
            text: root.searchText
            onTextEdited: (text) => root.searchEdited(text)
            onEscapePressed: root.escapePressed()
        }
    }
}
