import QtQuick
import Mivra.UI

// An alert whose dialog is made, from a file of its own, only while `shown`: a window that carries
// alerts compiles and builds none of them until one opens. The dialog shows `title`, `message` and
// an optional `detail`, with `buttonText` on its default button (in `buttonTint`) and, when
// `cancelText` is given, a cancel button before it. `accepted()` when the default button is
// clicked, then `dismissed()` whenever the dialog closes.
SheetLoader {
    id: root

    shown: false
    property string title
    property string message
    property string detail
    property string buttonText
    property color buttonTint: Theme.accent
    property string cancelText
    // The dialog's objectName.
    property string dialogName

    signal accepted()
    signal dismissed()

    onShownChanged: root.place()
    Component.onCompleted: root.place()

    function place(): void {
        if (root.shown && !root.item)
            root.setSource("qrc:/Mivra/UI/NoticeAlertDialog.qml", { notice: root })
    }
}
