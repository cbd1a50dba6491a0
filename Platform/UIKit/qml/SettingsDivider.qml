import QtQuick
import Mivra.UI

// A hairline across the width it is given.
Rectangle {
    implicitHeight: 1
    height: 1
    color: Qt.alpha(Theme.separator, 0.6)
}
