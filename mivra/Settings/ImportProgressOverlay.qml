import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Settings

// A running archive import over the settings page: a dimmed backdrop and a card with the phase
// and, while patients are imported, how many are in. It has no buttons; the import removes it.
Item {
    id: root

    required property ImportProgress progress
    // The progress is cleared the moment the import ends, possibly before this overlay goes.
    readonly property string phase: root.progress ? root.progress.phaseName : "done"
    readonly property int total: root.progress ? root.progress.totalPatients : 0
    readonly property int completed: root.progress ? root.progress.completedPatients : 0

    Rectangle {
        anchors.fill: parent
        color: Qt.alpha("black", 0.5)
        // The page below takes no input while the import runs.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    Rectangle {
        objectName: "importProgressCard"
        anchors.centerIn: parent
        width: Math.max(260, card.implicitWidth + 64)
        height: card.implicitHeight + 64
        radius: 16
        color: Theme.windowBackground

        ColumnLayout {
            id: card
            anchors.centerIn: parent
            spacing: 16

            LoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: root.phase !== "done"
                implicitWidth: 40
                implicitHeight: 40
            }
            Label {
                objectName: "importPhase"
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                text: {
                    switch (root.phase) {
                    //: Import phase: decompressing
                    case "decompressing": return qsTr("Decompressing archive…")
                    //: Import phase: verifying
                    case "verifying": return qsTr("Verifying integrity…")
                    //: Import phase: importing
                    case "importing": return qsTr("Importing patients…")
                    }
                    //: Import phase: done
                    return qsTr("Done")
                }
            }
            Label {
                objectName: "importCount"
                Layout.alignment: Qt.AlignHCenter
                visible: root.phase === "importing" && root.total > 0
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.secondaryText
                //: Import progress patient count: %1 patients imported of %n
                text: qsTr("%1 of %n patient(s)", "", root.total).arg(root.completed)
            }
        }
    }
}
