// The PDF raster module: QtPdf behind PdfRasterizer, built as a module of its own so that the
// PDF renderer loads only when a page is first drawn.
#include "ClaimForms/PdfRasterizer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfDocument>

namespace mivra {

namespace {

class QtPdfRasterizer : public PdfRasterizer
{
public:
    std::optional<QImage> firstPage(const QByteArray &pdf, double scale) const override
    {
        QByteArray data = pdf;
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::ReadOnly))
            return std::nullopt;
        QPdfDocument document;
        document.load(&buffer);
        if (document.status() == QPdfDocument::Status::Loading) {
            QEventLoop loop;
            QObject::connect(&document, &QPdfDocument::statusChanged, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
            return std::nullopt;
        const QSizeF points = document.pagePointSize(0);
        const QSize pixels(int(scale * points.width()), int(scale * points.height()));
        if (pixels.width() < 1 || pixels.height() < 1)
            return std::nullopt;
        const QImage page = document.render(0, pixels);
        if (page.isNull())
            return std::nullopt;
        QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::white);
        QPainter painter(&result);
        painter.drawImage(QPoint(0, 0), page);
        painter.end();
        return result;
    }
};

} // namespace

} // namespace mivra

extern "C" __attribute__((visibility("default"))) const void *mivraPdfRasterizer()
{
    static const mivra::QtPdfRasterizer rasterizer;
    return static_cast<const mivra::PdfRasterizer *>(&rasterizer);
}
