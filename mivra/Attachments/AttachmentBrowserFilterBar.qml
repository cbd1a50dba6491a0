import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// The storage browser's filter bar: the file-name filter with its clear button, and the sort
// order as two segments, "Largest" and "Most Recent".
RowLayout {
    id: root

    required property string nameFilter
    required property string sortOrder
    signal nameFilterEdited(string text)
    signal sortOrderChosen(string order)

    spacing: 12

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: filterRow.implicitHeight + 8
        radius: 6
        color: Qt.alpha(Theme.primaryText, 0.06)

        RowLayout {
            id: filterRow
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 4

            Symbol {
                name: "magnifyingglass"
                color: Theme.secondaryText
                size: 13
            }
            TextField {
                id: field
                objectName: "nameFilterField"
                Layout.fillWidth: true
                leftPadding: 0
                rightPadding: 0
                topPadding: 2
                bottomPadding: 2
                font.pixelSize: 13
                background: null
                color: Theme.primaryText
                placeholderTextColor: Theme.tertiaryText
                text: root.nameFilter
                //: Attachment browser name filter placeholder
                placeholderText: qsTr("Filter by name…")
                Accessible.name: placeholderText
                onTextEdited: root.nameFilterEdited(text)
                Keys.onEscapePressed: root.nameFilterEdited("")
            }
            AbstractButton {
                objectName: "clearFilterButton"
                visible: root.nameFilter.length > 0
                implicitWidth: 16
                implicitHeight: 16
                //: Attachment browser: button that empties the name filter
                text: qsTr("Clear filter")
                Accessible.name: text
                activeFocusOnTab: true
                contentItem: Symbol {
                    name: "xmark.circle.fill"
                    color: Theme.secondaryText
                    size: 14
                }
                onClicked: root.nameFilterEdited("")
                Keys.onReturnPressed: root.nameFilterEdited("")
                Keys.onSpacePressed: root.nameFilterEdited("")
            }
        }
    }

    // "Sort by": two exclusive segments in one rounded frame.
    Rectangle {
        implicitWidth: segments.implicitWidth + 4
        implicitHeight: segments.implicitHeight + 4
        radius: 6
        color: Qt.alpha(Theme.primaryText, 0.06)
        Accessible.role: Accessible.PageTabList
        //: Attachment browser sort picker label
        Accessible.name: qsTr("Sort by")

        Row {
            id: segments
            anchors.centerIn: parent
            spacing: 2

            Repeater {
                model: [
                    //: Attachment browser sort option: largest first
                    { order: "size", label: qsTr("Largest") },
                    //: Attachment browser sort option: most recent first
                    { order: "date", label: qsTr("Most Recent") }
                ]
                // Page tabs for a screen reader, checked while chosen (a control's own role
                // replaces any role given to it once a screen reader listens).
                delegate: TabButton {
                    id: segment
                    required property var modelData
                    readonly property bool selected: root.sortOrder === segment.modelData.order
                    objectName: "sort_" + segment.modelData.order
                    autoExclusive: false
                    text: segment.modelData.label
                    checked: segment.selected
                    Accessible.name: text
                    Accessible.checked: segment.selected
                    activeFocusOnTab: true
                    padding: 4
                    leftPadding: 10
                    rightPadding: 10
                    contentItem: Text {
                        text: segment.text
                        font.pixelSize: 12
                        font.weight: segment.selected ? Font.Medium : Font.Normal
                        color: Theme.primaryText
                        horizontalAlignment: Text.AlignHCenter
                    }
                    background: Rectangle {
                        radius: 5
                        color: segment.selected ? Theme.controlBackground : "transparent"
                        border.width: segment.visualFocus ? 2 : (segment.selected ? 1 : 0)
                        border.color: segment.visualFocus ? Theme.accent : Theme.separator
                    }
                    onClicked: {
                        root.sortOrderChosen(segment.modelData.order)
                        segment.checked = Qt.binding(() => segment.selected)
                    }
                    Keys.onSpacePressed: root.sortOrderChosen(segment.modelData.order)
                }
            }
        }
    }
}
