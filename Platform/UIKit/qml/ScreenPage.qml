import QtQuick
import QtQuick.Controls

// A screen of the detail pane, named by the heading of its header (ScreenToolbar). Qt tells a page
// to a screen reader as a tab, which a screen is not: the page itself stays out of the accessible
// tree, its contents stay in.
Page {
    Accessible.ignored: true
}
