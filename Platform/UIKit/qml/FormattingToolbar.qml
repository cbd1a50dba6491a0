import QtQuick
import Mivra.UI

// The commands of the notes editor over its controller: text styles, lists, colours, the caller's
// own items and the character count at the far end.
Item {
    id: root

    required property RichTextController controller
    // The caller's items, placed after the colours.
    default property alias trailing: trailingRow.data

    implicitHeight: 28

    Row {
        id: commands
        anchors.verticalCenter: parent.verticalCenter
        spacing: DesignSystem.spacing.xs

        Row {
            spacing: DesignSystem.spacing.xxs
            FormatButton {
                symbol: "bold"
                //: Rich text editor formatting tooltip
                label: qsTranslate("Mivra", "Bold")
                shortcutLetter: "B"
                active: root.controller.bold
                onClicked: root.controller.toggleBold()
            }
            FormatButton {
                symbol: "italic"
                //: Rich text editor formatting tooltip
                label: qsTranslate("Mivra", "Italic")
                shortcutLetter: "I"
                active: root.controller.italic
                onClicked: root.controller.toggleItalic()
            }
            FormatButton {
                symbol: "underline"
                //: Rich text editor formatting tooltip
                label: qsTranslate("Mivra", "Underline")
                shortcutLetter: "U"
                active: root.controller.underline
                onClicked: root.controller.toggleUnderline()
            }
            FormatButton {
                symbol: "strikethrough"
                //: Rich text editor formatting tooltip
                label: qsTranslate("Mivra", "Strikethrough")
                active: root.controller.strikethrough
                onClicked: root.controller.toggleStrikethrough()
            }
        }
        ToolbarDivider { anchors.verticalCenter: parent.verticalCenter }
        Row {
            spacing: DesignSystem.spacing.xxs
            FormatButton {
                symbol: "list.bullet"
                //: Rich text editor formatting tooltip
                label: qsTranslate("Mivra", "Bullet list")
                onClicked: root.controller.insertBulletItem()
            }
            FormatButton {
                symbol: "list.number"
                //: Rich text editor formatting tooltip
                label: qsTranslate("Mivra", "Numbered list")
                onClicked: root.controller.insertNumberedItem()
            }
        }
        ToolbarDivider { anchors.verticalCenter: parent.verticalCenter }
        ColorPalette {
            colors: root.controller.textColors
            activeSwatch: root.controller.activeSwatch
            onColorSelected: (color) => root.controller.applyTextColor(color)
        }
        Row {
            id: trailingRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: DesignSystem.spacing.xs
        }
    }

    CharacterCount {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        count: root.controller.characterCount
    }
}
