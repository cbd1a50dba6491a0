import QtQuick
import QtQuick.Layouts
import Mivra.UI
import Mivra.PatientDetail

// A labelled field of the visit editor on a rounded card.
PlainCard {
    id: root

    required property string label
    default property alias content: body.data

    cornerRadius: 11
    implicitHeight: column.implicitHeight + 20

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        spacing: 3
        Text {
            text: root.label
            font.pixelSize: 11
            color: Theme.secondaryText
        }
        Item {
            id: body
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
    }
}
