import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// A patient in the sidebar: initials, name and the last visit with the most recent insurer. A
// newly added patient's row lights up and fades out over 2.5 s.
ItemDelegate {
    id: root

    required property string name
    required property string initials
    required property string caption
    required property bool isSelected
    required property bool isNewlyAdded

    hoverEnabled: true
    // Reached with Tab like every control of the window; Space or Return opens the patient.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    leftPadding: DesignSystem.spacing.sm
    rightPadding: DesignSystem.spacing.sm
    topPadding: 6
    bottomPadding: 6
    Accessible.name: root.name
    // One of the list is the open one. Its state says so, and its description in words: a
    // screen reader speaks a list item's selection only in a list that has a selection of its
    // own, which these rows do not share.
    Accessible.selectable: true
    Accessible.selected: root.isSelected
    //: Sidebar: what a screen reader adds to the patient whose record is open
    Accessible.description: root.isSelected ? qsTr("Record open") : ""

    property real newHighlight: 0
    onIsNewlyAddedChanged: if (root.isNewlyAdded) newHighlightFade.restart()
    Component.onCompleted: if (root.isNewlyAdded) newHighlightFade.restart()
    NumberAnimation {
        id: newHighlightFade
        target: root
        property: "newHighlight"
        from: 1
        to: 0
        duration: 2500
        easing.type: Easing.OutCubic
    }

    contentItem: RowLayout {
        spacing: 10
        Rectangle {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            radius: width / 2
            color: root.isSelected ? Theme.accent : Qt.alpha(Theme.accent, DesignSystem.opacity.light)
            Text {
                anchors.centerIn: parent
                text: root.initials
                color: root.isSelected ? Theme.onAccent : Theme.accent
                font.pixelSize: DesignSystem.fontSize.caption
                font.weight: Font.DemiBold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: root.name
                elide: Text.ElideRight
                color: Theme.primaryText
                font.pixelSize: DesignSystem.fontSize.body
                font.weight: root.isSelected ? Font.DemiBold : Font.Normal
            }
            Text {
                Layout.fillWidth: true
                text: root.caption
                elide: Text.ElideRight
                color: Theme.secondaryText
                font.pixelSize: DesignSystem.fontSize.caption
            }
        }
    }

    background: Rectangle {
        radius: DesignSystem.cornerRadius.md
        color: root.isSelected ? Qt.alpha(Theme.accent, DesignSystem.opacity.light) : "transparent"
        HoverHighlight {
            anchors.fill: parent
            radius: parent.radius
            visible: !root.isSelected
            hovered: root.hovered
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.success
            opacity: root.newHighlight * DesignSystem.opacity.medium
        }
    }
}
