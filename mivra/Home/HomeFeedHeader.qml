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

        // The doctor's name is never cut: in a narrow column the greeting takes the lines it needs.
        Text {
            objectName: "homeGreeting"
            text: root.greeting
            color: Theme.primaryText
            // A size smaller in a narrow column, where the headline's size leaves a word a line.
            font.pixelSize: root.width < 300 ? DesignSystem.fontSize.title : DesignSystem.fontSize.headline
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        VisitFeedSearchField {
            text: root.searchText
            onTextEdited: (text) => root.searchEdited(text)
            onEscapePressed: root.escapePressed()
        }
    }
}
