import QtQuick
import QtQuick.Templates as T
import Mivra.UI

// One row of the patient suggestions: the name over the last visit, or, without a patient, the
// offer to create a new one with the typed name.
T.AbstractButton {
    id: root

    // The patient's name over the last-visit line; on the create-new row, its one line.
    property string name: ""
    property string detail: ""
    property bool createsPatient: false
    property bool selected: false

    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    leftPadding: DesignSystem.spacing.md
    rightPadding: DesignSystem.spacing.md
    topPadding: DesignSystem.spacing.sm
    bottomPadding: DesignSystem.spacing.sm
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.name

    background: Rectangle {
        color: root.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.1) : "transparent"
    }

    contentItem: Item {
        id: content
        implicitWidth: root.createsPatient ? createLine.implicitWidth : patientLines.implicitWidth
        implicitHeight: root.createsPatient ? createLine.implicitHeight : patientLines.implicitHeight

        Column {
            id: patientLines
            visible: !root.createsPatient
            spacing: DesignSystem.spacing.xxs
            Text {
                text: root.name
                color: Theme.primaryText
                font.pixelSize: DesignSystem.fontSize.body
            }
            Text {
                text: root.detail
                color: Theme.secondaryText
                font.pixelSize: DesignSystem.fontSize.caption
            }
        }
        Row {
            id: createLine
            visible: root.createsPatient
            spacing: DesignSystem.spacing.sm
            Symbol {
                name: "plus.circle.fill"
                color: Theme.blue
                size: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.name
                color: Theme.primaryText
                font.pixelSize: DesignSystem.fontSize.body
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
