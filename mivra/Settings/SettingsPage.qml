import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile
import Mivra.Settings

// The settings page: a rail of the seven sections under their groups, and one scrolling column
// with every section. A rail click scrolls there; scrolling moves the rail's highlight to the
// section being read. Opens at `initialSection` ("" for the top).
Rectangle {
    id: root

    required property SettingsScreens screens
    required property string initialSection

    readonly property SettingsPageModel page: root.screens.makePage(root.initialSection)
    readonly property ProfileFormModel form: root.screens.profiles.makeProfileForm()
    readonly property AppSettingsModel appSettings: root.screens.makeAppSettings()
    property var frames: []
    property bool sectionPicked: false

    color: Theme.windowBackground

    function collectFrames(item: Item, found: var) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName.startsWith("settingsSection:"))
                found.push(child)
            root.collectFrames(child, found)
        }
        return found
    }
    function frameFor(section: string): Item {
        for (const frame of root.frames) {
            if (frame.sectionId === section)
                return frame
        }
        return null
    }
    // Each section's top relative to the visible top of the column.
    function reportOffsets() {
        const offsets = {}
        for (const frame of root.frames)
            offsets[frame.sectionId] = frame.mapToItem(column, 0, 0).y + column.y - content.contentY
        root.page.reportOffsets(offsets, scrollAnimation.running)
    }
    function scrollTo(section: string, animated: bool) {
        const frame = root.frameFor(section)
        if (!frame)
            return
        const target = Math.max(0, Math.min(frame.mapToItem(column, 0, 0).y + column.y,
                                             content.contentHeight - content.height))
        scrollAnimation.stop()
        if (animated && !Theme.reduceMotion) {
            scrollAnimation.to = target
            scrollAnimation.start()
        } else {
            content.contentY = target
        }
    }

    Component.onCompleted: {
        root.form.load()
        root.frames = root.collectFrames(column, [])
        root.page.open()
        // The target section once laid out, unless the doctor has already picked one on the
        // rail as the page came in.
        if (root.initialSection.length > 0)
            Qt.callLater(() => {
                if (!root.sectionPicked) {
                    root.scrollTo(root.initialSection, false)
                    root.giveSectionTheKeyboard(root.initialSection)
                }
            })
    }

    // Sent to a section with the keyboard ("Add insurer…" pressed with Space): the keyboard goes
    // on to the section's entry (a control named "sectionEntry", the insurers' search), else its
    // first control, not into nothing with the control that sent it gone. The profile is read
    // after the page shows, and its controls take input only then: until it is read, the section
    // waits for it.
    property string sectionAwaitingKeyboard: ""
    function giveSectionTheKeyboard(section: string) {
        const frame = root.frameFor(section)
        if (!frame || !KeyboardUse.active)
            return
        if (!root.form.isLoaded) {
            root.sectionAwaitingKeyboard = section
            return
        }
        if (KeyboardFocus.giveTo(frame, "sectionEntry"))
            return
        const first = frame.nextItemInFocusChain(true)
        for (let up = first; up; up = up.parent) {
            if (up === frame) {
                first.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    Connections {
        target: root.form
        enabled: root.sectionAwaitingKeyboard.length > 0
        function onStateChanged() {
            if (!root.form.isLoaded)
                return
            const section = root.sectionAwaitingKeyboard
            root.sectionAwaitingKeyboard = ""
            // Once the read profile has set which controls take input.
            Qt.callLater(() => root.giveSectionTheKeyboard(section))
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SettingsRail {
            Layout.preferredWidth: 210
            Layout.fillHeight: true
            page: root.page
            onSectionClicked: section => {
                root.sectionPicked = true
                root.page.select(section)
                root.scrollTo(section, true)
            }
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Theme.separator
        }
        Flickable {
            id: content
            objectName: "settingsContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            onContentYChanged: root.reportOffsets()
            onHeightChanged: root.reportOffsets()

            NumberAnimation {
                id: scrollAnimation
                target: content
                property: "contentY"
                duration: 350
                easing.type: Easing.InOutQuad
            }

            ColumnLayout {
                id: column
                x: 24
                y: 16
                width: Math.min(640, content.width - 48)
                spacing: 24

                SettingsGroupHeader { title: root.page.groupTitle("practice") }

                SettingsSectionFrame {
                    Layout.fillWidth: true
                    sectionId: "profile"
                    title: root.page.sectionTitle("profile")
                    ProfileStatus {
                        Layout.fillWidth: true
                        form: root.form
                    }
                    IdentityTab {
                        id: identityTab
                        Layout.fillWidth: true
                        form: root.form
                        onConfigureRequested: wizardSheet.open()
                        // The profile read again after the wizard: "Configure…" takes input again.
                        onEnabledChanged: wizardSheet.giveKeyboardBack()
                    }
                }
                SettingsSectionFrame {
                    Layout.fillWidth: true
                    sectionId: "signature"
                    title: root.page.sectionTitle("signature")
                    SignatureStampTab {
                        Layout.fillWidth: true
                        availableWidth: column.width
                        form: root.form
                    }
                }
                SettingsSectionFrame {
                    Layout.fillWidth: true
                    sectionId: "insurance"
                    title: root.page.sectionTitle("insurance")
                    InsuranceTab {
                        Layout.fillWidth: true
                        form: root.form
                    }
                    InvoiceAccountSection {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        store: root.screens.makeAccountStore()
                    }
                }

                AppSettingsView {
                    objectName: "appSettingsView"
                    Layout.fillWidth: true
                    model: root.appSettings
                    page: root.page
                    screens: root.screens
                }
            }
        }
    }

    // A running archive import, over the whole page.
    SheetLoader {
        anchors.fill: parent
        shown: root.screens.coordinator.importProgress !== null
        sourceComponent: ImportProgressOverlay {
            progress: root.screens.coordinator.importProgress
        }
    }

    // "Configure…" runs the wizard in a sheet; the sections read the stored profile again after.
    Popup {
        id: wizardSheet
        objectName: "wizardSheet"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(760, root.width - 40)
        height: Math.min(640, root.height - 40)
        padding: 0
        // The sheet ends only through the wizard: Finish, or Skip (which asks first when something
        // was typed). Escape is Skip, wherever the keyboard is: Escape closing the popup itself
        // dropped what was typed, and reached nothing while the keyboard stayed on the page.
        closePolicy: Popup.NoAutoClose
        // The keyboard comes back to the sheet when a dialog over it (Skip's question) closes.
        focus: true
        // The keyboard is owed to "Configure…" from the sheet's closing until the button takes
        // input again: the sections are disabled while the profile is read again, and a disabled
        // button cannot take it (it would stay on the window as a whole).
        property bool keyboardOwed: false
        function giveKeyboardBack() {
            if (wizardSheet.keyboardOwed && KeyboardFocus.giveTo(identityTab, "configureButton"))
                wizardSheet.keyboardOwed = false
        }
        // The sheet takes the keyboard from the page behind, on the wizard's first control (the
        // wizard itself while none takes input yet).
        onOpened: {
            wizardSheet.keyboardOwed = false
            const wizard = wizardLoader.item
            if (!wizard)
                return
            const first = wizard.nextItemInFocusChain(true)
            for (let up = first; up; up = up.parent) {
                if (up === wizard) {
                    // Ringed when a key opened it, as when Tab reaches it.
                    first.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
                    return
                }
            }
            wizard.forceActiveFocus()
        }
        onClosed: {
            wizardSheet.keyboardOwed = true
            root.form.reload()
            // Once the closing popup has put the keyboard on the window's content; else when the
            // profile is read (the sections enabled again).
            Qt.callLater(wizardSheet.giveKeyboardBack)
        }
        contentItem: SheetLoader {
            id: wizardLoader
            shown: wizardSheet.visible
            onShownChanged: if (shown) setSource("qrc:/Mivra/Onboarding/OnboardingWizard.qml",
                                                 { viewModel: root.screens.profiles.makeWizard() })
            Connections {
                target: wizardLoader.item
                ignoreUnknownSignals: true
                function onFinished() { wizardSheet.close() }
            }
        }
        Shortcut {
            sequence: StandardKey.Cancel
            enabled: wizardSheet.opened && wizardLoader.item !== null && !wizardLoader.item.sheetOpen
            onActivated: wizardLoader.item.skip()
        }
    }
}
