import QtQuick
import QtQuick.Controls
import Mivra.UI

// A two-digit stepper for an hour or a minute.
SpinBox {
    id: root

    from: 0
    editable: true
    font.pixelSize: DesignSystem.fontSize.body
    implicitWidth: 92
    textFromValue: (value) => (value < 10 ? "0" : "") + value
    valueFromText: (text) => parseInt(text, 10)
}
