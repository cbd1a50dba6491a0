// The PDF raster module: QtPdf behind PdfRasterizer, built as a module of its own so that the
// PDF renderer loads only when a page is first drawn.
#include "ClaimForms/PdfRasterizer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>

namespace mivra {

namespace {

// Loads the document from memory; false when it is no readable PDF.
bool load(QPdfDocument &document, QBuffer &buffer)
{
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    document.load(&buffer);
    // Loading may still be running when load() returns. The loop waits for the next status change,
    // and is entered only while loading, since after a finished load no signal would come to end
    // it.
    if (document.status() == QPdfDocument::Status::Loading) {
        QEventLoop loop;
        QObject::connect(&document, &QPdfDocument::statusChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return document.status() == QPdfDocument::Status::Ready && document.pageCount() >= 1;
}

// A rendered page can have transparent parts where nothing is drawn, so it is painted over an
// opaque white image of the same size.
std::optional<QImage> renderOnWhite(QPdfDocument &document, int index, const QSize &pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return std::nullopt;
    const QImage page = document.render(index, pixels);
    if (page.isNull())
        return std::nullopt;
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), page);
    painter.end();
    return result;
}

class QtPdfRasterizer : public PdfRasterizer
{
public:
    std::optional<QImage> firstPage(const QByteArray &pdf, double scale) const override
    {
        // QBuffer needs a modifiable array, hence the copy. The document reads from the buffer
        // while drawing, so the order of declaration matters: the document is destroyed first,
        // then the buffer, then the data.
        QByteArray data = pdf;
        QBuffer buffer(&data);
        QPdfDocument document;
        if (!load(document, buffer))
            return std::nullopt;
        const QSizeF points = document.pagePointSize(0);
        // Fractions of a pixel are cut off: 612 by 792 points at scale 1.5 give 918 by 1188
        // pixels. A side that falls below one pixel yields no image.
        return renderOnWhite(document, 0, QSize(int(scale * points.width()), int(scale * points.height())));
    }

    QList<QImage> pages(const QByteArray &pdf, int maxPixelSize, int firstPage, int maxPages,
                        int *pageCount) const override
    {
        // Set before loading, so that the early return leaves 0 and not the caller's old value.
        if (pageCount)
            *pageCount = 0;
        QByteArray data = pdf;
        QBuffer buffer(&data);
        QPdfDocument document;
        if (!load(document, buffer))
            return {};
        if (pageCount)
            *pageCount = document.pageCount();
        // Limits both ends to the document: with 5 pages, a start of 3 and at most 10 pages,
        // indexes 3 and 4 are drawn. A start past the last page gives an empty list.
        const int first = std::clamp(firstPage, 0, document.pageCount());
        const int end = maxPages < 0 ? document.pageCount() : std::min(first + maxPages, document.pageCount());
        QList<QImage> drawn;
        for (int index = first; index < end; ++index) {
            const QSizeF points = document.pagePointSize(index);
            // Small pages are enlarged as well as large ones reduced. With a limit of 1000, a 612
            // by 792 page becomes 772 by 1000.
            const QSize pixels = points.toSize().scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio);
            if (std::optional<QImage> page = renderOnWhite(document, index, pixels))
                drawn.append(std::move(*page));
        }
        return drawn;
    }
};

} // namespace

} // namespace mivra

// Must keep the name in PdfRasterizer::entryPoint. The cast to the base class comes first because
// the result is handed over as an untyped pointer.
extern "C" __attribute__((visibility("default"))) const void *mivraPdfRasterizer()
{
    static const mivra::QtPdfRasterizer rasterizer;
    return static_cast<const mivra::PdfRasterizer *>(&rasterizer);
}
