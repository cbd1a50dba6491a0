import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.Profile

// The profile section "Insurance & pricing": the accepted insurers with the doctor's code at each,
// a search to add more, and the consultation price.
ColumnLayout {
    id: root

    required property ProfileFormModel form

    spacing: 20
    enabled: root.form.isLoaded

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8

        Label {
            visible: root.form.acceptedInsurers.count === 0
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: Theme.secondaryText
            //: Empty accepted insurers state
            text: qsTr("You haven't added any insurers yet — search below to add the ones you accept.")
        }
        // Each accepted insurer's name, code field and Disable on one line where the page has
        // room for the longest name beside a field that shows its whole placeholder; in a narrow
        // page each insurer takes two lines, its name and Disable above its field, so that
        // neither the name nor the field's hint is cut. The mode follows the width the page
        // gives, never this grid's own, which the mode changes.
        GridLayout {
            id: insurerGrid
            readonly property real codeFieldWidth: 160
            property real widestName: 0
            property real disableWidth: 0
            readonly property bool stacked: root.width < insurerGrid.widestName + 2 * insurerGrid.columnSpacing
                                                         + insurerGrid.codeFieldWidth + insurerGrid.disableWidth
            function measure() {
                let widest = 0
                let disable = 0
                for (let i = 0; i < names.count; ++i) {
                    const name = names.itemAt(i)
                    const button = disableButtons.itemAt(i)
                    if (name)
                        widest = Math.max(widest, name.implicitWidth)
                    if (button)
                        disable = Math.max(disable, button.implicitWidth)
                }
                insurerGrid.widestName = widest
                insurerGrid.disableWidth = disable
            }
            Layout.fillWidth: true
            Layout.maximumWidth: insurerGrid.stacked ? -1 : implicitWidth
            visible: root.form.acceptedInsurers.count > 0
            columns: 3
            columnSpacing: 10
            rowSpacing: 6
            Repeater {
                id: names
                model: root.form.acceptedInsurers
                onItemAdded: Qt.callLater(insurerGrid.measure)
                onItemRemoved: Qt.callLater(insurerGrid.measure)
                delegate: Label {
                    required property string name
                    required property int index
                    Layout.row: insurerGrid.stacked ? 2 * index : index
                    Layout.column: 0
                    Layout.columnSpan: insurerGrid.stacked ? 2 : 1
                    Layout.fillWidth: true
                    Layout.maximumWidth: insurerGrid.stacked ? -1 : implicitWidth
                    text: name
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    onImplicitWidthChanged: Qt.callLater(insurerGrid.measure)
                }
            }
            Repeater {
                model: root.form.acceptedInsurers
                delegate: TextField {
                    required property string key
                    required property string name
                    required property string code
                    required property int index
                    Layout.row: insurerGrid.stacked ? 2 * index + 1 : index
                    Layout.column: insurerGrid.stacked ? 0 : 1
                    Layout.columnSpan: insurerGrid.stacked ? 3 : 1
                    Layout.fillWidth: !insurerGrid.stacked
                    Layout.minimumWidth: insurerGrid.stacked ? insurerGrid.codeFieldWidth : 90
                    Layout.maximumWidth: insurerGrid.codeFieldWidth
                    Layout.preferredWidth: insurerGrid.codeFieldWidth
                    Layout.bottomMargin: insurerGrid.stacked ? 6 : 0
                    text: code
                    //: Per-insurer doctor code field
                    placeholderText: qsTr("Doctor's code")
                    placeholderTextColor: Theme.tertiaryText
                    font.family: "monospace"
                    font.pixelSize: 13
                    color: Theme.primaryText
                    leftPadding: 11
                    rightPadding: 11
                    topPadding: 7
                    bottomPadding: 7
                    Accessible.name: name + " " + placeholderText
                    background: Rectangle {
                        radius: 8
                        color: Theme.controlBackground
                        border.color: Theme.separator
                    }
                    onTextEdited: root.form.setDoctorCode(key, text)
                }
            }
            Repeater {
                id: disableButtons
                model: root.form.acceptedInsurers
                onItemAdded: Qt.callLater(insurerGrid.measure)
                delegate: AbstractButton {
                    id: disable
                    required property string key
                    required property int index
                    Layout.row: insurerGrid.stacked ? 2 * index : index
                    Layout.column: 2
                    Layout.alignment: insurerGrid.stacked ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignVCenter
                    //: Stop accepting this insurer
                    text: qsTr("Disable")
                    Accessible.name: text
                    ToolTip.visible: hovered
                    //: Disable insurer tooltip
                    ToolTip.text: qsTr("Stop showing this insurer as accepted. Its saved código isn't lost — re-add it later via search to pick up where you left off.")
                    hoverEnabled: true
                    contentItem: Text {
                        text: disable.text
                        font.pixelSize: 12
                        color: Theme.accent
                    }
                    onClicked: root.form.removeInsurer(key)
                }
            }
        }

        // The search box and, beside it or below it in a narrow window, the button; the box
        // narrows down to the width of its hint before the button moves. A flow rather than a grid whose
        // columns follow the width: a grid that changes its columns while the page is laid out
        // leaves the wrapping text above it at the height of one line.
        Flow {
            id: searchRow
            // The box's floor shows its whole hint.
            readonly property real boxFloor: Math.max(120, searchField.implicitWidth + 8 + 14 + 7 + 8)
            readonly property bool sideBySide: searchRow.width >= searchRow.boxFloor + searchRow.spacing + addAllButton.implicitWidth
            Layout.topMargin: 4
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                width: searchRow.sideBySide
                       ? Math.max(searchRow.boxFloor, Math.min(300, searchRow.width - searchRow.spacing - addAllButton.implicitWidth))
                       : Math.min(300, searchRow.width)
                implicitHeight: searchField.implicitHeight + 4
                radius: 8
                color: Theme.controlBackground
                border.color: Theme.separator
                opacity: root.form.allInsurersAccepted ? 0.5 : 1
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 7
                    Symbol {
                        name: "magnifyingglass"
                        color: Theme.secondaryText
                        size: 14
                    }
                    TextField {
                        id: searchField
                        // Where the keyboard starts when "Add insurer…" sends the doctor here.
                        objectName: "sectionEntry"
                        Layout.fillWidth: true
                        enabled: !root.form.allInsurersAccepted
                        text: root.form.insurerSearch
                        //: Insurer search field
                        placeholderText: qsTr("Search insurers to add…")
                        placeholderTextColor: Theme.tertiaryText
                        Accessible.name: placeholderText
                        font.pixelSize: 13
                        color: Theme.primaryText
                        // The glass's spacing is the gap before the text.
                        leftPadding: 0
                        background: null
                        onTextEdited: root.form.insurerSearch = text
                    }
                }
            }
            ProfileButton {
                id: addAllButton
                //: Accept every catalog insurer in one action
                text: qsTr("Add all insurers")
                enabled: root.form.isLoaded && !root.form.allInsurersAccepted
                onClicked: { root.form.addAllInsurers(); searchField.focus = false }
            }
        }

        Label {
            visible: root.form.allInsurersAccepted
            font.pixelSize: 12
            color: Theme.secondaryText
            //: Shown instead of the search field once every catalog insurer has been accepted
            text: qsTr("All insurers are already added to your profile.")
        }
        Label {
            visible: !root.form.allInsurersAccepted && (searchField.activeFocus || root.form.trimmedInsurerSearch.length > 0)
                     && root.form.suggestedInsurers.count === 0
            font.pixelSize: 12
            color: Theme.secondaryText
            //: No insurer names matched the typed search query; %1 is the search text
            text: qsTr("No insurers match “%1”.").arg(root.form.trimmedInsurerSearch)
        }
        Column {
            visible: !root.form.allInsurersAccepted && (searchField.activeFocus || root.form.trimmedInsurerSearch.length > 0)
            spacing: 4
            Repeater {
                model: root.form.suggestedInsurers
                delegate: AbstractButton {
                    id: suggestion
                    required property string key
                    required property string name
                    // As wide as the search box at most, and never wider than the tab: a narrow
                    // window's settings column would otherwise grow past its width.
                    width: Math.min(300, root.width)
                    implicitHeight: 30
                    Accessible.name: name
                    onClicked: {
                        // Added, the suggestion goes: the keyboard that pressed it goes back to
                        // the search, for the next insurer, not into nothing. Read before the
                        // list changes under this row.
                        const search = searchField
                        const hadKeyboard = suggestion.activeFocus
                        root.form.addInsurer(key)
                        if (hadKeyboard)
                            KeyboardFocus.giveBack(search)
                    }
                    background: Rectangle {
                        radius: 7
                        color: Theme.controlBackground
                    }
                    contentItem: RowLayout {
                        Label {
                            Layout.leftMargin: 8
                            Layout.fillWidth: true
                            text: suggestion.name
                            color: Theme.primaryText
                            font.pixelSize: 13
                        }
                        Symbol {
                            Layout.rightMargin: 8
                            name: "plus.circle.fill"
                            color: Theme.accent
                            size: 15
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
        opacity: 0.6
    }

    ColumnLayout {
        spacing: 8
        Label {
            font.pixelSize: 13
            font.bold: true
            color: Theme.primaryText
            //: Pricing section
            text: qsTr("Your visit prices")
        }
        RowLayout {
            spacing: 10
            Label {
                text: root.form.consultationLabel
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Label {
                text: root.form.currencySymbol
                font.pixelSize: 13
                color: Theme.secondaryText
            }
            TextField {
                Layout.preferredWidth: 120
                text: root.form.consultationPrice
                placeholderText: "0.00"
                placeholderTextColor: Theme.tertiaryText
                Accessible.name: root.form.consultationLabel
                font.pixelSize: 13
                color: Theme.primaryText
                leftPadding: 11
                rightPadding: 11
                topPadding: 7
                bottomPadding: 7
                background: Rectangle {
                    radius: 8
                    color: Theme.controlBackground
                    border.color: Theme.separator
                }
                onTextEdited: root.form.consultationPrice = text
            }
        }
    }
}
