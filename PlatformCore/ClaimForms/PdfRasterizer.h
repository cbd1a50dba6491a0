#pragma once

#include <QByteArray>
#include <QImage>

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

protected:
    ~PdfRasterizer() = default;
};

} // namespace mivra
