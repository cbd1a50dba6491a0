/*
 * Turns a picture into a smaller JPEG or PNG in a temporary folder and reports it only when it
 * saves bytes. compress() runs the whole path: judge the type, read the metadata, decode, turn
 * upright, bound the size, write, add the metadata back, compare sizes. The helpers above it each
 * do one of these steps and share no state beyond the metadata module, which is opened once. Each
 * early exit returns nothing, and where the output file was already written it is removed first.
 */
#include "Files/AttachmentCompressor.h"

#include "Domain/Uuid.h"
#include "Files/ContentType.h"
#include "Files/HeifDecoder.h"
#include "Files/ImageMetadata.h"
#include "Native/NativeLibrary.h"
#include "Native/NativeModule.h"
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


#include <limits>
#include <memory>

namespace mivra {

namespace {

// The image metadata module, opened the first time a picture is compressed.
const ImageMetadataModule &metadataModule()
{
    // The function-local static is filled once, under the language's own lock, so threads may call
    // this together. A result without an interface stays in it too: later calls throw the same
    // error instead of trying to open the module again.
    static const auto opened = NativeModule::open<ImageMetadataModule>(QString::fromLatin1(ImageMetadataModule::fileName),
                                                                       ImageMetadataModule::entryPoint);
    if (!opened.interface)
        throw LibraryUnavailable(QString::fromLatin1(ImageMetadataModule::fileName), opened.error);
    return *opened.interface;
}

// The input's metadata; empty when it cannot be read.
std::unique_ptr<ImageMetadata> readMetadata(const QString &path, const QLoggingCategory &log)
{
    QString reason;
    // compress() uses the returned object without a null check, so it relies on read() handing one
    // back even when it also fills in a reason.
    std::unique_ptr<ImageMetadata> metadata = metadataModule().read(path, &reason);
    // Unreadable metadata is no reason to keep a large image: go on without it.
    if (!reason.isEmpty())
        qCDebug(log).noquote() << "Compressing without the image's metadata:" << reason;
    return metadata;
}

// Turns the pixels upright for an EXIF orientation value. Rotations are clockwise; the mirrored
// cases 5 and 7 are a quarter turn followed by a flip, so the order within them matters. Cases 5
// to 8 swap width and height. Value 1 and any value outside 2 to 8 leave the image as it is.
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

// Shrinks to fit a square of maximumPixelSize and keeps the proportions: 4000 × 3000 becomes 2048
// × 1536. An image already within the bound is returned unchanged, so a small picture is not
// enlarged.
QImage boundToMaximum(const QImage &image)
{
    const int bound = AttachmentCompressor::maximumPixelSize;
    if (image.width() <= bound && image.height() <= bound)
        return image;
    return image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A failure here counts as a failed compression: compress() then drops the output rather than
// offer a picture that lost its metadata.
bool writeMetadata(const QString &path, const ImageMetadata &metadata, const QLoggingCategory &log)
{
    QString reason;
    if (metadata.writeTo(path, &reason))
        return true;
    qCDebug(log).noquote() << "Could not write the compressed image's metadata:" << reason;
    return false;
}

// A file that is not there counts as the largest possible size. A missing output therefore loses
// the comparison in compress() and is not offered.
qint64 sizeOrMaximum(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : std::numeric_limits<qint64>::max();
}

// Cuts only the last extension and its dot: "scan.old.png" becomes "scan.old". A name such as
// ".jpg" is all extension and becomes empty, which compress() replaces by "image".
QString removingExtension(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
}

} // namespace

// The logger is kept as a bare pointer, so a category passed in must outlive this object and its
// copies.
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
        // GIF is left out because a single image is read below, which would lose an animation.
        if (!type || !ContentType::isImage(*type) || ContentType::isGIF(*type))
            return std::nullopt;
        const bool png = ContentType::isPNG(*type);
        const QString extension = png ? QStringLiteral("png") : QStringLiteral("jpg");

        const std::unique_ptr<ImageMetadata> metadata = readMetadata(path, *m_logger);

