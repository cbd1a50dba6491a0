import QtQuick
import QtQuick.Controls

// Qt's busy indicator, named: a screen reader otherwise meets a nameless thing of no role. A screen
// whose wait has a word of its own gives it instead.
BusyIndicator {
    //: Screen reader name of a turning busy indicator: something is being loaded or worked on
    Accessible.name: qsTranslate("Mivra", "Loading…")
}
