#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace mivra::testing {

// Invoice files that open, as the import accepts them (header only: the tests that use them link
// Qt GUI themselves).

// A small white photo in `format` ("PNG", "JPEG").
inline QByteArray invoicePhotoBytes(const char *format = "PNG", QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A Letter PDF of `pages` empty pages, as scanners write them.
inline QByteArray invoicePdfBytes(int pages = 1)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (int page = 1; page < pages; ++page)
        writer.newPage();
    painter.end();
    return pdf;
}

} // namespace mivra::testing
