/*
 * Paints a claim report page into the item in two steps: first into an image at the screen's pixel
 * size, then from that image onto the item. setController ties the repaint to the controller's
 * pageChanged, and paint asks the controller for its current page each time.
 */
#include "Insurance/ClaimReportPageView.h"

#include "ClaimReports/PdfRender.h"
#include "Insurance/ClaimReportController.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>

namespace mivra {

ClaimReportPageView::ClaimReportPageView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(PdfRender::letterSize.width(), PdfRender::letterSize.height());
    setAntialiasing(true);
}

void ClaimReportPageView::setController(ClaimReportController *controller)
{
    if (m_controller == controller)
        return;
    // Without this the old controller's page changes would go on repainting this view.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &ClaimReportController::pageChanged, this, [this] { update(); });
    emit controllerChanged();
    update();
}

void ClaimReportPageView::paint(QPainter *painter)
{
    if (!m_controller || width() <= 0)
        return;
    // The page lays out in points at 72 dots per inch, as in the PDF, and the painter scales it to
    // the screen's pixels, so text wraps where it will print.
    const QSizeF page = PdfRender::letterSize;
    // Image pixels per point: an item twice as wide as the page, in a window with pixel ratio 2,
    // gets a scale of 4.
    const qreal scale = width() / page.width() * (window() ? window()->effectiveDevicePixelRatio() : 1.0);
    QImage image((page * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(72 / 0.0254));
    image.setDotsPerMeterY(qRound(72 / 0.0254));
    image.fill(Qt::white);
    {
        // The inner block ends this painter before the image is drawn below.
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        imagePainter.setRenderHint(QPainter::TextAntialiasing);
        imagePainter.scale(scale, scale);
        m_controller->page().paint(imagePainter, page);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}

} // namespace mivra
