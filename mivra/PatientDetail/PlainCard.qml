import QtQuick
import Mivra.UI
import Mivra.PatientDetail

// A rounded card on the control background with a hairline border.
Rectangle {
    property real cornerRadius: 11

    radius: cornerRadius
    color: Theme.controlBackground
    border.width: 1
    border.color: Theme.separator
}
