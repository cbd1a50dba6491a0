import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import QtQuick.Dialogs
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile
import Mivra.Onboarding
import Mivra.Settings

// The first-run wizard: fourteen steps over a fixed green gradient, a progress row of capsules,
// and Back, "Skip for now" and Continue/Finish. The left and right arrows step back and forth
// unless a text is being edited; Return continues. `finished` tells the presenter to close it.
Item {
    id: root

    required property OnboardingViewModel viewModel

    signal finished()

    objectName: "onboardingWizard"
    readonly property bool sheetOpen: drawSheet.opened || cropLoader.active || skipConfirmation.opened
    readonly property bool stepBusy: stepLoader.item !== null && stepLoader.item.busy === true

    implicitWidth: 760
    implicitHeight: 640
    focus: true

    Component.onCompleted: root.viewModel.load()

    Connections {
        target: root.viewModel
        function onFinished() { root.finished() }
    }

    function editingText(): bool {
        const item = root.Window.activeFocusItem
        return item !== null && item.hasOwnProperty("cursorPosition")
    }

    function advance() {
        if (root.stepBusy)
            return
        if (root.viewModel.isLastStep)
            root.viewModel.finish()
        else
            root.viewModel.goForward()
    }

    function skip() {
        if (root.viewModel.isEdited)
            skipConfirmation.open()
        else
            root.viewModel.skip()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right)
            event.accepted = !root.sheetOpen && !root.stepBusy && root.viewModel.handleArrowKey(event.key, root.editingText())
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !root.sheetOpen
        onActivated: root.advance()
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.11, 0.64, 0.42, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.03, 0.38, 0.27, 1) }
        }
    }
    Canvas {
        // The soft light from the middle of the top edge.
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            context.clearRect(0, 0, width, height)
            const light = context.createRadialGradient(width / 2, 0, 0, width / 2, 0, 460)
            light.addColorStop(0, Qt.rgba(1, 1, 1, 0.18))
            light.addColorStop(1, Qt.rgba(1, 1, 1, 0))
            context.fillStyle = light
            context.fillRect(0, 0, width, height)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 22
            spacing: 7
            Repeater {
                model: root.viewModel.stepCount
                Rectangle {
                    required property int index
                    width: index === root.viewModel.step ? 22 : 7
                    height: 7
                    radius: 3.5
                    color: Qt.rgba(1, 1, 1, index > root.viewModel.step ? 0.3 : 1)
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutBack } }
                }
            }
        }

        Flickable {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            // A short step sits in the middle; a long one scrolls.
            contentHeight: Math.max(height, stepLoader.implicitHeight + 72)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Loader {
                id: stepLoader
                objectName: "stepLoader"
                width: Math.min(440, scroll.width - 80)
                x: (scroll.width - width) / 2
                y: Math.max(36, (scroll.contentHeight - implicitHeight) / 2)
                sourceComponent: steps[root.viewModel.step]
                readonly property list<Component> steps: [
                    welcomeStep, valueStep, nameStep, specialtyStep, credentialsStep, clinicStep,
                    signatureStep, stampStep, insurersStep, codesStep, examplesStep, proceduresStep,
                    invoiceStep, reviewStep
                ]
                onLoaded: {
                    scroll.contentY = 0
                    item.opacity = 0
                    fadeIn.restart()
                }
                NumberAnimation { id: fadeIn; target: stepLoader.item; property: "opacity"; to: 1; duration: 220 }
            }
        }

        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: text.length > 0
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "#ffe1e1"
            font.pixelSize: 13
            text: root.viewModel.saveError.length > 0
                  //: Onboarding: Finish could not store the profile; %1 is the reason
                  ? qsTr("Your profile could not be saved: %1").arg(root.viewModel.saveError)
                  : root.viewModel.loadError.length > 0
                    //: Onboarding: the stored profile could not be read; %1 is the reason
                    ? qsTr("Your saved profile could not be read: %1. Finish reads it again before saving.").arg(root.viewModel.loadError)
                    : ""
        }
        ProfileButton {
            objectName: "retryReadButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            onDarkBackground: true
            visible: root.viewModel.loadError.length > 0 && root.viewModel.saveError.length === 0
            //: Onboarding: read the stored profile again after a failed read
            text: qsTr("Retry")
            onClicked: root.viewModel.retryLoad()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            ProfileButton {
                objectName: "backButton"
                onDarkBackground: true
                visible: root.viewModel.step > 0
                enabled: !root.stepBusy
                //: Onboarding back
                text: qsTr("Back")
                onClicked: root.viewModel.goBack()
            }
            AbstractButton {
                objectName: "skipButton"
                //: Onboarding skip
                text: qsTr("Skip for now")
                Accessible.name: text
                contentItem: Text {
                    text: parent.text
                    color: Qt.rgba(1, 1, 1, 0.75)
                    font.pixelSize: 13
                }
                onClicked: root.skip()
            }
            Item { Layout.fillWidth: true }
            LoadingIndicator {
                visible: root.viewModel.isSaving
                running: visible
                implicitWidth: 24
                implicitHeight: 24
            }
            AbstractButton {
                id: nextButton
                objectName: "nextButton"
                text: root.viewModel.isLastStep
                      //: Onboarding finish
                      ? qsTr("Finish")
                      //: Onboarding next
                      : qsTr("Continue")
                Accessible.name: text
                enabled: !root.viewModel.isSaving && !root.stepBusy
                opacity: enabled ? 1 : 0.6
                leftPadding: 22
                rightPadding: 22
                topPadding: 10
                bottomPadding: 10
                contentItem: Text {
                    text: nextButton.text
                    color: "#0b5a3d"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                }
                background: Rectangle {
                    radius: height / 2
                    color: nextButton.down ? Qt.rgba(1, 1, 1, 0.8) : "white"
                }
                onClicked: root.advance()
            }
        }
    }

    // Steps -------------------------------------------------------------------------------------

    Component {
        id: welcomeStep
        ColumnLayout {
            spacing: 18
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 100
                height: 100
                radius: 22
                color: "white"
                Symbol {
                    anchors.centerIn: parent
                    name: "cross.case"
                    size: 56
                    color: "#0b7a4f"
                }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Onboarding welcome title
                text: qsTr("Welcome to Mivra")
                font.pixelSize: DesignSystem.fontSize.largeTitle
                font.bold: true
                color: "white"
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Onboarding welcome message
                text: qsTr("We need to collect some basic information so we can generate insurance forms on your behalf.")
                font.pixelSize: DesignSystem.fontSize.lead
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
    }

    Component {
        id: valueStep
        ColumnLayout {
            spacing: 18
            Component.onCompleted: root.viewModel.loadSampleClaim()
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Value prop title
                text: qsTr("Insurance claims, the easy way")
                font.pixelSize: 30
                font.bold: true
                color: "white"
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Value prop note
                text: qsTr("Just see your patients — Mivra fills out each insurer's claim form for you, ready to sign and stamp. Like this:")
                font.pixelSize: 20
                color: Qt.rgba(1, 1, 1, 0.9)
            }
            ExampleCard {
                Layout.fillWidth: true
                visible: root.viewModel.sampleClaimSource.toString().length > 0
                title: ""
                source: root.viewModel.sampleClaimSource
            }
            LoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 40
                visible: root.viewModel.sampleClaimSource.toString().length === 0
                running: visible
            }
        }
    }

    Component {
        id: nameStep
        StepPage {
            emoji: "\u{1F44B}"
            //: Name step
            title: qsTr("What's your name?")
            Row {
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Grouping
                //: Honorific picker
                Accessible.name: qsTr("Title")
                Repeater {
                    model: ["Dr.", "Dra."]
                    // A radio button of its own role (a control sets its own role over
                    // Accessible.role: a checkable plain button is said as a check box).
                    T.RadioButton {
                        id: honorificButton
                        required property string modelData
                        objectName: "honorific_" + modelData
                        readonly property bool selected: root.viewModel.honorific === modelData
                        implicitWidth: 90
                        implicitHeight: 32
                        // Checked as the button itself, so that a screen reader says which is chosen;
                        // not exclusive by itself: the checked state follows the model's choice.
                        autoExclusive: false
                        checked: honorificButton.selected
                        Accessible.name: modelData
                        onClicked: {
                            root.viewModel.honorific = modelData
                            honorificButton.checked = Qt.binding(() => honorificButton.selected)
                        }
                        background: GlassPanel { radius: 8; tinted: honorificButton.selected }
                        contentItem: Text {
                            text: honorificButton.modelData
                            color: "white"
                            font.pixelSize: 14
                            font.bold: honorificButton.selected
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
            WizardField {
                objectName: "firstNameField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("First name")
                value: root.viewModel.firstName
                onEdited: text => root.viewModel.firstName = text
            }
            WizardField {
                objectName: "lastNameField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("Last name")
                value: root.viewModel.lastName
                onEdited: text => root.viewModel.lastName = text
            }
        }
    }

    Component {
        id: specialtyStep
        StepPage {
            emoji: "\u{1FA7A}"
            //: Specialty step
            title: qsTr("What's your specialty?")
            WizardField {
                objectName: "specialtyField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("Specialty")
                value: root.viewModel.specialty
                onEdited: text => root.viewModel.specialty = text
            }
        }
    }

    Component {
        id: credentialsStep
        StepPage {
            emoji: "\u{1F4CB}"
            //: Credentials step
            title: qsTr("Your credentials")
            //: Credentials note
            note: qsTr("Used on insurance reports that require your cédula and license.")
            WizardField {
                objectName: "idNumberField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("ID number")
                value: root.viewModel.identificationNumber
                onEdited: text => root.viewModel.identificationNumber = text
            }
            WizardField {
                objectName: "licenseField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("License no.")
                value: root.viewModel.medicalLicenseNumber
                onEdited: text => root.viewModel.medicalLicenseNumber = text
            }
        }
    }

    Component {
        id: clinicStep
        StepPage {
            emoji: "\u{1F3E5}"
            //: Clinic step
            title: qsTr("Your clinic")
            //: Clinic note
            note: qsTr("The PSS your claims are billed under.")
            WizardField {
                objectName: "clinicField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("Clinic / PSS name")
                value: root.viewModel.healthProviderName
                onEdited: text => root.viewModel.healthProviderName = text
            }
            WizardField {
                objectName: "rncField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("RNC")
                value: root.viewModel.taxRegistryId
                onEdited: text => root.viewModel.taxRegistryId = text
            }
            WizardField {
                objectName: "phoneField"
                Layout.fillWidth: true
                //: Field
                title: qsTr("Phone")
                value: root.viewModel.clinicPhone
                onEdited: text => root.viewModel.clinicPhone = text
            }
        }
    }

    Component {
        id: signatureStep
        StepPage {
            emoji: "\u{270D}\u{FE0F}"
            //: Signature step
            title: qsTr("Your signature")
            //: Signature note
            note: qsTr("Draw it with your mouse or trackpad, or upload a photo/scan on white paper — we'll remove the background automatically.")
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                radius: 10
                color: "white"
                clip: true
                Checkerboard { anchors.fill: parent }
                Image {
                    id: signaturePicture
                    anchors.fill: parent
                    anchors.margins: 14
                    fillMode: Image.PreserveAspectFit
                    source: root.viewModel.signatureSource
                }
                Text {
                    anchors.centerIn: parent
                    visible: signaturePicture.status !== Image.Ready
                    //: Signature placeholder
                    text: qsTr("No signature yet")
                    color: "#6e6e6e"
                    font.pixelSize: 13
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                ProfileButton {
                    objectName: "drawSignatureButton"
                    onDarkBackground: true
                    //: Draw signature with mouse or trackpad
                    text: qsTr("Draw…")
                    onClicked: drawSheet.open()
                }
                ProfileButton {
                    onDarkBackground: true
                    text: root.viewModel.hasSignature
                          //: Replace signature
                          ? qsTr("Replace…")
                          //: Upload signature image
                          : qsTr("Upload…")
                    onClicked: signatureFile.open()
                }
                ProfileButton {
                    onDarkBackground: true
                    destructive: true
                    visible: root.viewModel.hasSignature
                    //: Remove signature
                    text: qsTr("Remove")
                    onClicked: root.viewModel.removeSignature()
                }
            }
        }
    }

    Component {
        id: stampStep
        StepPage {
            //: Stamp step
            title: qsTr("Your stamp")
            //: Stamp note
            note: qsTr("Generate one from your details, or upload your own.")
            busy: stampStepEditor.busy
            StampEditor {
                id: stampStepEditor
                Layout.fillWidth: true
                onDarkBackground: true
                doctorName: root.viewModel.doctorName
                specialty: root.viewModel.specialty
                medicalLicenseNumber: root.viewModel.medicalLicenseNumber
                // A stamp made here before is made again from the details as they are now.
                initialStamp: root.viewModel.keptStamp
                onStampEdited: (png, byDoctor, generated) => root.viewModel.setStampData(png, byDoctor, generated)
            }
        }
    }

    Component {
        id: insurersStep
        StepPage {
            emoji: "\u{1F3DB}\u{FE0F}"
            //: Insurers step
            title: qsTr("Which insurers do you accept?")
            //: Insurers note
            note: qsTr("Search and pick the insurers you accept.")
            GlassPanel {
                Layout.fillWidth: true
                implicitHeight: 44
                radius: 12
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    Symbol { name: "magnifyingglass"; color: Qt.rgba(1, 1, 1, 0.8); size: 16 }
                    TextField {
                        objectName: "insurerSearchField"
                        Layout.fillWidth: true
                        text: root.viewModel.insurerSearch
                        //: Insurer search
                        placeholderText: qsTr("Search insurers…")
                        placeholderTextColor: Qt.rgba(1, 1, 1, 0.7)
                        color: "white"
                        background: null
                        Accessible.name: placeholderText
                        onTextEdited: root.viewModel.insurerSearch = text
                    }
                    AbstractButton {
                        visible: root.viewModel.insurerSearch.length > 0
                        implicitWidth: 18
                        implicitHeight: 18
                        //: Insurer search: clear the search text
                        Accessible.name: qsTr("Clear search")
                        contentItem: Symbol { name: "xmark.circle.fill"; color: Qt.rgba(1, 1, 1, 0.7); size: 16 }
                        onClicked: root.viewModel.insurerSearch = ""
                    }
                }
            }
            Text {
                Layout.alignment: Qt.AlignRight
                visible: root.viewModel.acceptedCount > 0
                //: Selected count
                text: qsTr("%n selected", "", root.viewModel.acceptedCount)
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: 280
                clip: true
                spacing: 8
                model: root.viewModel.filteredInsurers
                delegate: AbstractButton {
                    id: insurerRow
                    required property string key
                    objectName: "insurer_" + key
                    required property string name
                    required property bool accepted
                    width: ListView.view.width
                    implicitHeight: 38
                    Accessible.name: name
                    Accessible.checked: accepted
                    onClicked: root.viewModel.toggleInsurer(key)
                    background: GlassPanel { radius: 10; tinted: insurerRow.accepted }
                    contentItem: RowLayout {
                        spacing: 8
                        Symbol {
                            Layout.leftMargin: 12
                            name: insurerRow.accepted ? "checkmark.circle.fill" : "circle"
                            color: "white"
                            size: 16
                        }
                        Text {
                            Layout.fillWidth: true
                            text: insurerRow.name
                            color: "white"
                            font.pixelSize: 14
                        }
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Insurer not listed help
                text: qsTr("Don't see your insurer? Email us and we'll add it in a future update.")
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.75)
            }
            AbstractButton {
                // Rich text draws its link in the palette's blue; a plain white underlined label
                // reads on the green.
                id: supportLink
                // Where insurer requests go; an address, not a text to translate.
                readonly property string address: "soporte@mivra.app"
                objectName: "supportLink"
                Layout.alignment: Qt.AlignHCenter
                text: supportLink.address
                Accessible.name: text
                Accessible.role: Accessible.Link
                hoverEnabled: true
                contentItem: Text {
                    text: supportLink.text
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.underline: true
                    opacity: supportLink.down ? 0.7 : 1
                }
                onClicked: Qt.openUrlExternally("mailto:" + supportLink.address + "?subject=Solicitud%20de%20aseguradora")
            }
        }
    }

    Component {
        id: codesStep
        StepPage {
            emoji: "\u{1F511}"
            //: Provider codes step
            title: qsTr("Your provider codes")
            //: Provider codes note
            note: qsTr("Optional — the código each insurer assigned you (it's printed on their claim forms). You can always add these later.")
            Text {
                Layout.fillWidth: true
                Layout.margins: 24
                visible: root.viewModel.acceptedCount === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: No insurers for provider codes
                text: qsTr("No insurers selected — you can add codes later in Settings.")
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.8)
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: 320
                visible: root.viewModel.acceptedCount > 0
                clip: true
                spacing: 12
                model: root.viewModel.acceptedInsurersByName
                delegate: ColumnLayout {
                    id: codeRow
                    required property string key
                    required property string name
                    required property string code
                    width: ListView.view.width
                    spacing: 5
                    Text {
                        text: codeRow.name
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: "white"
                    }
                    TextField {
                        objectName: "code_" + codeRow.key
                        Layout.fillWidth: true
                        text: codeRow.code
                        //: Codigo placeholder
                        placeholderText: qsTr("Code…")
                        placeholderTextColor: Qt.rgba(1, 1, 1, 0.6)
                        color: "white"
                        padding: 12
                        Accessible.name: codeRow.name
                        background: GlassPanel { radius: 10 }
                        onTextEdited: root.viewModel.setDoctorCode(codeRow.key, text)
                    }
                }
            }
        }
    }

    Component {
        id: examplesStep
        ColumnLayout {
            spacing: 18
            // Drawn each time the step shows, and again when what it is drawn from changes (the
            // stored profile may arrive after the step is shown).
            readonly property string previewKey: root.viewModel.previewKey
            onPreviewKeyChanged: root.viewModel.loadExamplePreviews()
            Component.onCompleted: root.viewModel.loadExamplePreviews()
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Preview note
                text: qsTr("Example claims we'll generate for you — prefilled with your details, signature, and stamp.")
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                Layout.fillWidth: true
                Layout.margins: 24
                visible: root.viewModel.acceptedCount === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: No insurers for preview
                text: qsTr("Pick at least one insurer to see examples.")
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.8)
            }
            LoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 44
                visible: root.viewModel.acceptedCount > 0 && root.viewModel.previewsLoading
                         && root.viewModel.examplePreviews.length === 0
                running: visible
            }
            Repeater {
                model: root.viewModel.acceptedCount > 0 ? root.viewModel.examplePreviews : []
                ExampleCard {
                    required property var modelData
                    Layout.fillWidth: true
                    title: modelData.title
                    source: modelData.source
                }
            }
        }
    }

    Component {
        id: proceduresStep
        ColumnLayout {
            spacing: 18
            Component.onCompleted: root.viewModel.loadProcedureExamples()
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Procedure examples title
                text: qsTr("And reports for procedures & emergencies")
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                //: Procedure examples note
                text: qsTr("For visits like an outpatient procedure or an emergency, we also generate a description report:")
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.9)
            }
            LoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 40
                visible: root.viewModel.procedureExamples.length === 0
                running: visible
            }
            Repeater {
                model: root.viewModel.procedureExamples
                ExampleCard {
                    required property var modelData
                    Layout.fillWidth: true
                    title: modelData.title
                    source: modelData.source
                }
            }
        }
    }

    Component {
        id: invoiceStep
        StepPage {
            //: Onboarding: invoice reading step title
            title: qsTr("Invoices that read themselves")
            //: Onboarding: invoice reading step note
            note: qsTr("Photograph an invoice and Mivra fills in the claim — using your own Claude or ChatGPT account. Connect it now, or later in Settings.")

            // The account cards, on a plain panel so they read as they do in Settings.
            Rectangle {
                Layout.fillWidth: true
                Layout.maximumWidth: 560
                Layout.alignment: Qt.AlignHCenter
                implicitHeight: accounts.implicitHeight + 32
                radius: 14
                color: Theme.windowBackground
                InvoiceAccountSection {
                    id: accounts
                    x: 16
                    y: 16
                    width: parent.width - 32
                    store: root.viewModel.invoiceAccounts
                }
            }
        }
    }

    Component {
        id: reviewStep
        StepPage {
            emoji: "\u{1F389}"
            //: Review step
            title: qsTr("You're all set")
            //: Review note
            note: qsTr("Change anything anytime in Settings → Provider profile.")
            Repeater {
                model: [
                    //: Summary
                    { label: qsTr("Doctor"), value: root.viewModel.doctorName },
                    //: Summary
                    { label: qsTr("Clinic"), value: root.viewModel.healthProviderName },
                    //: Summary
                    { label: qsTr("Insurers"), value: String(root.viewModel.acceptedCount) },
                    //: Summary: invoice reading row
                    { label: qsTr("Invoice reading"), value: root.viewModel.invoiceReadingSummary }
                ]
                GlassPanel {
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: 40
                    radius: 10
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        Text {
                            text: modelData.label
                            color: Qt.rgba(1, 1, 1, 0.8)
                            font.pixelSize: 13
                        }
                        // A long value is cut short with an ellipsis inside the row.
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            text: modelData.value.length > 0 ? modelData.value : "\u2014"
                            color: "white"
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
    }

    // Sheets and dialogs ------------------------------------------------------------------------

    FileDialog {
        id: signatureFile
        // Its window is known even when the screen is made before it is shown in one.
        parentWindow: root.Window.window
        //: File dialog title: choosing a signature picture
        title: qsTr("Choose a picture of your signature")
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.webp)")]
        currentFolder: SaveLocation.folder("pictures")
        onAccepted: {
            SaveLocation.remember("pictures", selectedFile)
            cropLoader.show(selectedFile)
        }
    }

    SheetLoader {
        id: cropLoader
        objectName: "cropLoader"
        property url pending
        function show(file: url) { pending = file; shown = false; shown = true }
        shown: false
        sourceComponent: SignatureCropSheet {
            fileUrl: cropLoader.pending
            visible: true
            onCompleted: png => { root.viewModel.setSignatureData(png); cropLoader.shown = false }
            onCancelled: cropLoader.shown = false
        }
    }

    SignatureDrawSheet {
        id: drawSheet
        objectName: "drawSheet"
        onCompleted: png => { root.viewModel.setSignatureData(png); close() }
        onCancelled: close()
    }

    Dialog {
        id: skipConfirmation
        objectName: "skipConfirmation"
        modal: true
        anchors.centerIn: Overlay.overlay
        //: Onboarding: asked before Skip throws away what was typed
        title: qsTr("Skip without saving?")
        Label {
            width: 340
            wrapMode: Text.WordWrap
            //: Onboarding: explains what Skip does after edits
            text: qsTr("What you entered will not be saved. You can set up your profile later in Settings.")
        }
        footer: DialogButtonBox {
            Button {
                //: Onboarding: stay in the wizard instead of skipping
                text: qsTr("Keep editing")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirmSkip"
                //: Onboarding: skip and discard what was entered
                text: qsTr("Skip")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: { skipConfirmation.close(); root.viewModel.skip() }
            }
        }
    }
}
