import QtQuick
import QtQuick.Controls
import Mivra.UI

// A group's title over its sections: upper case, 11 px semibold, tertiary.
Label {
    required property string title

    text: title.toLocaleUpperCase()
    font.pixelSize: 11
    font.weight: Font.DemiBold
    color: Theme.tertiaryText
    bottomPadding: 2
}
