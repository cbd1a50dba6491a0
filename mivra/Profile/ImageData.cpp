/*
 * Turns picture bytes into upright PNG data and into URLs that can show it. A chosen file is read
 * under a size limit, and its bytes can then go through decoding and re-encoding, either at full
 * size or scaled down as a stamp. Both of those paths share the same two helpers, so they accept
 * the same formats and treat orientation alike. Failures come back as an empty optional; only the
 * file reader also gives a reason.
 */
#include "Profile/ImageData.h"

#include "Files/HeifImage.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

namespace mivra::ImageData {

namespace {

std::optional<QImage> decodeUpright(const QByteArray &bytes)
{
    // HEIF bytes go to their own decoder and never fall through to QImageReader, even when
    // decoding fails.
    if (HeifImage::looksLikeHeif(bytes)) {
        try {
            return HeifImage::decode(bytes);
        } catch (const std::exception &error) { // libheif missing: the picture cannot be shown
            qCWarning(lcAppError).noquote() << "HEIF picture not decoded:" << SafeErrorDescription::describe(error);
            return std::nullopt;
        }
    }
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader opens the still closed buffer itself, read-only.
    QImageReader reader(&buffer);
    // Has to be set before read(), which applies the EXIF orientation while it loads.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QByteArray> encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace

QUrl dataUrl(const QByteArray &imageBytes)
{
    if (imageBytes.isEmpty())
        return {};
    // The type is fixed to PNG whatever the bytes hold; nothing is converted here.
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(imageBytes.toBase64()));
}

std::optional<QByteArray> uprightPng(const QByteArray &imageBytes)
{
    const std::optional<QImage> image = decodeUpright(imageBytes);
    return image ? encodePng(*image) : std::nullopt;
}

std::optional<QByteArray> stampFromUpload(const QByteArray &fileBytes)
{
    // Checked before decoding, so an oversized upload costs no decoding work. Exactly
    // maxUploadBytes still passes.
    if (fileBytes.size() > maxUploadBytes)
        return std::nullopt;
    std::optional<QImage> image = decodeUpright(fileBytes);
    if (!image)
        return std::nullopt;
    // Only shrinks: 3200 x 1200 becomes 1600 x 600, while 800 x 300 keeps its size.
    if (std::max(image->width(), image->height()) > maxStampSide)
        *image = image->scaled(maxStampSide, maxStampSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return encodePng(*image);
}

std::optional<QByteArray> readImageFile(const QUrl &fileUrl, QString *error)
{
    QFile file(fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString());
    // Each refusal goes through here, so `error` is written only on failure and may be null.
    const auto refuse = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly)) {
        //: A picture file the doctor chose cannot be opened
        return refuse(QCoreApplication::translate("ImageData", "Mivra could not open this file."));
    }
    // Tested before readAll(), so a file over the limit is not loaded into memory.
    if (file.size() > maxUploadBytes) {
        //: A picture file the doctor chose is over the size limit
        return refuse(QCoreApplication::translate("ImageData", "This picture is larger than 20 MB. Choose a smaller one."));
    }
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        //: A picture file the doctor chose is empty
        return refuse(QCoreApplication::translate("ImageData", "This file is empty."));
    }
    return bytes;
}

} // namespace mivra::ImageData
