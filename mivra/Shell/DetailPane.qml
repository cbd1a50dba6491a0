import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Shell
import Mivra.Home

// The detail pane: the screen of the navigation model's mode, replaced whenever the mode (or the
// screen's identity within it) changes. A new mode slides in from the model's edge; the visit
// editor scales in. With reduce motion on, every change is a plain fade.
//
// Screens plug in below, one Component per mode: a screen's own module replaces the placeholder
// of its mode with its view, bound to what it needs of `root.viewModel`.
Item {
    id: root

    required property MainViewModel viewModel
    required property Shell shell

    clip: true

    // Gives the keyboard's focus to the screen shown.
    function focusScreen(): void {
        if (stack.currentItem)
            stack.currentItem.forceActiveFocus()
    }

    // The one place that maps a navigation mode to its screen.
    function screenFor(mode: string): Component {
        switch (mode) {
        case "home": return homeScreen
        case "patientDetail": return patientDetailScreen
        case "patients": return patientsScreen
        case "patientSchedule": return patientScheduleScreen
        case "attachmentBrowser": return attachmentBrowserScreen
        case "insurance": return insuranceScreen
        case "visitEditor": return visitEditorScreen
        case "settings": return settingsScreen
        }
        return homeScreen
    }

    Component {
        id: homeScreen
        HomeView {
            screens: root.viewModel.home
            onCreateNewVisit: root.viewModel.startNewPatient()
            onOpenAgenda: root.viewModel.navigateTo("patientSchedule")
        }
    }
    // Every screen but home loads its file when first shown (see ScreenLoader).
    Component {
        id: patientDetailScreen
        ScreenLoader {
            screen: "qrc:/Mivra/PatientDetail/PatientDetailPane.qml"
            properties: ({ screens: root.viewModel.patientDetail, attachments: root.viewModel.attachments })
        }
    }
    Component {
        id: patientsScreen
        ScreenLoader {
            id: directoryLoader
            screen: "qrc:/Mivra/Home/PatientListView.qml"
            properties: ({ directory: root.viewModel.home.makeDirectory(directoryLoader) })
            Connections {
                target: directoryLoader.item
                function onOpenPatient(patientId) { root.viewModel.openPatient(patientId) }
                function onCreateNewPatient() { root.viewModel.startNewPatient() }
            }
        }
    }
    Component {
        id: patientScheduleScreen
        ScreenLoader {
            id: scheduleLoader
            screen: "qrc:/Mivra/Home/PatientScheduleView.qml"
            properties: ({ schedule: root.viewModel.home.makeSchedule(scheduleLoader) })
        }
    }
    Component {
        id: attachmentBrowserScreen
        ScreenLoader {
            id: browserLoader
            screen: "qrc:/Mivra/Attachments/AttachmentBrowserView.qml"
            properties: ({ browser: root.viewModel.attachments.makeBrowser(browserLoader) })
        }
    }
    Component {
        id: insuranceScreen
        ScreenLoader {
            id: insuranceLoader
            screen: "qrc:/Mivra/Insurance/InsuranceView.qml"
            properties: ({ hub: root.viewModel.insurance.makeHub(insuranceLoader), claims: root.viewModel.claims })
        }
    }
    Component {
        id: visitEditorScreen
        ScreenLoader {
            screen: "qrc:/Mivra/PatientDetail/VisitEditorScreen.qml"
            properties: ({ screens: root.viewModel.patientDetail, attachments: root.viewModel.attachments })
        }
    }
    Component {
        id: settingsScreen
        ScreenLoader {
            screen: "qrc:/Mivra/Settings/SettingsPage.qml"
            properties: ({ screens: root.shell.settings, initialSection: root.viewModel.settingsTarget })
        }
    }

    StackView {
        id: stack
        objectName: "detailStack"
        anchors.fill: parent
        // A container, not a place: a screen reader would announce it, nameless, each time the
        // focus enters a screen. Its screens stay in the accessible tree.
        Accessible.ignored: true
        // A page over the record hides it: what it covers is neither shown nor reachable, by the
        // mouse, Tab or assistive technology.
        visible: !root.recordCovered
        initialItem: root.screenFor(root.viewModel.mode)

        // Where the incoming screen starts: the slide distance towards the model's edge.
        readonly property real slideFrom: root.viewModel.edge === "trailing"
                                          ? DesignSystem.motion.slideDistance
                                          : -DesignSystem.motion.slideDistance
        readonly property bool scalesIn: root.viewModel.mode === "visitEditor"

        // The screen shown last, until another replaces it.
        property Item shownScreen: null

        // The screen coming in takes the doctor's clicks while it slides in.
        ClicksDuringTransitions {}

        // A replaced screen takes no more input while it fades out and goes, and when it held the
        // keyboard's focus it hands it to its successor at once: a Tab pressed meanwhile would
        // otherwise move the focus among the leaving screen's controls, hidden a moment later.
        onCurrentItemChanged: {
            if (stack.shownScreen && stack.shownScreen !== stack.currentItem)
                stack.shownScreen.enabled = false
            stack.shownScreen = stack.currentItem
            if (!stack.currentItem)
                return
            for (let focused = root.Window.activeFocusItem; focused; focused = focused.parent) {
                if (focused === stack) {
                    stack.currentItem.forceActiveFocus()
                    root.returnKeyboardToRecord()
                    return
                }
            }
        }

        replaceEnter: Transition {
            ParallelAnimation {
                NumberAnimation {
                    property: "opacity"; from: 0; to: 1
                    duration: Theme.reduceMotion ? DesignSystem.motion.reducedDuration
                                                 : DesignSystem.motion.spring.response * 1000
                    easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion)
                }
                SpringAnimation {
                    property: "x"
                    from: Theme.reduceMotion || stack.scalesIn ? 0 : stack.slideFrom
                    to: 0
                    spring: DesignSystem.motion.spring.spring
                    damping: DesignSystem.motion.spring.damping
                }
                SpringAnimation {
                    property: "scale"
                    from: Theme.reduceMotion || !stack.scalesIn ? 1 : DesignSystem.motion.scaleFadeFrom
                    to: 1
                    spring: DesignSystem.motion.spring.spring
                    damping: DesignSystem.motion.spring.damping
                }
            }
        }
        replaceExit: Transition {
            NumberAnimation {
                property: "opacity"; from: 1; to: 0
                duration: Theme.reduceMotion ? DesignSystem.motion.reducedDuration
                                             : DesignSystem.motion.quickDuration
                easing.type: DesignSystem.motion.quickEasing(Theme.reduceMotion)
            }
        }
    }

    // Whether the patient's record is what the pane shows: the follow-ups' tracking history and
    // the recordings browser take only its place, and close when it goes.
    readonly property bool recordShown: root.viewModel.mode === "patientDetail"
    // Whether one of them is open over the record.
    readonly property bool recordCovered: root.recordShown
                                          && ((root.viewModel.followUps !== null && root.viewModel.followUps.history !== null)
                                              || (root.viewModel.recordings !== null && root.viewModel.recordings.browser !== null))
    onRecordCoveredChanged: {
        if (!root.recordCovered)
            root.returnKeyboardToRecord()
    }
    // On the record shown again, the keyboard goes back to the control that opened the page that
    // covered it (the model's rule), once the record is laid out in the stack.
    function returnKeyboardToRecord(): void {
        if (root.recordShown && root.viewModel.patientDetail)
            Qt.callLater(root.giveRecordTheKeyboard)
    }
    function giveRecordTheKeyboard(): void {
        if (root.recordShown && !root.recordCovered && root.viewModel.patientDetail)
            KeyboardFocus.giveTo(stack.currentItem, root.viewModel.patientDetail.recordFocus)
    }
    onRecordShownChanged: {
        if (root.recordShown)
            return
        if (root.viewModel.followUps)
            root.viewModel.followUps.closeHistory()
        if (root.viewModel.recordings)
            root.viewModel.recordings.closeBrowser()
    }

    // The follow-up screens over the patient's: the tracking history in place of the record, and
    // their sheets. The host's file, with the follow-up screens' module, loads when the first of
    // them opens and stays for the window's life.
    Loader {
        id: followUpsHost
        anchors.fill: parent
        function place(): void {
            const screens = root.viewModel.followUps
            if (followUpsHost.item || !screens || (!screens.history && !screens.newFollowUp && !screens.detail))
                return
            followUpsHost.setSource("qrc:/Mivra/FollowUps/FollowUpsHost.qml",
                                    { screens: screens, recordShown: root.recordShown })
        }
        onLoaded: followUpsHost.item.recordShown = Qt.binding(() => root.recordShown)
        Component.onCompleted: followUpsHost.place()
        Connections {
            target: root.viewModel.followUps
            function onHistoryChanged() { followUpsHost.place() }
            function onNewFollowUpChanged() { followUpsHost.place() }
            function onDetailChanged() { followUpsHost.place() }
        }
    }

    // Screens given to the window later reach a host already loaded, or load it when one of
    // them is open.
    Connections {
        target: root.viewModel
        function onFollowUpsChanged() {
            if (followUpsHost.item)
                followUpsHost.item.screens = root.viewModel.followUps
            else
                followUpsHost.place()
        }
        function onRecordingsChanged() {
            if (recordingsHost.item)
                recordingsHost.item.screens = root.viewModel.recordings
            else
                recordingsHost.place()
        }
    }

    // The patient's recordings in place of the record; the host's file loads when a browser
    // first opens.
    Loader {
        id: recordingsHost
        anchors.fill: parent
        function place(): void {
            const screens = root.viewModel.recordings
            if (recordingsHost.item || !screens || !screens.browser)
                return
            recordingsHost.setSource("qrc:/Mivra/Recordings/RecordingsHost.qml",
                                     { screens: screens, recordShown: root.recordShown })
        }
        onLoaded: recordingsHost.item.recordShown = Qt.binding(() => root.recordShown)
        Component.onCompleted: recordingsHost.place()
        Connections {
            target: root.viewModel.recordings
            function onBrowserChanged() { recordingsHost.place() }
        }
    }

    // The record button of the focused patient, at the window's primary-action corner: in the
    // screens' top margin, clear of their own header buttons. Its file loads when it first shows
    // and the button stays for the window's life.
    Loader {
        id: recordButtonSlot
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 0
        anchors.rightMargin: 2
        visible: recordButtonSlot.shown
        readonly property bool shown: root.viewModel.focusedPatientId.length > 0
                                      && (root.viewModel.mode === "patientDetail" || root.viewModel.mode === "visitEditor")
        readonly property bool wanted: recordButtonSlot.shown && root.viewModel.recordings !== null
                                       && root.viewModel.recordings.canRecord
        onWantedChanged: recordButtonSlot.place()
        Component.onCompleted: recordButtonSlot.place()
        function place(): void {
            if (recordButtonSlot.wanted && !recordButtonSlot.item)
                recordButtonSlot.setSource("qrc:/Mivra/Recordings/PatientRecordButton.qml",
                                           { screens: root.viewModel.recordings })
        }
    }

    // A new screen for a new identity (mode, settings section, edited visit); several changes of
    // one navigation step make one replacement.
    property string shownIdentity: root.viewModel.screenIdentity
    onShownIdentityChanged: Qt.callLater(root.showCurrentScreen)
    // The identity of the screen on the stack. The binding above also reports its first value,
    // which the initial item already shows: that must not build the screen a second time.
    property string stackedIdentity
    Component.onCompleted: stackedIdentity = root.viewModel.screenIdentity

    function showCurrentScreen() {
        if (root.viewModel.screenIdentity === root.stackedIdentity)
            return
        root.stackedIdentity = root.viewModel.screenIdentity
        stack.replace(null, root.screenFor(root.viewModel.mode))
    }
}
