#include "Files/AttachmentCompressor.h"

#include "Domain/Uuid.h"
#include "Files/ContentType.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTransform>
#include <QUuid>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <limits>
#include <memory>
#include <mutex>

namespace mivra {

namespace {

void prepareMetadataLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Warnings about odd maker notes would only clutter the log.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

struct Metadata {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
};

// The input's metadata; empty when the library cannot read it.
Metadata readMetadata(const QString &path, const QLoggingCategory &log)
{
    Metadata metadata;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (image.get() == nullptr)
            return metadata;
        image->readMetadata();
        metadata.exif = image->exifData();
        metadata.iptc = image->iptcData();
        metadata.xmp = image->xmpData();
    } catch (const std::exception &error) {
        // Unreadable metadata is no reason to keep a large image: go on without it.
        qCDebug(log).noquote() << "Compressing without the image's metadata:" << SafeErrorDescription::describe(error);
    }
    return metadata;
}

int exifOrientation(const Metadata &metadata)
{
    const auto it = metadata.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (it == metadata.exif.end() || it->count() == 0)
        return 1;
    const long value = it->toLong();
    return value >= 1 && value <= 8 ? int(value) : 1;
}

QImage applyOrientation(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

QImage boundToMaximum(const QImage &image)
{
    const int bound = AttachmentCompressor::maximumPixelSize;
    if (image.width() <= bound && image.height() <= bound)
        return image;
    return image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Metadata for the output: no GPS anywhere, orientation up, no embedded thumbnail of the old
// pixels, dimensions of the new pixels; everything else passes through.
void prepareOutputMetadata(Metadata &metadata, const QSize &size)
{
    for (auto it = metadata.exif.begin(); it != metadata.exif.end();) {
        if (it->groupName() == "GPSInfo" || it->key() == "Exif.Image.GPSTag")
            it = metadata.exif.erase(it);
        else
            ++it;
    }
    Exiv2::ExifThumb(metadata.exif).erase();
    metadata.exif["Exif.Image.Orientation"] = uint16_t(1);
    const auto setIfPresent = [&](const char *key, uint32_t value) {
        const auto it = metadata.exif.findKey(Exiv2::ExifKey(key));
        if (it != metadata.exif.end())
            metadata.exif[key] = value;
    };
    setIfPresent("Exif.Photo.PixelXDimension", uint32_t(size.width()));
    setIfPresent("Exif.Photo.PixelYDimension", uint32_t(size.height()));

    const auto iptcOrientation = metadata.iptc.findKey(Exiv2::IptcKey("Iptc.Application2.ImageOrientation"));
    if (iptcOrientation != metadata.iptc.end())
        metadata.iptc.erase(iptcOrientation);

    for (auto it = metadata.xmp.begin(); it != metadata.xmp.end();) {
        if (it->key().rfind("Xmp.exif.GPS", 0) == 0)
            it = metadata.xmp.erase(it);
        else
            ++it;
    }
    const auto xmpOrientation = metadata.xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (xmpOrientation != metadata.xmp.end())
        metadata.xmp["Xmp.tiff.Orientation"] = "1";
}

bool writeMetadata(const QString &path, const Metadata &metadata, const QLoggingCategory &log)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (image.get() == nullptr)
            return false;
        image->setExifData(metadata.exif);
        image->setIptcData(metadata.iptc);
        image->setXmpData(metadata.xmp);
        image->writeMetadata();
        return true;
    } catch (const std::exception &error) {
        qCDebug(log).noquote() << "Could not write the compressed image's metadata:"
                               << SafeErrorDescription::describe(error);
        return false;
    }
}

struct HeifDeleter {
    void operator()(heif_context *c) const { heif_context_free(c); }
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
    void operator()(heif_image *i) const { heif_image_release(i); }
};

// The primary image with its rotation and mirroring applied by the decoder.
std::optional<QImage> decodeHeif(const QString &path, bool &sourceOpened)
{
    std::unique_ptr<heif_context, HeifDeleter> context(heif_context_alloc());
    sourceOpened = false;
    if (!context || heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code
            != heif_error_Ok)
        return std::nullopt;
    sourceOpened = true;
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image_handle, HeifDeleter> handle(rawHandle);
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, HeifDeleter> image(rawImage);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}

qint64 sizeOrMaximum(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : std::numeric_limits<qint64>::max();
}

QString removingExtension(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
}

} // namespace

