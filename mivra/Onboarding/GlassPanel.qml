import QtQuick

// The wizard's glass: translucent white with a light rim, over the fixed green gradient.
Rectangle {
    property bool tinted: false
    radius: 14
    color: Qt.rgba(1, 1, 1, tinted ? 0.28 : 0.14)
    border.color: Qt.rgba(1, 1, 1, 0.25)
}
