import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The visit search of the home header: magnifier, field and a clear button while there is text,
// in a capsule. Escape in the field is reported, and leaves the text alone.
Rectangle {
    id: root

    property alias text: field.text
    signal textEdited(string text)
    signal escapePressed()

    implicitWidth: 224
    implicitHeight: row.implicitHeight + 8
    baselineOffset: row.y + field.y + field.baselineOffset
    radius: height / 2
    color: Theme.controlBackground
    border.width: 1
    border.color: Theme.separator
    Accessible.role: Accessible.Grouping

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        Symbol {
            name: "magnifyingglass"
            color: Theme.secondaryText
            size: 14
        }
        TextField {
            id: field
            objectName: "visitSearchField"
            Layout.fillWidth: true
            leftPadding: 0
            rightPadding: 0
            topPadding: 2
            bottomPadding: 2
            font.pixelSize: 13
            background: null
            color: Theme.primaryText
            placeholderTextColor: Theme.tertiaryText
            //: Visit Home feed search field
            placeholderText: qsTr("Search visits")
            Accessible.name: placeholderText
            onTextEdited: root.textEdited(text)
            Keys.onEscapePressed: root.escapePressed()
        }
        // Made once there is text to clear.
        Loader {
            active: field.text.length > 0
            visible: active
            sourceComponent: AbstractButton {
                implicitWidth: 16
                implicitHeight: 16
                //: Clear search button accessibility label
                Accessible.name: qsTr("Clear search")
                contentItem: Symbol {
                    name: "xmark.circle.fill"
                    color: Theme.secondaryText
                    size: 14
                }
                onClicked: {
                    field.text = ""
                    root.textEdited("")
                }
            }
        }
    }
}
