import QtQuick
import Mivra.Recordings

// The record button of the focused patient with a toolbar model of its own, for screens that load
// it from its file when it first shows.
RecordingToolbarButton {
    id: root

    required property RecordingScreens screens

    objectName: "recordButton"
    toolbar: root.screens.makeToolbar(root)
}
