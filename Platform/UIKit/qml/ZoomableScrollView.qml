import QtQuick
import QtQuick.Controls
import Mivra.UI

// Content that can be magnified and panned: pinch, Ctrl+wheel, or the owner writing zoom. The
// limits are those it was made with; zoom changes by more than 0.001 only, so the owner's value
// and the view's never chase each other.
Flickable {
    id: root

    property real minZoom: 0.5
    property real maxZoom: 3
    // 1 is natural size.
    property real zoom: 1
    default property alias content: holder.data

    // The limits as they were when the view was made.
    readonly property real fixedMinZoom: d.minZoom
    readonly property real fixedMaxZoom: d.maxZoom

    function requestZoom(value: real): void {
        const next = ZoomRules.clamped(value, d.minZoom, d.maxZoom)
        if (ZoomRules.differs(root.zoom, next))
            root.zoom = next
    }

    QtObject {
        id: d
        property real minZoom: 0.5
        property real maxZoom: 3
        // What is shown: the owner's zoom kept within the limits.
        readonly property real shownZoom: ZoomRules.clamped(root.zoom, minZoom, maxZoom)

        // A zoom the owner set beyond the limits settles on the nearest limit, written back on a
        // later turn of the event loop, never inside the owner's own change.
        function settle(): void {
            if (ZoomRules.differs(root.zoom, shownZoom))
                root.zoom = shownZoom
        }
    }
    onZoomChanged: Qt.callLater(d.settle)
    Component.onCompleted: {
        d.minZoom = root.minZoom
        d.maxZoom = root.maxZoom
        Qt.callLater(d.settle)
    }

    clip: true
    contentWidth: Math.max(root.width, holder.childrenRect.width * d.shownZoom)
    contentHeight: Math.max(root.height, holder.childrenRect.height * d.shownZoom)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { }
    ScrollBar.horizontal: ScrollBar { }

    Item {
        id: holder
        transformOrigin: Item.TopLeft
        scale: d.shownZoom
        width: childrenRect.width
        height: childrenRect.height
    }

    PinchHandler {
        target: null
        property real startZoom: 1
        onActiveChanged: if (active) startZoom = d.shownZoom
        onScaleChanged: if (active) root.requestZoom(startZoom * scale)
    }

    WheelHandler {
        acceptedModifiers: Qt.ControlModifier
        onWheel: (event) => root.requestZoom(ZoomRules.afterWheel(d.shownZoom, event.angleDelta.y, d.minZoom, d.maxZoom))
    }
}
