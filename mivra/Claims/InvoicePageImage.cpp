/*
 * Setters store the image or turn, refresh the implicit size, then schedule a repaint; painting
 * derives its geometry from those two fields and the item's size.
 */
#include "Claims/InvoicePageImage.h"

#include <QPainter>

namespace mivra {

InvoicePageImage::InvoicePageImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void InvoicePageImage::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    updateImplicitSize();
    update();
    emit imageChanged();
}

void InvoicePageImage::setQuarterTurns(int turns)
{
    // The remainder keeps the dividend's sign, so -1 gives -1, then 3 after adding 4.
    const int normalised = ((turns % 4) + 4) % 4;
    if (normalised == m_quarterTurns)
        return;
    m_quarterTurns = normalised;
    updateImplicitSize();
    update();
    emit quarterTurnsChanged();
}

void InvoicePageImage::updateImplicitSize()
{
    QSizeF size = m_image.size();
    if (m_quarterTurns % 2 == 1)
        size.transpose();
    setImplicitSize(size.width(), size.height());
}

void InvoicePageImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QSizeF turned = m_image.size();
    if (m_quarterTurns % 2 == 1)
        turned.transpose();
    const QSizeF fitted = turned.scaled(size(), Qt::KeepAspectRatio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre before rotating makes the page pivot there.
    painter->translate(width() / 2, height() / 2);
    painter->rotate(90.0 * m_quarterTurns);
    QSizeF drawn = fitted;
    // The axes are already rotated, so a page fitted as 400x200 on screen is drawn 200x400 here.
    if (m_quarterTurns % 2 == 1)
        drawn.transpose();
    painter->drawImage(QRectF(-drawn.width() / 2, -drawn.height() / 2, drawn.width(), drawn.height()), m_image);
}

} // namespace mivra
