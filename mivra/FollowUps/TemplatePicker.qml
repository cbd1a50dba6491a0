import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The saved templates in a popover under the template button; a click fills the form.
ArrowPopup {
    id: root

    // Made anew each time the popover opens.
    property TemplatePickerModel picker: null
    readonly property string loadState: root.picker ? root.picker.state : "loading"
    readonly property var templates: root.picker ? root.picker.templates : []

    padding: 0
    // At least this wide, so the popover hardly moves once the list has loaded.
    minimumContentWidth: 240

    contentItem: ColumnLayout {
        spacing: 0

        Text {
            Layout.margins: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 6
            //: Template picker popover title
            text: qsTr("Saved templates")
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        LoadingIndicator {
            visible: root.loadState === "loading"
            running: visible
            Layout.margins: 12
            implicitWidth: 20
            implicitHeight: 20
            //: Template picker loading state
            Accessible.name: qsTr("Loading templates…")
        }
        ColumnLayout {
            visible: root.loadState === "failed"
            Layout.margins: 12
            spacing: 8
            Text {
                //: Template picker load failure
                text: qsTr("Couldn't load saved templates.")
                font.pixelSize: 12
                color: Theme.secondaryText
            }
            PlainButton {
                //: Retry loading saved templates
                text: qsTr("Try again")
                textSize: 12
                onClicked: root.picker.load()
            }
        }
        Text {
            visible: root.loadState === "loaded" && root.templates.length === 0
            Layout.margins: 12
            //: Empty template picker
            text: qsTr("No saved templates yet.")
            font.pixelSize: 12
            color: Theme.secondaryText
        }
        Repeater {
            model: root.templates
            delegate: ItemDelegate {
                objectName: "templateRow"
                required property var modelData
                required property int index
                Layout.fillWidth: true
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                Accessible.name: modelData.name
                contentItem: ColumnLayout {
                    spacing: 2
                    Text { Layout.fillWidth: true; elide: Text.ElideRight; text: modelData.name; font.pixelSize: 13; font.weight: Font.Medium; color: Theme.primaryText }
                    Text { text: modelData.subtitle; font.pixelSize: 11; color: Theme.secondaryText }
                }
                background: Rectangle { color: parent.hovered || parent.visualFocus ? Qt.alpha(Theme.accent, 0.08) : "transparent" }
                onClicked: {
                    root.picker.select(index)
                    root.close()
                }
            }
        }
        Item { implicitHeight: 6 }
    }
}
