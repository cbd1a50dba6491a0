#include "InvoiceReading/InvoiceFileCheck.h"

#include "ClaimForms/InsurerFormRenderer.h"
#include "Files/HeifImage.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace mivra {

namespace {

// Small enough that a camera JPEG decodes in a fraction of its full time.
constexpr int checkedPixelSize = 256;

bool pictureDecodes(QByteArray bytes)
{
    if (HeifImage::looksLikeHeif(bytes)) {
        try {
            return HeifImage::decode(bytes).has_value();
        } catch (const std::exception &error) {
            // Without libheif nobody here can tell: the reading account may still read it.
            qCWarning(lcAppError).noquote() << "Could not check a HEIC invoice:" << SafeErrorDescription::describe(error);
            return true;
        }
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > checkedPixelSize)
        reader.setScaledSize(size.scaled(checkedPixelSize, checkedPixelSize, Qt::KeepAspectRatio));
    return !reader.read().isNull();
}

bool pdfOpens(const QByteArray &bytes)
{
    return InsurerFormRenderer::pdfPageCount(bytes) > 0;
}

} // namespace

namespace InvoiceFileCheck {

std::optional<QString> refusal(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        //: Import error: the picked or dropped file is missing or cannot be read
        return QCoreApplication::translate("Mivra", "“%1” could not be read.").arg(name);
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        //: Import error: the picked or dropped invoice file has no content (0 bytes)
        return QCoreApplication::translate("Mivra", "“%1” is empty.").arg(name);
    const bool readable = bytes.startsWith("%PDF") ? pdfOpens(bytes) : pictureDecodes(bytes);
    if (!readable)
        //: Import error: the invoice file is damaged or is no picture or PDF
        return QCoreApplication::translate("Mivra", "“%1” could not be opened as a picture or a PDF.").arg(name);
    return std::nullopt;
}

} // namespace InvoiceFileCheck

} // namespace mivra
