import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// What the profile sections cannot show in their fields: a read that failed, a save that failed
// (with Retry), and whether the last edits are stored yet.
RowLayout {
    id: root

    required property ProfileFormModel form

    spacing: 8
    visible: root.form.loadError.length > 0 || root.form.saveError.length > 0 || root.form.hasUnsavedChanges

    Symbol {
        name: "exclamationmark.triangle"
        color: Theme.error
        visible: root.form.loadError.length > 0 || root.form.saveError.length > 0
        size: 14
    }
    Label {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: root.form.loadError.length > 0 || root.form.saveError.length > 0 ? Theme.error : Theme.secondaryText
        text: root.form.loadError.length > 0
              //: Provider profile: the stored profile could not be read; %1 is the reason
              ? qsTr("Your profile could not be read: %1").arg(root.form.loadError)
              : root.form.saveError.length > 0
                //: Provider profile: the last changes are not stored; %1 is the reason
                ? qsTr("Your changes are not saved yet: %1").arg(root.form.saveError)
                //: Provider profile: changes waiting to be stored
                : qsTr("Saving…")
    }
    ProfileButton {
        visible: root.form.loadError.length > 0 || root.form.saveError.length > 0
        //: Provider profile: try the failed read or save again
        text: qsTr("Retry")
        onClicked: root.form.loadError.length > 0 ? root.form.load() : root.form.retrySave()
    }
}
