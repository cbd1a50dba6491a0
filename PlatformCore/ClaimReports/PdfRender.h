#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace mivra {

// A printable page layout that draws itself in points, from the top-left corner of a page of the
// given size; anything below the bottom edge is cut off.
class PdfPage
{
public:
    virtual ~PdfPage() = default;
    virtual void paint(QPainter &painter, const QSizeF &pageSize) const = 0;
};

// The bytes of a rendered page on their way to a file the doctor chose.
struct ProcedurePdfFile {
    QByteArray data;

    // The file's bytes; empty when it cannot be read.
    static ProcedurePdfFile read(const QString &path);
    // Replaces the file at once (never a half-written file); false when it could not be written.
    bool write(const QString &path) const;
};

// Turns a page into a one-page PDF: media box 0, 0 to the size in points, no document metadata.
namespace PdfRender {

// Nothing when no PDF could be written.
std::optional<QByteArray> render(const PdfPage &page, const QSizeF &size);

// US Letter portrait, in points.
inline constexpr QSizeF letterSize{612, 792};

} // namespace PdfRender
} // namespace mivra