AttachmentCompressor::AttachmentCompressor(const QLoggingCategory *logger, std::optional<QString> temporaryDirectory)
    : m_logger(logger ? logger : &lcAttachmentCompressor())
    , m_temporaryDirectory(temporaryDirectory ? *temporaryDirectory : defaultTemporaryDirectory())
{
}

QString AttachmentCompressor::defaultTemporaryDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

std::optional<AttachmentCompressor::Result> AttachmentCompressor::compress(const QString &path,
                                                                           const QString &filename) const
{
    try {
        const auto type = ContentType::forFile(path);
        if (!type || !ContentType::isImage(*type) || ContentType::isGIF(*type))
            return std::nullopt;
        const bool png = ContentType::isPNG(*type);
        const QString extension = png ? QStringLiteral("png") : QStringLiteral("jpg");

        prepareMetadataLibrary();
        Metadata metadata = readMetadata(path, *m_logger);

        QImage image;
        const bool heif = ContentType::conforms(*type, QLatin1String(ContentType::heic))
            || ContentType::conforms(*type, QLatin1String(ContentType::heif));
        if (heif) {
            bool opened = false;
            const auto decoded = decodeHeif(path, opened);
            if (!opened) {
                qCDebug((*m_logger)).noquote() << "Skipping compression; unable to read image source at" << path;
                return std::nullopt;
            }
            if (decoded)
                image = boundToMaximum(*decoded);
        } else {
            QImageReader reader(path);
            reader.setAutoTransform(false);
            if (!QFileInfo(path).isFile() || !reader.canRead()) {
                qCDebug((*m_logger)).noquote() << "Skipping compression; unable to read image source at" << path;
                return std::nullopt;
            }
            const QSize stored = reader.size();
            if (stored.isValid() && (stored.width() > maximumPixelSize || stored.height() > maximumPixelSize))
                reader.setScaledSize(stored.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio));
            image = reader.read();
            if (!image.isNull())
                image = boundToMaximum(applyOrientation(image, exifOrientation(metadata)));
        }
        if (image.isNull()) {
            qCDebug((*m_logger)) << "Skipping compression; thumbnail creation failed";
            return std::nullopt;
        }
        if (!png)
            image = image.convertToFormat(QImage::Format_RGB32);

        const QString output = QDir(m_temporaryDirectory)
                                   .filePath(QStringLiteral("mivra-compress-") + Uuid::toUpperText(QUuid::createUuid())
                                             + QLatin1Char('.') + extension);
        QFile file(output);
        // A plain copy of a patient's image: readable by the owner only.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qCDebug((*m_logger)) << "Skipping compression; destination creation failed";
            return std::nullopt;
        }
        QImageWriter writer(&file, png ? "png" : "jpeg");
        if (!png)
            writer.setQuality(jpegQuality);
        prepareOutputMetadata(metadata, image.size());
        const bool written = writer.write(image) && file.flush();
        file.close();
        if (!written || !writeMetadata(output, metadata, *m_logger)) {
            qCDebug((*m_logger)) << "Skipping compression; finalize failed";
            QFile::remove(output);
            return std::nullopt;
        }

        const qint64 inputSize = sizeOrMaximum(path);
        const qint64 outputSize = sizeOrMaximum(output);
        if (outputSize >= inputSize) {
            QFile::remove(output);
            return std::nullopt;
        }
        qCInfo((*m_logger)).noquote() << QStringLiteral("Compressed attachment: %1 → %2 bytes (%3 → %4)")
                                        .arg(inputSize)
                                        .arg(outputSize)
                                        .arg(QFileInfo(path).fileName(), extension);

        QString base = removingExtension(filename);
        if (base.isEmpty())
            base = QStringLiteral("image");
        return Result{output, base + QLatin1Char('.') + extension,
                      QString::fromLatin1(png ? ContentType::png : ContentType::jpeg)};
    } catch (const std::exception &error) {
        qCDebug((*m_logger)).noquote() << "Skipping compression:" << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

} // namespace mivra
