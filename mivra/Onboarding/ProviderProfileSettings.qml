import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile
import Mivra.Onboarding

// The three provider-profile sections as the settings page shows them (Profile, Signature & stamp,
// Insurance & pricing), over one shared form model. "Configure…" opens the wizard in a sheet; when
// it closes the sections read the stored profile again.
ColumnLayout {
    id: root

    required property OnboardingFactory factory
    readonly property ProfileFormModel form: factory.makeProfileForm()

    spacing: 24
    Component.onCompleted: root.form.load()

    component SectionTitle: Label {
        font.pixelSize: 17
        font.bold: true
        color: Theme.primaryText
    }

    ProfileStatus {
        Layout.fillWidth: true
        form: root.form
    }

    //: Settings section title: the doctor's identity
    SectionTitle { text: qsTr("Profile") }
    IdentityTab {
        Layout.fillWidth: true
        form: root.form
        onConfigureRequested: wizardSheet.open()
    }
    //: Settings section title
    SectionTitle { text: qsTr("Signature & stamp") }
    SignatureStampTab {
        Layout.fillWidth: true
        availableWidth: root.width
        form: root.form
    }
    //: Settings section title
    SectionTitle { text: qsTr("Insurance & pricing") }
    InsuranceTab {
        Layout.fillWidth: true
        form: root.form
    }

    Popup {
        id: wizardSheet
        objectName: "wizardSheet"
        modal: true
        // The wizard takes the keyboard (arrows, Return) once the sheet is open.
        focus: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(760, (parent && parent.Window.window ? parent.Window.window.width : 760) - 40)
        height: Math.min(640, (parent && parent.Window.window ? parent.Window.window.height : 640) - 40)
        padding: 0
        // The sheet ends only through the wizard: Finish, or Skip (which asks first when something
        // was typed). Escape is Skip.
        closePolicy: Popup.NoAutoClose
        onClosed: root.form.reload()
        contentItem: SheetLoader {
            id: wizardLoader
            shown: wizardSheet.visible
            focus: true
            sourceComponent: OnboardingWizard {
                viewModel: root.factory.makeWizard()
                onFinished: wizardSheet.close()
            }
        }
        Shortcut {
            sequence: StandardKey.Cancel
            enabled: wizardSheet.opened && wizardLoader.item !== null && !wizardLoader.item.sheetOpen
            onActivated: wizardLoader.item.skip()
        }
    }
}
