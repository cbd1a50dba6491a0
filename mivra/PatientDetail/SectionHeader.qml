import QtQuick
import Mivra.UI
import Mivra.PatientDetail

// A section's title: upper case, small and bold, in the secondary colour.
Text {
    font.pixelSize: 11
    font.bold: true
    font.letterSpacing: 0.5
    font.capitalization: Font.AllUppercase
    color: Theme.secondaryText
}
