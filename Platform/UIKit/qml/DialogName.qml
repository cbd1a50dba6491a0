import QtQuick
import QtQuick.Controls

// Names a popup (a sheet, a dialog drawn in the window) for assistive technology, which otherwise
// meets a nameless dialog: a popup takes no Accessible of its own, its item does. Placed inside
// the popup, with the name as `value`.
Binding {
    required property Popup popup

    target: popup.contentItem && popup.contentItem.parent ? popup.contentItem.parent.Accessible : null
    property: "name"
}
