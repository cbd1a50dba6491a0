import QtQuick
import Mivra.UI
import Mivra.Shell
import Mivra.Onboarding

// The first-run window: the onboarding wizard, whose end (Finish or Skip) completes onboarding
// and opens the main window. Closing the window instead keeps what was typed for the next start.
ThemedWindow {
    id: root

    required property Shell shell

    //: onboarding window title
    title: qsTr("Set up your profile")
    // Its sizes, within a small or scaled screen's room: the wizard's steps scroll above its
    // buttons, which stay on the screen.
    readonly property size openingSize: WindowFit.within(Qt.size(860, 780), root.availableArea)
    readonly property size leastSize: WindowFit.within(Qt.size(760, 640), root.availableArea)
    width: root.openingSize.width
    height: root.openingSize.height
    minimumWidth: root.leastSize.width
    minimumHeight: root.leastSize.height
    visible: true

    onClosing: wizard.viewModel.keepTypedValues()

    OnboardingWizard {
        id: wizard
        anchors.fill: parent
        viewModel: root.shell.onboarding.makeWizard()
        onFinished: root.shell.completeOnboarding()
    }

    // The main window could not be opened: this one stays, and says so.
    ErrorAlert {
        message: root.shell.windowError
        onDismissed: root.shell.dismissWindowError()
    }
}
