/*
 * Makes one bounded picture out of a stored file, choosing the way by the file's name and then by
 * its bytes. thumbnail() sends HEIF names through a decrypted copy on disk to fromHeifFile(), and
 * the rest as bytes in memory to fromBytes(), which tells a PDF from a picture. Each way ends in
 * boundTo(), so the size limit holds whatever the decoder returned. A standard exception from the
 * store or a decoder becomes an empty result in thumbnail().
 */
#include "Attachments/ThumbnailDecoder.h"

#include "ClaimForms/PdfRasterizer.h"
#include "Files/ContentType.h"
#include "Files/FileStorageManager.h"
#include "Files/HeifImage.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Native/NativeModule.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace mivra::ThumbnailDecoder {

namespace {

// Only shrinks: a picture already within the limit comes back as it is. With a limit of 224, 4000
// x 3000 becomes 224 x 168.
QImage boundTo(const QImage &image, int maxPixel)
{
    if (image.width() <= maxPixel && image.height() <= maxPixel)
        return image;
    return image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> pdfFirstPage(const QByteArray &pdf, int maxPixel)
{
    // The PDF renderer is a module of its own, opened by the first PDF thumbnail.
    static const auto opened = NativeModule::open<PdfRasterizer>(QString::fromLatin1(PdfRasterizer::fileName),
                                                                 PdfRasterizer::entryPoint);
    // The static above is set once per process, even with several threads arriving together. A
    // failed opening is therefore kept too, and later PDFs end here without another try.
    if (!opened.interface) {
        qCWarning(lcFileStorage).noquote() << "Could not draw a PDF thumbnail:" << opened.error;
        return std::nullopt;
    }
    // A letter page's longer side (792 pt) at this scale is a little more than the thumbnail.
    const double scale = 1.15 * maxPixel / 792.0;
    // For 224 pixels the scale is about 0.325, so 792 pt come out near 258 pixels and boundTo()
    // brings them down to 224. Longer pages are drawn larger and cut to the same limit.
    const std::optional<QImage> page = opened.interface->firstPage(pdf, scale);
    if (!page || page->isNull())
        return std::nullopt;
    return boundTo(*page, maxPixel);
}

bool isHeif(const QString &relativePath)
{
    // Goes by the extension alone. A name whose extension has no known type counts as not HEIF and
    // is left to fromBytes().
    const std::optional<QString> type = ContentType::forExtension(QFileInfo(relativePath).suffix());
    return type
        && (ContentType::conforms(*type, QLatin1String(ContentType::heic))
            || ContentType::conforms(*type, QLatin1String(ContentType::heif)));
}

} // namespace

std::optional<QImage> fromBytes(const QByteArray &plain, int maxPixel)
{
    // The leading bytes decide, not the name, so a PDF stored under another extension still gets
    // its first page drawn.
    if (plain.startsWith("%PDF"))
        return pdfFirstPage(plain, maxPixel);
    // QBuffer takes a pointer to a non-const array, which must outlive it. The copy shares its
    // data with `plain`.
    QByteArray bytes = plain;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Decoded at the thumbnail's size (JPEG decodes at a fraction of its size), never in full.
    const QSize size = reader.size();
    // The size is the one before the orientation is applied, and so is the scaled size. The limit
    // is the same on both sides, so a quarter turn does no harm: 224 x 168 becomes 168 x 224. A
    // format that does not tell its size beforehand is read unscaled and reduced by boundTo().
    if (size.isValid() && (size.width() > maxPixel || size.height() > maxPixel))
        reader.setScaledSize(size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return boundTo(image, maxPixel);
}

std::optional<QImage> fromHeifFile(const QString &path, int maxPixel)
{
    bool opened = false;
    const std::optional<QImage> image = HeifImage::decodeFile(path, opened);
    if (!image || image->isNull())
        return std::nullopt;
    return boundTo(*image, maxPixel);
}

std::optional<QImage> thumbnail(const FileStorageManager &files, Folder folder, const QString &relativePath,
                                int maxPixel)
{
    try {
        if (isHeif(relativePath)) {
            // libheif reads files: a private plain copy, removed when this returns.
            const FileStorageManager::DecryptedFile copy = folder == Folder::attachments
                ? files.decryptedAttachmentCopy(relativePath)
                : files.decryptedInsuranceInvoiceCopy(relativePath);
            return fromHeifFile(copy.url(), maxPixel);
        }
        const QByteArray plain = folder == Folder::attachments ? files.decryptedAttachmentData(relativePath)
                                                               : files.decryptedInsuranceInvoiceData(relativePath);
        return fromBytes(plain, maxPixel);
    } catch (const std::exception &error) {
        qCDebug(lcFileStorage).noquote() << "No thumbnail:" << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

} // namespace mivra::ThumbnailDecoder
