import QtQuick
import QtQuick.Controls
import Mivra.UI
import Mivra.Claims

// One invoice page the doctor can zoom and pan, turned clockwise by whole quarter turns. A new
// page or turn fits the whole page once, centred; after that the doctor's zoom stays. Pinch,
// double-click, Ctrl+wheel (or a mouse wheel) zoom about the pointer; dragging or a trackpad pans.
Flickable {
    id: root

    property var image
    property int quarterTurns: 0

    // The turned page's pixel size.
    readonly property size pageSize: Qt.size(page.implicitWidth, page.implicitHeight)
    readonly property real fitZoom: ZoomableImageRules.fit(Qt.size(width, height), pageSize)
    property real zoom: 1
    property bool needsFit: true

    // A handler's point in the view's own coordinates. The handlers of a Flickable live on its
    // scrolled content: their points move with the scroll.
    function viewPoint(handler: QtObject, point: point): point {
        return handler.parent.mapToItem(root, point.x, point.y)
    }
    function zoomAbout(next: real, pointer: point): void {
        root.needsFit = false
        const bounded = Math.max(ZoomableImageRules.minZoom(root.fitZoom), Math.min(next, ZoomableImageRules.maxZoom(root.fitZoom)))
        const scroll = ZoomableImageRules.scrollKeeping(Qt.point(root.contentX - frame.x, root.contentY - frame.y),
                                                        pointer, root.zoom, bounded)
        root.zoom = bounded
        root.contentX = Math.max(0, Math.min(scroll.x, root.contentWidth - root.width))
        root.contentY = Math.max(0, Math.min(scroll.y, root.contentHeight - root.height))
    }
    function fitIfNeeded(): void {
        if (!root.needsFit || root.fitZoom <= 0)
            return
        root.zoom = root.fitZoom
        root.contentX = 0
        root.contentY = 0
        root.needsFit = false
    }

    onImageChanged: { root.needsFit = true; Qt.callLater(root.fitIfNeeded) }
    onQuarterTurnsChanged: { root.needsFit = true; Qt.callLater(root.fitIfNeeded) }
    onFitZoomChanged: Qt.callLater(root.fitIfNeeded)

    clip: true
    contentWidth: Math.max(width, pageSize.width * zoom)
    contentHeight: Math.max(height, pageSize.height * zoom)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { }
    ScrollBar.horizontal: ScrollBar { }

    // Smaller than the view, the page stays in its middle.
    Item {
        id: frame
        x: Math.max(0, (root.width - width) / 2)
        y: Math.max(0, (root.height - height) / 2)
        width: root.pageSize.width * root.zoom
        height: root.pageSize.height * root.zoom

        InvoicePageImage {
            id: page
            anchors.fill: parent
            image: root.image
            quarterTurns: root.quarterTurns
        }
    }

    TapHandler {
        id: doubleClick
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: (eventPoint) => root.zoomAbout(ZoomableImageRules.toggled(root.zoom, root.fitZoom),
                                                       root.viewPoint(doubleClick, eventPoint.position))
    }
    PinchHandler {
        id: pinch
        target: null
        property real startZoom: 1
        onActiveChanged: if (active) startZoom = root.zoom
        onScaleChanged: if (active) root.zoomAbout(startZoom * scale, root.viewPoint(pinch, centroid.position))
    }
    WheelHandler {
        id: wheel
        // Ctrl+wheel, or a mouse wheel without fine deltas; a trackpad without Ctrl pans.
        onWheel: (event) => {
            const precise = event.pixelDelta.y !== 0
            if (precise && !(event.modifiers & Qt.ControlModifier)) {
                event.accepted = false
                return
            }
            root.zoomAbout(ZoomableImageRules.afterWheel(root.zoom, event.angleDelta.y / 8 / 15 * (precise ? 10 : 1),
                                                         precise, root.fitZoom),
                           root.viewPoint(wheel, Qt.point(event.x, event.y)))
        }
    }
    Keys.onPressed: (event) => {
        if (event.modifiers & Qt.ControlModifier && (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)) {
            root.zoomAbout(root.zoom * 1.25, Qt.point(root.width / 2, root.height / 2)); event.accepted = true
        } else if (event.modifiers & Qt.ControlModifier && event.key === Qt.Key_Minus) {
            root.zoomAbout(root.zoom / 1.25, Qt.point(root.width / 2, root.height / 2)); event.accepted = true
        } else if (event.modifiers & Qt.ControlModifier && event.key === Qt.Key_0) {
            root.needsFit = true; root.fitIfNeeded(); event.accepted = true
        }
    }
}
