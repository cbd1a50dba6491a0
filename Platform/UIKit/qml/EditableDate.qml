import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Mivra.UI

// A date shown as quiet tinted text; a click, or Space or Return once Tab reached it, opens an
// editor with the date, the time when asked, and Cancel and Save. Save reports a changed date
// through committed; an unchanged one, Cancel, Escape or a click outside report nothing, and the
// next click starts again from the date given. The keyboard that opened the editor comes back to
// the date when it closes.
Item {
    id: root

    required property date date
    property bool showsTime: false
    property font font: Qt.font({ pixelSize: DesignSystem.fontSize.body })
    // Turns the date into the text shown; by default the medium date, with the short time when
    // the editor shows the time.
    property var formatter: null
    // Which date this is, for a screen reader ("Visit date"); it is said before the date itself.
    property string what: ""
    property date editingDate: new Date()

    signal committed(date newDate)

    function beginEditing(): void {
        root.editingDate = root.date
        label.hintAllowed = false
        editor.returnsKeyboard = label.activeFocus
        editor.show()
    }

    function commitEdit(): void {
        const edited = root.editingDate
        editor.close()
        if (edited.getTime() !== root.date.getTime())
            root.committed(edited)
    }

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    // A button to Tab and to assistive technology; a click leaves the keyboard where it was (the
    // notes keep their caret).
    T.AbstractButton {
        id: label
        text: root.formatter ? root.formatter(root.date) : DateText.medium(root.date, root.showsTime)
        font: root.font
        focusPolicy: Qt.TabFocus
        implicitWidth: leftPadding + rightPadding + dateText.implicitWidth
        implicitHeight: topPadding + bottomPadding + dateText.implicitHeight
        leftPadding: DesignSystem.spacing.sm
        rightPadding: DesignSystem.spacing.sm
        topPadding: DesignSystem.spacing.xs
        bottomPadding: DesignSystem.spacing.xs
        contentItem: Text {
            id: dateText
            text: label.text
            font: label.font
            color: Theme.secondaryText
        }
        background: Rectangle {
            radius: DesignSystem.cornerRadius.sm
            color: Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.1)
        }
        // The date with what it is, and what pressing it does: a screen reader's user presses
        // it as anyone else does (Space, Return or its action), never double-clicks it.
        Accessible.name: root.what.length > 0
                         //: Screen reader name of an editable date: which date it is (%1) and the date shown (%2)
                         ? qsTr("%1: %2").arg(root.what).arg(label.text)
                         //: Screen reader label of the editable date, with the date shown
                         : qsTranslate("Mivra", "Date: %@").replace("%@", label.text)
        Accessible.description: root.showsTime
                                //: Screen reader description of an editable date and time: what pressing it does
                                ? qsTr("Press to change the date and time")
                                //: Screen reader description of an editable date: what pressing it does
                                : qsTr("Press to change the date")
        Accessible.role: Accessible.Button
        Accessible.onPressAction: root.beginEditing()

        // Not over the open editor, whose lower edge it would hide, nor after it until the pointer
        // comes back: the date goes on being hovered until the pointer next moves.
        property bool hintAllowed: true
        ToolTip.visible: hover.hovered && label.hintAllowed && !editor.visible
        ToolTip.delay: 600
        ToolTip.text: qsTranslate("Mivra", "Click to change date")

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
            onHoveredChanged: {
                if (hover.hovered)
                    label.hintAllowed = true
            }
        }
        onClicked: root.beginEditing()
        Keys.onReturnPressed: root.beginEditing()
        Keys.onEnterPressed: root.beginEditing()
    }

    ArrowPopup {
        id: editor
        anchorItem: label
        // Whether the keyboard was on the date when the editor opened.
        property bool returnsKeyboard: false
        onClosed: {
            if (editor.returnsKeyboard)
                label.forceActiveFocus(Qt.TabFocusReason)
        }

        ColumnLayout {
            spacing: DesignSystem.spacing.lg
            focus: true
            Keys.onReturnPressed: root.commitEdit()
            Keys.onEnterPressed: root.commitEdit()

            CalendarDateField {
                //: Date field accessibility label
                label: qsTranslate("Mivra", "Date")
                value: root.editingDate
                onDateChosen: (newDate) => root.editingDate = newDate
            }
            Rectangle {
                visible: root.showsTime
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            RowLayout {
                visible: root.showsTime
                Layout.fillWidth: true
                Symbol { name: "clock"; size: 14; color: Theme.secondaryText }
                Text {
                    text: qsTranslate("Mivra", "Time")
                    color: Theme.secondaryText
                    font.pixelSize: DesignSystem.fontSize.footnote
                }
                Item { Layout.fillWidth: true }
                TimeSpinBox {
                    value: root.editingDate.getHours()
                    to: 23
                    //: Editable date: hour of the visit
                    Accessible.name: qsTranslate("Mivra", "Hour")
                    onValueModified: root.editingDate = DateText.atTime(root.editingDate, value, root.editingDate.getMinutes())
                }
                Text { text: ":"; color: Theme.primaryText; font.pixelSize: DesignSystem.fontSize.body }
                TimeSpinBox {
                    value: root.editingDate.getMinutes()
                    to: 59
                    //: Editable date: minute of the visit
                    Accessible.name: qsTranslate("Mivra", "Minute")
                    onValueModified: root.editingDate = DateText.atTime(root.editingDate, root.editingDate.getHours(), value)
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            RowLayout {
                Layout.fillWidth: true
                SecondaryButton {
                    text: qsTranslate("Mivra", "Cancel")
                    onClicked: editor.close()
                }
                Item { Layout.fillWidth: true }
                PrimaryButton {
                    text: qsTranslate("Mivra", "Save")
                    onClicked: root.commitEdit()
                }
            }
        }
    }
}
