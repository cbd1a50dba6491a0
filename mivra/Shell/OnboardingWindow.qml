import QtQuick
import QtQuick.Controls
import Mivra.Shell

// The first-run window. The onboarding flow arrives with its own screens; until then the window
// explains what comes and lets the doctor go on to the practice.
ApplicationWindow {
    id: root

    required property Shell shell

    //: onboarding window title
    title: qsTr("Set up your profile")
    width: 860
    height: 780
    minimumWidth: 760
    minimumHeight: 640
    visible: true

    OnboardingPlaceholderPage {
        anchors.fill: parent
        onFinished: root.shell.completeOnboarding()
    }
}
