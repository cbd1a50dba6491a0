import QtQuick
import Mivra.UI

// The label of the action buttons: an optional symbol before the text, both in one colour and in
// the body size at medium weight.
Row {
    id: root

    required property string text
    property string symbol: ""
    property color color: Theme.primaryText
    // Where the label may be narrower than its words (a narrow card), they wrap within this width.
    property real maximumWidth: Infinity

    spacing: DesignSystem.spacing.xs + 2

    Symbol {
        id: symbol
        name: root.symbol
        visible: root.symbol.length > 0
        color: root.color
        weight: "semibold"
        size: Math.round(DesignSystem.fontSize.body * 1.15)
        anchors.verticalCenter: parent.verticalCenter
    }
    // The words' width on one line, measured apart from the text it narrows: a wrapping text's own
    // implicit width follows the width it is given, and would feed back into it. Measured as laid
    // out, not as the font's advance: the laid-out line of a word such as "Cerrar" is a fraction
    // wider than its advance, and a label cut to the advance broke before its last letter.
    Text {
        id: oneLine
        visible: false
        text: label.text
        font: label.font
    }
    Text {
        id: label
        readonly property real room: root.maximumWidth - (symbol.visible ? symbol.width + root.spacing : 0)
        // Always a width of its own, from the words and the room alone: narrowed where the room is
        // short, and back to one line as soon as it is not. Left to its implicit width once narrowed,
        // a wrapping text kept the width of its narrowest pass (a label broken into syllables).
        width: Math.max(0, Math.min(Math.ceil(oneLine.implicitWidth), room))
        // Wrapped only where narrowed: a width of exactly the words must never break them.
        wrapMode: Math.ceil(oneLine.implicitWidth) > room ? Text.Wrap : Text.NoWrap
        text: root.text
        color: root.color
        font.pixelSize: DesignSystem.fontSize.body
        font.weight: Font.Medium
        anchors.verticalCenter: parent.verticalCenter
    }
}
