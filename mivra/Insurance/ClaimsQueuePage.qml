import QtQuick
import Mivra.UI
import Mivra.Insurance

Rectangle {
    id: root

    required property InsuranceHub hub

    color: Theme.windowBackground
}
