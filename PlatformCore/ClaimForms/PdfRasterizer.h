#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace mivra {

// Drawing a PDF page into pixels, done with Qt's PDF renderer (PDFium) in a module of its own
// (NativeModule) that is opened the first time a form preview is drawn: the renderer stays out
// of every start. Nothing here throws.
class PdfRasterizer
{
public:
    static constexpr char fileName[] = "libmivra_pdfraster.so";
    static constexpr char entryPoint[] = "mivraPdfRasterizer";

    // The first page at `scale` pixels per point on white; nothing when the data is no PDF or the
    // size is empty.
    virtual std::optional<QImage> firstPage(const QByteArray &pdf, double scale) const = 0;
    // `maxPages` pages from `firstPage` on (every page from there when negative) on white, the
    // longer side of each at most `maxPixelSize`; pages that cannot be drawn are left out; empty
    // when the data is no PDF. `pageCount`, when given, receives the document's number of pages
    // (0 when the data is no PDF).
    virtual QList<QImage> pages(const QByteArray &pdf, int maxPixelSize, int firstPage, int maxPages,
                                int *pageCount) const = 0;

protected:
    ~PdfRasterizer() = default;
};

} // namespace mivra
