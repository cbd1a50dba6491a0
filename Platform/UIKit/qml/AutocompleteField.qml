import QtQuick
import QtQuick.Controls
import Mivra.UI

// A patient's name with suggestions under it: the owner's patients, then a row that creates a new
// patient with the typed name. Up and Down move through the rows, Return picks one, a click picks
// the clicked one. The list takes room under the field rather than floating over what follows.
Column {
    id: root

    property alias text: field.text
    // [{id, name, visitCount, lastVisitDate}], in the order to show.
    property var suggestions: []
    property string placeholder: ""
    property alias font: field.font
    property alias maximumLength: field.maximumLength
    readonly property alias showingSuggestions: rules.showingSuggestions

    // A suggestion (its object), or null for "create new" with the typed text.
    signal patientSelected(var patient)
    // The typed text was submitted without a choice, or left in the field.
    signal committed()

    spacing: 0

    // Puts the keyboard's focus in the text field.
    function focusText(): void {
        field.forceActiveFocus()
    }

    AutocompleteController {
        id: rules
        suggestionCount: root.suggestions.length
        onSuggestionChosen: (index) => root.patientSelected(root.suggestions[index])
        onCreateChosen: root.patientSelected(null)
        onCommitted: root.committed()
    }

    TextField {
        id: field
        width: root.width
        placeholderText: root.placeholder
        color: Theme.primaryText
        placeholderTextColor: Theme.tertiaryText
        background: null
        leftPadding: 0
        rightPadding: 0
        Accessible.name: root.placeholder

        property bool appeared: false
        Component.onCompleted: appeared = true
        onTextChanged: if (appeared) rules.textChanged(field.text)
        Keys.onUpPressed: (event) => event.accepted = rules.upPressed()
        Keys.onDownPressed: (event) => event.accepted = rules.downPressed()
        Keys.onReturnPressed: (event) => event.accepted = rules.returnPressed()
        Keys.onEnterPressed: (event) => event.accepted = rules.returnPressed()
        onAccepted: rules.submitted()
        onActiveFocusChanged: if (!activeFocus) rules.focusLost(field.text)
    }

    Item {
        width: root.width
        height: rules.showingSuggestions ? list.height + DesignSystem.spacing.xs : 0
        visible: rules.showingSuggestions

        Rectangle {
            // The list's shadow: black at 0.1, 4 down.
            anchors.fill: list
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: DesignSystem.cornerRadius.md
            color: Qt.rgba(0, 0, 0, 0.1)
        }
        Rectangle {
            id: list
            y: DesignSystem.spacing.xs
            width: parent.width
            height: rows.implicitHeight
            radius: DesignSystem.cornerRadius.md
            color: Theme.controlBackground
            clip: true

            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: root.suggestions
                    SuggestionRow {
                        required property var modelData
                        required property int index
                        width: rows.width
                        name: modelData.name
                        detail: rules.lastVisitLine(modelData.lastVisitDate, modelData.visitCount)
                        selected: rules.selectedIndex === index
                        onClicked: rules.rowClicked(index)
                    }
                }
                SuggestionRow {
                    width: rows.width
                    createsPatient: true
                    name: rules.createNewLine(field.text)
                    selected: rules.selectedIndex === root.suggestions.length
                    onClicked: rules.rowClicked(root.suggestions.length)
                }
            }
        }
    }
}
