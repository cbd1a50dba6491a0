/*
 * Collects mouse drags as strokes and draws them with one routine, both on screen and into the
 * exported PNG. The stroke in progress lives in m_current and joins m_strokes on release; painting
 * and export take both. An export measures the points, sizes the image with a margin and shifts
 * the ink into it.
 */
#include "Profile/SignaturePad.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace mivra {

namespace {

void drawStrokes(QPainter &painter, const QList<SignaturePad::Stroke> &strokes)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(SignaturePad::ink, SignaturePad::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const SignaturePad::Stroke &stroke : strokes)
        painter.drawPath(SignaturePad::strokePath(stroke));
}

// Bounds of the recorded points, without the pen width, which the export margin covers. The
// smoothed curves stay inside this box because a quadratic curve never leaves the hull of its
// control points. The optional keeps the origin out: starting from an empty rectangle would
// stretch the box to (0, 0).
QRectF inkBounds(const QList<SignaturePad::Stroke> &strokes)
{
    std::optional<QRectF> bounds;
    for (const SignaturePad::Stroke &stroke : strokes) {
        for (const QPointF &point : stroke) {
            if (!bounds) {
                bounds = QRectF(point, point);
                continue;
            }
            bounds->setLeft(std::min(bounds->left(), point.x()));
            bounds->setRight(std::max(bounds->right(), point.x()));
            bounds->setTop(std::min(bounds->top(), point.y()));
            bounds->setBottom(std::max(bounds->bottom(), point.y()));
        }
    }
    return bounds.value_or(QRectF());
}

} // namespace

SignaturePad::SignaturePad(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

QPainterPath SignaturePad::strokePath(const Stroke &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    if (points.size() == 1) {
        // The pen is centred on the outline, so a radius of 1.3 with a 2.6 wide pen fills the
        // circle to its middle and gives a solid dot 5.2 across, although no brush is set.
        path.addEllipse(points.first(), lineWidth / 2, lineWidth / 2);
        return path;
    }
    path.moveTo(points.first());
    if (points.size() == 2) {
        path.lineTo(points.at(1));
        return path;
    }
    // Each inner point is a control point and each curve ends halfway to the next point, so
    // neighbouring curves join without a corner. For (0,0), (10,0), (10,10) there is one curve to
    // (10,5) bent towards (10,0), then the closing line to (10,10).
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points.at(i), (points.at(i) + points.at(i + 1)) / 2);
    path.lineTo(points.last());
    return path;
}

void SignaturePad::paint(QPainter *painter)
{
    QList<Stroke> strokes = m_strokes;
    if (!m_current.isEmpty())
        strokes.append(m_current);
    drawStrokes(*painter, strokes);
}

void SignaturePad::clear()
{
    if (isEmpty())
        return;
    m_strokes.clear();
    m_current.clear();
    update();
    Q_EMIT strokesChanged();
}

QList<SignaturePad::Stroke> SignaturePad::exportStrokes() const
{
    QList<Stroke> strokes = m_strokes;
    if (!m_current.isEmpty())
        strokes.append(m_current); // Return in the middle of a drag keeps the unfinished stroke
    return strokes;
}

QByteArray SignaturePad::exportPng() const
{
    const qreal displayScale = window() ? window()->effectiveDevicePixelRatio() : 1;
    return renderPng(exportStrokes(), std::max<qreal>(displayScale, 2)).value_or(QByteArray());
}

QSize SignaturePad::exportPixelSize(const QList<Stroke> &strokes, qreal scale)
{
    const QRectF bounds = inkBounds(strokes);
    const qreal margin = exportMargin();
    const qreal width = std::max<qreal>(bounds.width() + 2 * margin, 1);
    const qreal height = std::max<qreal>(bounds.height() + 2 * margin, 1);
    // The small subtraction keeps a rounding error from adding a pixel: 50.0000000001 stays 50. A
    // single dot has only margins, 22.4 points, so at scale 2 it takes 44.8, rounded up to 45
    // pixels.
    return {int(std::ceil(width * scale - 1e-9)), int(std::ceil(height * scale - 1e-9))};
}

std::optional<QByteArray> SignaturePad::renderPng(const QList<Stroke> &strokes, qreal scale)
{
    // A list holding only empty strokes has no ink either, so checking the list for emptiness
    // would not do.
    const bool anyPoint = std::any_of(strokes.cbegin(), strokes.cend(), [](const Stroke &s) { return !s.isEmpty(); });
    if (!anyPoint)
        return std::nullopt;
    const QRectF bounds = inkBounds(strokes);
    QImage image(exportPixelSize(strokes, scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // Set after the scale, so the shift is in points. Ink starting at x = 50 moves by 11.2 - 50
    // and lands at 11.2 points, pixel 22.4 at scale 2.
    painter.translate(exportMargin() - bounds.left(), exportMargin() - bounds.top());
    drawStrokes(painter, strokes);
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    // Read before m_current is filled, so that only the press that brings the first ink announces
    // a change of `isEmpty`.
    const bool wasEmpty = isEmpty();
    m_current = {event->position()};
    update();
    if (wasEmpty)
        Q_EMIT strokesChanged();
    // Accepting the press is what makes Qt Quick send the following moves and the release to this
    // item.
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    m_current.append(event->position());
    update();
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    // The stroke only changes lists here, so `isEmpty` stays false and no signal is needed.
    if (!m_current.isEmpty())
        m_strokes.append(m_current);
    m_current.clear();
    update();
    event->accept();
}

} // namespace mivra
