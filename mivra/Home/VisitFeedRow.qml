import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Mivra.UI

// One visit of the feed: its time, the note preview, who the patient is and the claim badge;
// only the chevron opens the visit.
Item {
    id: root

    required property string visitId
    required property string timeText
    required property string prose
    required property string proseState
    required property string patientName
    required property string identityDetail
    required property string badgeText
    required property string badgeTone
    required property bool showsTopDivider
    required property string openLabel
    signal open()

    implicitHeight: row.implicitHeight + 32

    Rectangle {
        visible: root.showsTopDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        height: 1
        color: Theme.separator
    }

    // The time beside the note; above it, beside the chevron, where the row is too narrow for a
    // note of some thirty characters beside the time.
    GridLayout {
        id: row
        // What is decided by width is reckoned from the row's own width, which the list gives it,
        // never from the widths this layout hands out: a choice that flips while the layout
        // places its items leaves Qt's layout waiting for good, and a note that grows when the
        // feed is rebuilt then runs under the patient's line.
        readonly property real rowWidth: root.width - 26 * 2
        readonly property bool stacked: row.rowWidth < 58 + 12 + 180 + 12 + 8 + 28
        // The width of the column of the note and the patient's line.
        readonly property real noteWidth: row.stacked ? row.rowWidth : row.rowWidth - 58 - 12 - 12 - 8 - 28
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 16
        columnSpacing: 12
        rowSpacing: 6

        Text {
            Layout.row: 0
            Layout.column: 0
            Layout.preferredWidth: 58
            Layout.fillWidth: row.stacked
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            text: root.timeText
            color: Theme.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        ColumnLayout {
            Layout.row: row.stacked ? 1 : 0
            Layout.column: row.stacked ? 0 : 1
            Layout.columnSpan: row.stacked ? 2 : 1
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8

            TextEdit {
                objectName: "visitNote"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                text: root.prose
                color: root.proseState === "text" ? Theme.primaryText : Theme.secondaryText
                selectionColor: Theme.accent
                font.pixelSize: 13
                Accessible.ignored: root.proseState === "pending"
            }
            // Name and details on one line when they fit, the details under the name otherwise.
            Item {
                id: identity
                Layout.fillWidth: true
                readonly property bool oneLine: name.implicitWidth + 4 + dot.implicitWidth + 4 + detail.implicitWidth <= row.noteWidth
                implicitHeight: oneLine || root.identityDetail.length === 0 ? name.implicitHeight
                                                                            : name.implicitHeight + 2 + detail.implicitHeight
                Text {
                    id: name
                    width: Math.min(name.implicitWidth, identity.width)
                    elide: Text.ElideRight
                    text: root.patientName
                    color: Theme.secondaryText
                    font.pixelSize: 11
                    font.weight: Font.Bold
                }
                Text {
                    id: dot
                    visible: identity.oneLine && root.identityDetail.length > 0
                    x: name.implicitWidth + 4
                    text: "·"
                    color: Theme.secondaryText
                    font.pixelSize: 11
                }
                Text {
                    id: detail
                    visible: root.identityDetail.length > 0
                    x: identity.oneLine ? dot.x + dot.implicitWidth + 4 : 0
                    y: identity.oneLine ? 0 : name.implicitHeight + 2
                    width: identity.oneLine ? implicitWidth : identity.width
                    elide: Text.ElideRight
                    text: root.identityDetail
                    color: Theme.secondaryText
                    font.pixelSize: 11
                }
            }
            Text {
                visible: root.badgeText.length > 0
                text: root.badgeText
                color: root.badgeTone === "warning" ? Theme.warning : Theme.secondaryText
                font.pixelSize: 11
                font.weight: Font.Medium
            }
        }
        AbstractButton {
            id: chevron
            Layout.row: 0
            Layout.column: row.stacked ? 1 : 2
            Layout.alignment: Qt.AlignTop
            Layout.leftMargin: 8
            implicitWidth: 28
            implicitHeight: 28
            hoverEnabled: true
            Accessible.name: root.openLabel
            background: Rectangle {
                radius: 6
                color: Theme.secondaryText
                opacity: chevron.hovered ? 0.1 : 0.05
            }
            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    name: "chevron.right"
                    color: Theme.secondaryText
                    size: 14
                }
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            onClicked: root.open()
        }
    }
}
