import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Claims

// One read field of the review form: its label (with the orange "Check" marker when the field
// needed review on opening) and its editor, which writes the sheet's field state on every change.
RowLayout {
    id: root

    required property InvoiceAuthorizationSheetModel sheet
    required property string key
    property bool marked: false

    readonly property string labelText: {
        switch (root.key) {
        //: Field label
        case "insurer": return qsTr("Insurer")
        //: Field label (cédula / NSS / carnet)
        case "memberId": return qsTr("Member ID")
        //: Field label
        case "serviceDate": return qsTr("Service date")
        //: Field label
        case "amountClaimed": return qsTr("Amount claimed")
        //: Field label
        case "visitType": return qsTr("Category")
        }
        return ""
    }

    spacing: 12

    RowLayout {
        spacing: 4
        Layout.alignment: Qt.AlignVCenter
        Accessible.role: Accessible.StaticText
        //: Accessible label for a field needing attention
        Accessible.name: root.marked ? qsTr("%1, low confidence").arg(root.labelText) : root.labelText
        Symbol {
            visible: root.marked
            name: "exclamationmark.circle.fill"
            color: Theme.warning
            size: 11
        }
        Label {
            text: root.labelText
            color: Theme.primaryText
        }
        Label {
            visible: root.marked
            leftPadding: 4
            rightPadding: 4
            topPadding: 1
            bottomPadding: 1
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.warning
            //: Inline marker on a low-confidence/missing field
            text: qsTr("Check")
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.05)
            }
        }
    }

    Item { Layout.fillWidth: true }

    // The editor gives way in a narrow sheet rather than running past its row.
    Loader {
        Layout.fillWidth: true
        Layout.minimumWidth: 120
        Layout.maximumWidth: 240
        Layout.preferredWidth: 240
        sourceComponent: {
            switch (root.key) {
            case "insurer": return insurerEditor
            case "memberId": return memberEditor
            case "serviceDate": return dateEditor
            case "amountClaimed": return amountEditor
            case "visitType": return categoryEditor
            }
            return null
        }
    }

    Component {
        id: insurerEditor
        SettingsTextField {
            //: Field label
            placeholderText: qsTr("Insurer")
            Accessible.name: placeholderText
            text: root.sheet.insurerText
            onTextEdited: root.sheet.insurerText = text
        }
    }
    Component {
        id: memberEditor
        SettingsTextField {
            //: Field label (cédula / NSS / carnet)
            placeholderText: qsTr("Member ID")
            Accessible.name: placeholderText
            text: root.sheet.memberIdText
            onTextEdited: root.sheet.memberIdText = text
        }
    }
    Component {
        id: dateEditor
        CalendarDateField {
            value: root.sheet.serviceDate
            //: Date field accessibility label
            label: qsTr("Date")
            onDateChosen: newDate => root.sheet.serviceDate = newDate
        }
    }
    Component {
        id: amountEditor
        ColumnLayout {
            spacing: 2
            SettingsTextField {
                objectName: "amountField"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 140
                Layout.preferredWidth: 140
                horizontalAlignment: Text.AlignRight
                placeholderText: "0.00"
                Accessible.name: root.labelText
                text: root.sheet.amountText
                onTextEdited: root.sheet.amountText = text
            }
            // Why the text is not an amount, so nothing is guessed.
            Label {
                visible: root.sheet.amountProblem.length > 0
                Layout.maximumWidth: 240
                Layout.alignment: Qt.AlignRight
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: Theme.error
                text: root.sheet.amountProblem
            }
        }
    }
    Component {
        id: categoryEditor
        SettingsComboBox {
            Layout.maximumWidth: 220
            //: Field label
            Accessible.name: qsTr("Category")
            model: ["—"].concat(root.sheet.visitTypeNames)
            currentIndex: root.sheet.visitTypeIndex + 1
            onActivated: index => root.sheet.visitTypeIndex = index - 1
        }
    }
}
