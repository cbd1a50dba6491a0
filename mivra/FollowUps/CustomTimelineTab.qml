import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI
import Mivra.FollowUps

// The custom tab of the new follow-up sheet: a name, the start and optional end, milestones each
// on its own date or one recurring control with a preview of its dates, saving the setup as a
// template, and a summary of it all.
ColumnLayout {
    id: root

    required property CustomTimelineFormModel form

    spacing: 16

    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true
        //: Custom timeline name field label
        Caption { text: qsTr("Tracking name") }
        SurfaceField {
            id: name
            objectName: "customName"
            Layout.fillWidth: true
            radius: 12
            padding: 11
            font.pixelSize: 15
            font.weight: Font.DemiBold
            //: Custom timeline name field placeholder
            placeholderText: qsTr("E.g. Postpartum tracking")
            text: root.form.name
            onTextEdited: root.form.name = name.text
            Component.onCompleted: name.forceActiveFocus()
        }
    }

    PlainButton {
        id: templateButton
        objectName: "templateButton"
        //: Start-from-template picker button
        text: qsTr("Start from a template")
        symbol: "doc.on.doc"
        textSize: 12
        onClicked: {
            templatePicker.picker = root.form.makeTemplatePicker(templatePicker)
            templatePicker.picker.load()
            templatePicker.show()
        }
        TemplatePicker {
            id: templatePicker
            anchorItem: templateButton
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 11
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            Text {
                //: Custom timeline start date label
                text: qsTr("Start date")
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.secondaryText
            }
            CalendarDateField {
                value: root.form.startDate
                //: Custom timeline start date label
                label: qsTr("Start date")
                onDateChosen: (newDate) => root.form.startDate = newDate
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Text {
                    //: Custom timeline end date label
                    text: qsTr("End date")
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.secondaryText
                }
                Text {
                    //: Optional field marker
                    text: "· " + qsTr("optional")
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Theme.tertiaryText
                }
                Item { Layout.fillWidth: true }
                PlainButton {
                    visible: root.form.endDate !== undefined && root.form.endDate !== null
                    symbol: "xmark.circle.fill"
                    color: Theme.secondaryText
                    textSize: 12
                    padding: 0
                    //: Clear optional timeline end date
                    Accessible.name: qsTr("Remove end date")
                    onClicked: root.form.clearEndDate()
                }
            }
            CalendarDateField {
                visible: root.form.endDate !== undefined && root.form.endDate !== null
                value: root.form.endDate
                //: Custom timeline end date label
                label: qsTr("End date")
                onDateChosen: (newDate) => root.form.setEndDate(newDate)
            }
            SecondaryButton {
                visible: root.form.endDate === undefined || root.form.endDate === null
                //: Add end date button
                text: qsTr("Add end date")
                symbol: "plus"
                onClicked: root.form.addEndDate()
            }
        }
    }

    Text {
        visible: root.form.problem.length > 0
        Layout.fillWidth: true
        text: root.form.problem
        font.pixelSize: 12
        color: Theme.error
        wrapMode: Text.WordWrap
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: modes.implicitHeight + 8
        radius: 12
        color: Qt.alpha(Theme.primaryText, 0.045)
        RowLayout {
            id: modes
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4
            Repeater {
                model: [
                    //: Custom timeline mode: defined milestones
                    { value: "milestones", label: qsTr("Defined milestones") },
                    //: Custom timeline mode: recurring control
                    { value: "recurring", label: qsTr("Recurring control") }
                ]
                delegate: AbstractButton {
                    id: segment
                    required property var modelData
                    readonly property bool selected: root.form.mode === modelData.value
                    Layout.fillWidth: true
                    implicitHeight: segmentText.implicitHeight + 18
                    text: modelData.label
                    Accessible.name: modelData.label
                    Accessible.checkable: true
                    Accessible.checked: segment.selected
                    onClicked: root.form.selectMode(modelData.value)
                    contentItem: Text {
                        id: segmentText
                        text: segment.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 13
                        font.weight: segment.selected ? Font.Bold : Font.DemiBold
                        color: segment.selected ? Theme.accent : Theme.secondaryText
                    }
                    background: Rectangle {
                        radius: 9
                        color: segment.selected ? Theme.controlBackground : "transparent"
                        border.width: segment.visualFocus ? 2 : 0
                        border.color: Qt.alpha(Theme.accent, 0.6)
                    }
                }
            }
        }
    }

    // Milestones.
    ColumnLayout {
        visible: root.form.mode === "milestones"
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            //: Milestones count section label
            Caption { text: qsTr("Milestones · %1").arg(root.form.milestoneCount) }
            Item { Layout.fillWidth: true }
            Text {
                //: Milestones section hint
                text: qsTr("Each on its own date")
                font.pixelSize: 11
                color: Theme.tertiaryText
            }
        }
        Repeater {
            model: root.form.milestones
            delegate: MilestoneRow {
                Layout.fillWidth: true
                milestones: root.form.milestones
                onRemoveRequested: root.form.removeMilestone(index)
            }
        }
        AbstractButton {
            id: addMilestone
            Layout.fillWidth: true
            implicitHeight: addRow.implicitHeight + 22
            //: Add milestone button
            text: qsTr("Add milestone")
            Accessible.name: text
            onClicked: root.form.addMilestone()
            contentItem: Item {
                Row {
                    id: addRow
                    anchors.centerIn: parent
                    spacing: 7
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 13; weight: "bold"; color: Theme.accent }
                    Text { text: addMilestone.text; font.pixelSize: 13; font.bold: true; color: Theme.accent }
                }
            }
            background: Rectangle {
                radius: 12
                color: Qt.alpha(Theme.accent, 0.09)
                border.width: addMilestone.visualFocus ? 2 : 1.5
                border.color: Qt.alpha(Theme.accent, 0.38)
            }
        }
    }

    // Recurring control.
    ColumnLayout {
        visible: root.form.mode === "recurring"
        Layout.fillWidth: true
        spacing: 14
        RowLayout {
            spacing: 8
            Text {
                //: Recurrence interval prefix
                text: qsTr("Repeat every")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.secondaryText
            }
            SurfaceField {
                id: interval
                objectName: "recurInterval"
                implicitWidth: 50
                radius: 10
                topPadding: 7
                bottomPadding: 7
                horizontalAlignment: TextInput.AlignHCenter
                font.weight: Font.DemiBold
                placeholderText: "0"
                //: Recurrence interval field, read by screen readers
                Accessible.name: qsTr("Repeat every")
                text: root.form.intervalText
                onTextEdited: {
                    if (interval.text.length > 0)
                        root.form.setIntervalText(interval.text)
                }
                onEditingFinished: interval.text = root.form.intervalText
            }
            ChipButton {
                text: root.form.recurUnitLabel
                radius: 10
                textSize: 13
                leftPadding: 11
                rightPadding: 11
                topPadding: 7
                bottomPadding: 7
                onClicked: root.form.cycleRecurUnit()
            }
            Text {
                //: Recurrence interval suffix
                text: qsTr("until the end date")
                font.pixelSize: 12
                color: Theme.tertiaryText
            }
        }
        SurfaceField {
            Layout.fillWidth: true
            font.pixelSize: 14
            font.weight: Font.DemiBold
            //: Recurrence title field placeholder
            placeholderText: qsTr("Control title (e.g. Blood pressure check)")
            text: root.form.recurTitle
            onTextEdited: root.form.recurTitle = text
        }
        SurfaceField {
            Layout.fillWidth: true
            filled: false
            font.pixelSize: 12
            color: Theme.secondaryText
            //: Recurrence description field placeholder
            placeholderText: qsTr("Description — what to check at each control (optional)")
            text: root.form.recurDescription
            onTextEdited: root.form.recurDescription = text
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: previewColumn.implicitHeight + 28
            radius: 14
            color: Qt.alpha(Theme.accent, 0.09)
            border.width: 1
            border.color: Qt.alpha(Theme.accent, 0.26)
            ColumnLayout {
                id: previewColumn
                anchors.fill: parent
                anchors.margins: 14
                spacing: 9
                Row {
                    spacing: 8
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: Theme.accent }
                    Text {
                        text: root.form.previewHeadline
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 0.4
                        color: Theme.accent
                    }
                }
                Text {
                    visible: root.form.endDate === undefined || root.form.endDate === null
                    Layout.fillWidth: true
                    //: Recurrence missing end date explanation
                    text: qsTr("Add an end date above to generate the controls. Without it the tracking would be indefinite.")
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                }
                Flickable {
                    visible: root.form.previewChips.length > 0
                    Layout.fillWidth: true
                    implicitHeight: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    Row {
                        id: chips
                        spacing: 6
                        Repeater {
                            model: root.form.previewChips
                            delegate: Rectangle {
                                required property string modelData
                                implicitWidth: chip.implicitWidth + 18
                                implicitHeight: chip.implicitHeight + 8
                                radius: 7
                                color: Theme.controlBackground
                                border.width: 1
                                border.color: Theme.separator
                                Text {
                                    id: chip
                                    anchors.centerIn: parent
                                    text: parent.modelData
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                    color: Theme.primaryText
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: templateCard.implicitHeight + 26
        radius: 13
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
        TapHandler { onTapped: root.form.toggleSaveAsTemplate() }
        RowLayout {
            id: templateCard
            anchors.fill: parent
            anchors.margins: 13
            spacing: 11
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    //: Save as template toggle title
                    text: qsTr("Save as template")
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.primaryText
                }
                Text {
                    Layout.fillWidth: true
                    //: Save as template toggle description
                    text: qsTr("Reusable with any patient, with this configuration already loaded.")
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                }
            }
            ToggleSwitch {
                objectName: "saveAsTemplate"
                checked: root.form.saveAsTemplate
                //: Save as template toggle title
                Accessible.name: qsTr("Save as template")
                onToggled: root.form.saveAsTemplate = checked
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 9
        StatTile { large: true; label: root.form.countLabel; value: root.form.countValue }
        //: Summary duration label
        StatTile { large: true; label: qsTr("Duration"); value: root.form.durationText }
        //: Summary saved-as label
        StatTile { large: true; label: qsTr("Saved as"); value: root.form.savedAsText }
    }
}
