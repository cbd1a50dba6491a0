import QtQuick
import Mivra.UI

// Hosts a sheet, dialog or popup made on demand: it exists while `shown`. Whatever the host lets
// go has each of its items hidden before it is destroyed (SheetTeardown): a sheet turned off, and
// one replaced by another `source`. (Windows hide theirs before they go: AppWindows.)
Loader {
    id: root

    // Whether the sheet exists. Hosts that pick their sheet with `source` or setSource() leave it
    // on and clear the source; `active` follows it and is not set from outside.
    property bool shown: true
    // The sheet made last: after the Loader lets it go it lives on until its deferred deletion.
    property QtObject lastSheet: null

    // Set once the host is complete: a sheet not shown is never made.
    active: false
    Component.onCompleted: root.active = root.shown
    onShownChanged: {
        if (!root.shown && root.item)
            SheetTeardown.hideBeforeDestroying(root.item)
        root.active = root.shown
    }
    onItemChanged: {
        if (root.lastSheet && root.lastSheet !== root.item)
            SheetTeardown.hideBeforeDestroying(root.lastSheet)
        root.lastSheet = root.item
    }
}
