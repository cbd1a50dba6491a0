import QtQuick
import QtQuick.Controls
import Mivra.UI

// Every control of the kit in its main states, for the load test and the screenshots.
Rectangle {
    id: root

    required property var symbolNames
    // Shown in the error alert when set: the error's description and its suggestion.
    property string alertMessage
    property string alertDetail
    // Sample patients: names are data, shown as typed, never translated.
    readonly property var samplePatients: [
        { id: "1", name: "María José Peña Núñez", visitCount: 3, lastVisitDate: new Date() },
        { id: "2", name: "Mariano Ávila", visitCount: 0, lastVisitDate: undefined }
    ]

    color: Theme.windowBackground

    component Section: Column {
        required property string title
        spacing: DesignSystem.spacing.sm
        Text {
            text: parent.title
            color: Theme.secondaryText
            font.pixelSize: DesignSystem.fontSize.footnote
            font.weight: Font.DemiBold
        }
    }

    component RowLabel: Text {
        anchors.verticalCenter: parent.verticalCenter
        x: DesignSystem.spacing.sm
        color: Theme.primaryText
        font.pixelSize: DesignSystem.fontSize.body
    }

    Flow {
        anchors.fill: parent
        anchors.margins: DesignSystem.spacing.xl
        spacing: DesignSystem.spacing.xl
        flow: Flow.TopToBottom

        Section {
            title: qsTranslate("Mivra", "Buttons")
            Row {
                spacing: DesignSystem.spacing.sm
                PrimaryButton { text: qsTranslate("Mivra", "Save") }
                PrimaryButton { text: qsTranslate("Mivra", "Save"); enabled: false }
                PrimaryButton { text: qsTranslate("Mivra", "Delete"); symbol: "trash" }
            }
            Row {
                spacing: DesignSystem.spacing.sm
                GlassPrimaryButton { text: qsTranslate("Mivra", "New Visit"); symbol: "plus" }
                GlassPrimaryButton { text: qsTranslate("Mivra", "New Visit"); enabled: false }
            }
            Row {
                spacing: DesignSystem.spacing.sm
                SecondaryButton { text: qsTranslate("Mivra", "Cancel") }
                SecondaryButton { text: qsTranslate("Mivra", "Cancel"); enabled: false }
                SecondaryButton { text: qsTranslate("Mivra", "Close"); symbol: "xmark" }
            }
            Row {
                spacing: DesignSystem.spacing.sm
                ToggleSwitch { checked: true; Accessible.name: qsTranslate("Mivra", "On") }
                ToggleSwitch { checked: false; Accessible.name: qsTranslate("Mivra", "Off") }
                ToggleSwitch { checked: true; enabled: false; Accessible.name: qsTranslate("Mivra", "On, disabled") }
            }
        }

        Section {
            title: qsTranslate("Mivra", "Notes editor")
            RichTextEditor {
                width: 520
                minHeight: 150
                placeholder: qsTranslate("Mivra", "Start typing your notes…")
                storedText: JSON.stringify({"format": "mivra.richtext", "version": 1, "runs": [
                    {"text": "Motivo de consulta: ", "b": true},
                    {"text": "cefalea de tres días, peor en la mañana.\n"},
                    {"text": "Alergias: ", "b": true}, {"text": "penicilina", "color": "#e5484d", "u": true},
                    {"text": "\nPlan:\n1. Acetaminofén 500 mg c/8h\n2. "}, {"text": "Control en una semana", "i": true},
                    {"text": "\n\u2022 "}, {"text": "Ibuprofeno", "s": true}, {"text": " suspendido"}]})
            }
            RichTextEditor {
                width: 520
                minHeight: 60
                placeholder: qsTranslate("Mivra", "Start typing your notes…")
            }
        }

        Section {
            title: qsTranslate("Mivra", "Patient name")
            AutocompleteField {
                width: 320
                placeholder: qsTranslate("Mivra", "Patient name")
                // What a doctor has typed so far of the first sample name.
                text: root.samplePatients[0].name.slice(0, 3)
                font.pixelSize: DesignSystem.fontSize.title
                suggestions: root.samplePatients
                // The list shows after the text changes, as it does for a doctor typing.
                Component.onCompleted: Qt.callLater(() => text = root.samplePatients[0].name.slice(0, 4))
            }
        }

        Section {
            title: qsTranslate("Mivra", "Dates")
            Row {
                spacing: DesignSystem.spacing.xl
                CalendarDateField {
                    label: qsTranslate("Mivra", "Date")
                    value: null
                }
                CalendarDateField {
                    label: qsTranslate("Mivra", "Date")
                    value: new Date(2026, 11, 12, 9, 30)
                }
                EditableDate {
                    date: new Date(2026, 2, 12, 10, 30)
                    showsTime: true
                }
            }
            Rectangle {
                width: picker.width + 2 * DesignSystem.spacing.lg
                height: picker.height + 2 * DesignSystem.spacing.lg
                radius: DesignSystem.cornerRadius.lg
                color: Theme.controlBackground
                border.color: Theme.separator
                DatePicker {
                    id: picker
                    anchors.centerIn: parent
                    selectedDay: "2024-02-29"
                }
            }
        }

        Section {
            title: qsTranslate("Mivra", "Layout")
            FlowLayout {
                width: 330
                spacing: 7
                Repeater {
                    model: ["FUM", "Sonografía temprana", "Sonografía tardía", "Fecha probable de parto", "Edad gestacional"]
                    SecondaryButton { required property string modelData; text: modelData }
                }
            }
            Row {
                spacing: DesignSystem.spacing.lg
                HoverRaise {
                    width: 150; height: 64
                    Rectangle {
                        width: 150; height: 64
                        radius: DesignSystem.cornerRadius.lg
                        color: Theme.controlBackground
                        border.color: Theme.separator
                        Text { anchors.centerIn: parent; text: qsTranslate("Mivra", "Consultation"); color: Theme.primaryText; font.pixelSize: DesignSystem.fontSize.body }
                    }
                }
                // Stopped: the gallery's pictures hold still.
                LoadingIndicator { width: 48; height: 48; running: false }
                ZoomableScrollView {
                    width: 150; height: 64
                    zoom: 1.5
                    Rectangle {
                        width: 120; height: 60
                        color: Theme.textBackground
                        border.color: Theme.separator
                        Text { anchors.centerIn: parent; text: "150 %"; color: Theme.secondaryText }
                    }
                }
            }
        }

        Section {
            title: qsTranslate("Mivra", "Colours")
            Grid {
                columns: 7
                spacing: DesignSystem.spacing.xs
                Repeater {
                    model: [Theme.accent, Theme.red, Theme.orange, Theme.green, Theme.blue, Theme.purple,
                            Theme.windowBackground, Theme.controlBackground, Theme.textBackground, Theme.separator,
                            Theme.primaryText, Theme.secondaryText, Theme.tertiaryText, Theme.onAccent]
                    Rectangle {
                        required property color modelData
                        width: 28; height: 28; radius: DesignSystem.cornerRadius.sm
                        color: modelData
                        border.color: Theme.separator
                    }
                }
            }
        }

        Section {
            title: qsTranslate("Mivra", "Rows")
            // The first shows the tint as the pointer over it would; the second follows the pointer.
            HoverHighlight {
                width: 240; height: 36
                radius: DesignSystem.cornerRadius.md
                hovered: true
                RowLabel { text: root.samplePatients[0].name }
            }
            HoverHighlight {
                objectName: "pointerRow"
                width: 240; height: 36
                radius: DesignSystem.cornerRadius.md
                RowLabel { text: root.samplePatients[1].name }
            }
        }

        Section {
            title: qsTranslate("Mivra", "Symbols")
            Grid {
                // As many as fit beside the wider sections before it, the window being 1480 wide (the settings rows, 380 wide, stand beside them).
                columns: 8
                spacing: DesignSystem.spacing.sm
                Repeater {
                    model: root.symbolNames
                    Symbol {
                        required property string modelData
                        name: modelData
                        size: 18
                        color: modelData.indexOf("exclamationmark") >= 0 ? Theme.warning
                             : modelData.indexOf("xmark") >= 0 ? Theme.error
                             : modelData.indexOf("checkmark") >= 0 ? Theme.success : Theme.primaryText
                    }
                }
            }
            Row {
                spacing: DesignSystem.spacing.sm
                Symbol { name: "trash"; size: 28; weight: "regular" }
                Symbol { name: "trash"; size: 28; weight: "semibold" }
                Symbol { name: "trash"; size: 28; weight: "bold" }
                Symbol { name: "checkmark.circle.fill"; size: 28; color: Theme.success }
            }
        }

        Section {
            title: qsTranslate("Mivra", "Settings rows")
            width: 380
            SettingsSectionTitle { text: qsTranslate("AppSettingsView", "Danger zone"); titleColor: Theme.red }
            SettingsFieldRow {
                label: qsTranslate("AppSettingsView", "Appearance")
                SettingsSegmentedField {
                    options: [{ label: qsTranslate("AppSettingsView", "System"), value: "system" },
                              { label: qsTranslate("AppSettingsView", "Light"), value: "light" },
                              { label: qsTranslate("AppSettingsView", "Dark"), value: "dark" }]
                    selection: "light"
                }
            }
            SettingsFieldRow {
                label: qsTranslate("InsuranceTab", "Doctor's code")
                SettingsTextField { placeholderText: qsTranslate("InsuranceTab", "Doctor's code"); monospaced: true }
            }
            SettingsFieldRow {
                label: qsTranslate("StampEditor", "Date format")
                SettingsComboBox { model: ["14/12/2026", "14 dic 2026"] }
            }
            SettingsDivider { width: 380 }
            SettingsIconRow {
                width: 380; icon: "paperclip"
                title: qsTranslate("Mivra", "Optimize Images on Attach")
                subtitle: qsTranslate("AppSettingsView", "Reduces the size of attached photos")
            }
            SettingsActionRow {
                width: 380
                title: qsTranslate("AppSettingsView", "Delete All My Data")
                subtitle: qsTranslate("AppSettingsView", "Erases all patients, visits, recordings, invoices, claim reports and automatic backups on this device")
                buttonTitle: qsTranslate("AppSettingsView", "Delete All My Data")
                destructive: true
            }
            SettingsMultiActionRow {
                width: 380
                title: qsTranslate("AppSettingsView", "Encrypted export & import")
                subtitle: qsTranslate("AppSettingsView", "Move data in or out as a .mivra file — both require the file's export code.")
                // Two rows of buttons, the second disabled.
                actionRows: [[{ title: qsTranslate("AppSettingsView", "Export…"), isEnabled: true, handler: () => {} }],
                             [{ title: qsTranslate("AppSettingsView", "Import…"), isEnabled: false, handler: () => {} }]]
            }
            SettingsButton { text: qsTranslate("Mivra", "Optimize…") }
        }

        Section {
            title: qsTranslate("Mivra", "Window size")
            WindowSizeReader { id: windowSize }
            Text {
                text: windowSize.windowSize.width + " × " + windowSize.windowSize.height
                color: Theme.primaryText
                font.pixelSize: DesignSystem.fontSize.body
            }
        }
    }

    AlertDialog {}
    // An alert's dialog, closed, beside an alert that shows none.
    NoticeAlert {
        id: notice
        title: qsTranslate("Mivra", "Notice")
        buttonText: qsTranslate("Mivra", "OK")
    }
    NoticeAlertDialog {
        notice: notice
        visible: false
    }
    ErrorAlert {
        message: root.alertMessage
        detail: root.alertDetail
    }

    // The keyboard's focus ring of the window.
    // A popup named for assistive technology.
    Popup {
        id: namedPopup
    }
    DialogName {
        popup: namedPopup
        value: "Gallery popup"
    }

    // A screen, named by its header's heading.
    ScreenPage {
        visible: false
    }

    // A sheet made on demand while shown.
    SheetLoader {
        sourceComponent: Component {
            Item {}
        }
    }

    FocusFrame {
        window: root.Window.window
    }
}
