/*
 * Renders a page layout to PDF bytes in memory, and reads or writes such bytes as a file. The two
 * halves meet only in the byte array, so a failed rendering never touches a file on disk.
 */
#include "ClaimReports/PdfRender.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace mivra {

ProcedurePdfFile ProcedurePdfFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll()};
}

bool ProcedurePdfFile::write(const QString &path) const
{
    QSaveFile file(path);
    // A failed open or a short write skips commit, and the unfinished temporary file is then
    // discarded.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

namespace PdfRender {

std::optional<QByteArray> render(const PdfPage &page, const QSizeF &size)
{
    // Declared outside the inner block so that painter, writer and buffer are gone before the
    // bytes are checked and returned.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return std::nullopt;
        QPdfWriter writer(&buffer);
        // At 72 dots per inch a device unit is a point.
        writer.setResolution(72);
        // ExactMatch keeps a size close to a standard format from being replaced by it.
        writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        writer.setCreator(QString());
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.setRenderHint(QPainter::LosslessImageRendering);
        page.paint(painter, size);
        painter.end();
    }
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace PdfRender
} // namespace mivra
