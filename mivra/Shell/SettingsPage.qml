import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Onboarding

// Until the settings page exists, its provider-profile sections stand alone here.
ScrollView {
    id: root

    required property var factory

    contentWidth: availableWidth
    background: Rectangle { color: Theme.windowBackground }

    ProviderProfileSettings {
        x: DesignSystem.spacing.xl
        y: DesignSystem.spacing.xl
        width: Math.min(root.availableWidth - 2 * DesignSystem.spacing.xl, 820)
        factory: root.factory
    }
}
