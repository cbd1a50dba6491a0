import QtQuick
import Mivra.Shell

// The first-run window. The onboarding flow plugs in here (its finish calls
// `shell.completeOnboarding()`); until it exists the window explains what comes and lets the
// doctor go on to the practice.
ThemedWindow {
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