        QImage image;
        const bool heif = ContentType::conforms(*type, QLatin1String(ContentType::heic))
            || ContentType::conforms(*type, QLatin1String(ContentType::heif));
        if (heif) {
            bool opened = false;
            // `opened` tells a source that could not be opened from one that opened but gave no
            // picture. The second case leaves `image` null and ends at the shared null check
            // below.
            const auto decoded = HeifDecoder::decode(path, opened);
            if (!opened) {
                qCDebug((*m_logger)).noquote() << "Skipping compression; unable to read image source at" << path;
                return std::nullopt;
            }
            if (decoded)
                image = boundToMaximum(*decoded);
        } else {
            QImageReader reader(path);
            // The orientation is applied by hand below; a reader that also applied it would turn
            // the picture twice.
            reader.setAutoTransform(false);
            if (!QFileInfo(path).isFile() || !reader.canRead()) {
                qCDebug((*m_logger)).noquote() << "Skipping compression; unable to read image source at" << path;
                return std::nullopt;
            }
            const QSize stored = reader.size();
            // Asking for the smaller size before reading spares the memory of a full-size decode
            // where the format supports it. The bound is a square, so it holds whether or not the
            // orientation later swaps the sides. When the size is not known in advance,
            // boundToMaximum() does all the shrinking.
            if (stored.isValid() && (stored.width() > maximumPixelSize || stored.height() > maximumPixelSize))
                reader.setScaledSize(stored.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio));
            image = reader.read();
            if (!image.isNull())
                image = boundToMaximum(applyOrientation(image, metadata->exifOrientation()));
        }
        if (image.isNull()) {
            qCDebug((*m_logger)) << "Skipping compression; thumbnail creation failed";
            return std::nullopt;
        }
        // JPEG has no alpha channel, so the pixels go to an opaque format first. PNG skips this
        // and keeps its transparency.
        if (!png)
            image = image.convertToFormat(QImage::Format_RGB32);

        const QString output = QDir(m_temporaryDirectory)
                                   .filePath(QStringLiteral("mivra-compress-") + Uuid::toUpperText(QUuid::createUuid())
                                             + QLatin1Char('.') + extension);
        // NewOnly makes the open fail if the name already exists, so another file is not
        // overwritten.
        QFile file(output);
        // A plain copy of a patient's image: readable by the owner only.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qCDebug((*m_logger)) << "Skipping compression; destination creation failed";
            return std::nullopt;
        }
        QImageWriter writer(&file, png ? "png" : "jpeg");
        if (!png)
            writer.setQuality(jpegQuality);
        // The metadata gets the final dimensions, after turning and shrinking, and must be
        // prepared before writeMetadata() stores it.
        metadata->prepareForOutput(image.width(), image.height());
        // QFile buffers its writes, so a full disk may show only at the flush. The file is closed
        // afterwards because the metadata is written through the path, not through this handle.
        const bool written = writer.write(image) && file.flush();
        file.close();
        if (!written || !writeMetadata(output, *metadata, *m_logger)) {
            qCDebug((*m_logger)) << "Skipping compression; finalize failed";
            QFile::remove(output);
            return std::nullopt;
        }

        // Measured after the metadata went in, so its bytes count as well. An output of equal size
        // is dropped too, as it would cost quality for no gain.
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

        // The extension follows the output format, not the given name: "IMG_1.heic" is recorded as
        // "IMG_1.jpg".
        QString base = removingExtension(filename);
        if (base.isEmpty())
            base = QStringLiteral("image");
        return Result{output, base + QLatin1Char('.') + extension,
                      QString::fromLatin1(png ? ContentType::png : ContentType::jpeg)};
    } catch (const LibraryUnavailable &error) { // an incomplete installation: say what is missing
        qCWarning((*m_logger)).noquote() << "Skipping compression:" << error.what();
        return std::nullopt;
    } catch (const std::exception &error) {
        qCDebug((*m_logger)).noquote() << "Skipping compression:" << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

} // namespace mivra
