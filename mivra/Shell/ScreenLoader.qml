import QtQuick

// A screen loaded from its file when it is first shown, with `properties` as its initial (and
// required) properties. Naming a screen's type in a file compiles it, and its imports, with that
// file; a screen behind a ScreenLoader costs the start-up nothing until it is asked for.
Loader {
    required property url screen
    required property var properties

    Component.onCompleted: setSource(screen, properties)
}
