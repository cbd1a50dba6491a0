import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A visit the doctor can link the invoice to: the patient and a second line (why it is proposed,
// or its date and category). The whole row is the button.
ItemDelegate {
    id: root

    required property string patientName
    required property string detail

    padding: 2
    leftPadding: 4
    rightPadding: 4
    Accessible.name: root.patientName + ", " + root.detail

    contentItem: RowLayout {
        spacing: 8
        Symbol { name: "person.crop.circle"; color: Theme.secondaryText; size: 16 }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { text: root.patientName; color: Theme.primaryText; elide: Text.ElideRight; Layout.fillWidth: true }
            Label { text: root.detail; font.pixelSize: 11; color: Theme.secondaryText; elide: Text.ElideRight; Layout.fillWidth: true }
        }
        Symbol { name: "link"; color: Theme.accent; size: 14 }
    }
    background: HoverHighlight { hovered: root.hovered }
}
