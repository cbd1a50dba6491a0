#include "Profile/ImageData.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace mivra::ImageData {

namespace {

std::optional<QImage> decodeUpright(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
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
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(imageBytes.toBase64()));
}

std::optional<QByteArray> uprightPng(const QByteArray &imageBytes)
{
    const std::optional<QImage> image = decodeUpright(imageBytes);
    return image ? encodePng(*image) : std::nullopt;
}

std::optional<QByteArray> stampFromUpload(const QByteArray &fileBytes)
{
    if (fileBytes.size() > maxUploadBytes)
        return std::nullopt;
    std::optional<QImage> image = decodeUpright(fileBytes);
    if (!image)
        return std::nullopt;
    if (std::max(image->width(), image->height()) > maxStampSide)
        *image = image->scaled(maxStampSide, maxStampSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return encodePng(*image);
}

std::optional<QByteArray> readImageFile(const QUrl &fileUrl)
{
    QFile file(fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString());
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxUploadBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace mivra::ImageData
