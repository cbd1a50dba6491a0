#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace mivra {

// The pad a signature is drawn on with the mouse or trackpad: each drag is a stroke of pointer
// positions, drawn smoothed by quadratic curves through the midpoints. Exports the ink alone,
// cropped to the strokes plus a margin, as a transparent PNG.
class SignaturePad : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY strokesChanged)

public:
    using Stroke = QList<QPointF>;
    static constexpr qreal lineWidth = 2.6;
    static inline const QColor ink = QColor::fromRgbF(0.12f, 0.12f, 0.16f);

    explicit SignaturePad(QQuickItem *parent = nullptr);

    bool isEmpty() const { return m_strokes.isEmpty() && m_current.isEmpty(); }
    void paint(QPainter *painter) override;

    Q_INVOKABLE void clear();
    // The finished strokes and the one being drawn, as PNG at max(display scale, 2) pixels per
    // point; empty when nothing is drawn or encoding fails.
    Q_INVOKABLE QByteArray exportPng() const;

    // The path of one stroke: a dot, a line, or quadratic curves through the midpoints.
    static QPainterPath strokePath(const Stroke &points);
    // The margin around the ink in the export, in points.
    static qreal exportMargin() { return 2 * lineWidth + 6; }
    // The export's size in pixels for these strokes at that scale (rounded up).
    static QSize exportPixelSize(const QList<Stroke> &strokes, qreal scale);
    static std::optional<QByteArray> renderPng(const QList<Stroke> &strokes, qreal scale);

Q_SIGNALS:
    void strokesChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<Stroke> exportStrokes() const;

    QList<Stroke> m_strokes;
    Stroke m_current;
};

} // namespace mivra
