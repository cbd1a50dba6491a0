import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// The stamp editor: a preview, the frame style, ink, date and text lines, or an uploaded picture.
// Every new stamp goes to `stampEdited`, saying whether the doctor made it (the one generated on
// opening is not) and whether it was generated; the host keeps it.
ColumnLayout {
    id: root

    property string doctorName
    property string specialty
    property string medicalLicenseNumber
    property var initialStamp
    // White-on-glass controls for the wizard's dark background.
    property bool onDarkBackground: false

    signal stampEdited(var png, bool byDoctor, bool generated)

    // A picked picture is still being read: the host keeps the editor open until it has arrived,
    // or the picture would be dropped with the editor.
    readonly property bool busy: editor.importing

    readonly property color labelColor: onDarkBackground ? Qt.rgba(1, 1, 1, 0.8) : Theme.secondaryText
    readonly property color textColor: onDarkBackground ? "white" : Theme.primaryText

    spacing: 14

    StampEditorModel {
        id: editor
        doctorName: root.doctorName
        specialty: root.specialty
        medicalLicenseNumber: root.medicalLicenseNumber
        initialStamp: root.initialStamp
        onStampEdited: (png, byDoctor, generated) => root.stampEdited(png, byDoctor, generated)
    }
    Component.onCompleted: editor.start()

    component FieldBackground: Rectangle {
        radius: 8
        color: root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.14) : Theme.controlBackground
        border.color: root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.25) : Theme.separator
    }
    component FieldRow: RowLayout {
        id: row
        required property string label
        required property string value
        signal edited(string text)
        Layout.fillWidth: true
        Label {
            Layout.preferredWidth: 80
            text: row.label
            color: root.labelColor
            font.pixelSize: 13
        }
        TextField {
            Layout.fillWidth: true
            text: row.value
            color: root.textColor
            padding: 8
            font.pixelSize: 13
            background: FieldBackground {}
            Accessible.name: row.label
            onTextEdited: row.edited(text)
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 130
        radius: 10
        color: "white"
        Image {
            anchors.fill: parent
            anchors.margins: 14
            fillMode: Image.PreserveAspectFit
            source: editor.previewSource
            asynchronous: true
        }
    }

    ProfileButton {
        Layout.alignment: Qt.AlignHCenter
        onDarkBackground: root.onDarkBackground
        visible: editor.usingCustom
        //: Switch from uploaded to generated stamp
        text: qsTr("Generate one instead")
        onClicked: editor.generateInstead()
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: !editor.usingCustom
        spacing: 14

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 0
            //: Stamp style picker
            Accessible.name: qsTr("Style")
            Repeater {
                model: editor.styleTitles
                AbstractButton {
                    id: segment
                    required property string modelData
                    required property int index
                    readonly property bool selected: editor.styleIndex === index
                    implicitWidth: segmentText.implicitWidth + 24
                    implicitHeight: 28
                    Accessible.name: modelData
                    onClicked: editor.styleIndex = index
                    background: Rectangle {
                        radius: 6
                        color: segment.selected ? (root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.3) : Theme.accent)
                                                : (root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.1) : Theme.controlBackground)
                        border.color: root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.25) : Theme.separator
                    }
                    contentItem: Text {
                        id: segmentText
                        text: segment.modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 13
                        color: segment.selected && !root.onDarkBackground ? Theme.onAccent : root.textColor
                    }
                }
            }
        }

        // The inks and the date switch share a row; where the sheet is too narrow for both (Spanish
        // labels), the switch goes to a line of its own, still at the trailing edge.
        GridLayout {
            id: inkAndDate
            Layout.fillWidth: true
            columns: inks.implicitWidth + dateToggle.implicitWidth + 2 * columnSpacing <= width ? 3 : 1
            rowSpacing: 10

            RowLayout {
                id: inks
                Label {
                    //: Stamp color
                    text: qsTr("Ink color")
                    color: root.textColor
                    font.pixelSize: 13
                }
                Repeater {
                    model: editor.inkSwatches
                    AbstractButton {
                        id: swatch
                        required property string modelData
                        required property int index
                        readonly property bool selected: editor.inkName === modelData
                        implicitWidth: 24
                        implicitHeight: 24
                        Accessible.name: editor.inkSwatchNames[swatch.index]
                        Accessible.checkable: true
                        Accessible.checked: selected
                        onClicked: editor.inkColor = modelData
                        // The current ink: a ring around a smaller dot.
                        background: Rectangle {
                            radius: width / 2
                            color: "transparent"
                            border.width: swatch.selected ? 2 : 0
                            border.color: root.textColor
                            Rectangle {
                                anchors.centerIn: parent
                                width: swatch.selected ? 14 : 20
                                height: width
                                radius: width / 2
                                color: swatch.modelData
                                border.width: 1
                                border.color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
                            }
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true; visible: inkAndDate.columns > 1 }
            RowLayout {
                id: dateToggle
                Layout.fillWidth: inkAndDate.columns === 1
                Item { Layout.fillWidth: true }
                ToggleSwitch {
                    id: dateSwitch
                    checked: editor.includeDate
                    onToggled: editor.includeDate = checked
                    Accessible.name: dateLabel.text
                }
                Label {
                    id: dateLabel
                    //: Stamp date toggle
                    text: qsTr("Include date")
                    color: root.textColor
                    font.pixelSize: 13
                }
            }
        }

        FieldRow {
            //: Stamp title
            label: qsTr("Title")
            value: editor.stampTitle
            onEdited: text => editor.stampTitle = text
        }
        FieldRow {
            //: Stamp specialty
            label: qsTr("Specialty")
            value: editor.stampSpecialty
            onEdited: text => editor.stampSpecialty = text
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.preferredWidth: 80
                //: Stamp medicalLicenseNumber
                text: qsTr("License")
                color: root.labelColor
                font.pixelSize: 13
            }
            TextField {
                Layout.preferredWidth: 64
                //: Exequatur label
                placeholderText: qsTr("Label")
                text: editor.exequaturLabel
                color: root.textColor
                padding: 8
                font.pixelSize: 13
                background: FieldBackground {}
                Accessible.name: placeholderText
                onTextEdited: editor.exequaturLabel = text
            }
            TextField {
                Layout.fillWidth: true
                text: editor.stampExequatur
                color: root.textColor
                padding: 8
                font.pixelSize: 13
                background: FieldBackground {}
                Accessible.name: qsTr("License")
                onTextEdited: editor.stampExequatur = text
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: editor.includeDate
            Label {
                //: Stamp date format
                text: qsTr("Date format")
                color: root.textColor
                font.pixelSize: 13
            }
            SettingsComboBox {
                objectName: "stampDateFormat"
                Layout.fillWidth: true
                // The closed box reads like the fields above it (white on the wizard's glass); its
                // list opens on the window in the theme's colours.
                palette.buttonText: root.textColor
                palette.dark: root.labelColor
                background: FieldBackground {
                    implicitWidth: 140
                    implicitHeight: 32
                    border.width: parent.visualFocus ? 2 : 1
                    border.color: parent.visualFocus ? Theme.accent : (root.onDarkBackground ? Qt.rgba(1, 1, 1, 0.25) : Theme.separator)
                }
                model: editor.dateSamples
                currentIndex: editor.dateFormatIndex
                Accessible.name: qsTr("Date format")
                onActivated: index => editor.dateFormatIndex = index
            }
        }
    }

    Label {
        Layout.fillWidth: true
        visible: editor.errorText.length > 0
        wrapMode: Text.WordWrap
        color: root.onDarkBackground ? "#ffd7d7" : Theme.error
        font.pixelSize: 12
        text: editor.errorText
    }

    ProfileButton {
        Layout.alignment: Qt.AlignHCenter
        onDarkBackground: root.onDarkBackground
        enabled: !editor.importing
        //: Upload custom stamp
        text: qsTr("Upload my own stamp…")
        onClicked: stampFile.open()
    }

    FileDialog {
        id: stampFile
        // Its window is known even when the screen is made before it is shown in one.
        parentWindow: root.Window.window
        //: File dialog title: choosing a stamp picture
        title: qsTr("Choose your stamp")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)")]
        currentFolder: SaveLocation.folder("pictures")
        onAccepted: {
            SaveLocation.remember("pictures", selectedFile)
            editor.importStamp(selectedFile)
        }
    }
}
