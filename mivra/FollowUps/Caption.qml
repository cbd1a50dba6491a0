import QtQuick
import Mivra.UI

// A section title of the follow-up screens: the text upper-cased, bold, lightly tracked, secondary.
Text {
    property int size: 11

    font.pixelSize: size
    font.bold: true
    font.letterSpacing: 0.5
    font.capitalization: Font.AllUppercase
    color: Theme.secondaryText
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
