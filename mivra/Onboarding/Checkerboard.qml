import QtQuick

// The light grey squares that show a transparent picture as transparent; the top-left one grey.
Canvas {
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const context = getContext("2d")
        context.clearRect(0, 0, width, height)
        context.fillStyle = Qt.rgba(0, 0, 0, 0.07)
        const columns = Math.ceil(width / 9)
        const rows = Math.ceil(height / 9)
        for (let row = 0; row < rows; ++row)
            for (let column = 0; column < columns; ++column)
                if ((row + column) % 2 === 0)
                    context.fillRect(column * 9, row * 9, 9, 9)
    }
}
