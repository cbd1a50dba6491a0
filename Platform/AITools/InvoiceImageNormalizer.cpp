/*
 * Turns an invoice file into what the AI tool will read, with normalize() as the entry point. It
 * decides from the detected type, and in some cases the file name, whether the source is an image.
 * Other files are copied. Images run through readUpright(), correctPerspective(), opaque() and
 * writeJPEG() in that order, and an unconfident outline simply skips the straightening. The one
 * piece of shared state is the geometry module, opened on first use and then kept.
 */
#include "AITools/InvoiceImageNormalizer.h"

#include "Files/ContentType.h"
#include "Infrastructure/FileError.h"
#include "Native/NativeLibrary.h"
#include "Native/NativeModule.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLineF>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>

namespace mivra::InvoiceImageNormalizer {

namespace {

const DocumentGeometry &geometry()
{
    // The static runs the open once, even when several threads arrive together. Its outcome is
    // kept either way, so after a failed open each later call throws the same error without trying
    // again.
    static const auto opened =
        NativeModule::open<DocumentGeometry>(QString::fromLatin1(DocumentGeometry::fileName), DocumentGeometry::entryPoint);
    if (!opened.interface)
        throw LibraryUnavailable(QString::fromLatin1(DocumentGeometry::fileName), opened.error);
    return *opened.interface;
}

QImage readUpright(const QString &source)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    // Scaling during the decode avoids holding a full-size photo in memory: 4000 x 3000 is read as
    // 2048 x 1536. The limit is a square, so it does not matter that this size is measured before
    // the EXIF rotation.
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maximumPixelSize)
        reader.setScaledSize(size.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw Error(Error::Case::unreadableImage);
    // Catches images whose size was not known before decoding.
    if (std::max(image.width(), image.height()) > maximumPixelSize)
        image = image.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Drawn over white: a transparent background becomes paper, not black.
QImage opaque(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        throw Error(Error::Case::couldNotCreateOpaqueImage);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint(0, 0), image);
    return flat;
}

void writeJPEG(const QImage &image, const QString &target)
{
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(Error::Case::couldNotCreateEncoder);
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    // The flush pushes QFile's buffered bytes out while a failure can still be reported. The file
    // is closed before it is removed because some platforms refuse to delete an open file.
    if (!writer.write(image) || !file.flush()) {
        file.close();
        QFile::remove(target);
        throw Error(Error::Case::couldNotEncodeJPEG);
    }
}

} // namespace

Error::Error(Case errorCase)
    : std::runtime_error("InvoiceImageNormalizer.Error")
    , m_case(errorCase)
{
}

std::optional<QString> contentType(const QString &path)
{
    return ContentType::forFileContent(path);
}

std::optional<DocumentOutline> detectDocument(const QImage &image)
{
    return geometry().detectDocument(image);
}

std::optional<QImage> correctPerspective(const QImage &image)
{
    const std::optional<DocumentOutline> outline = detectDocument(image);
    // A confidence of exactly 0.5 is still rejected.
    if (!outline || outline->confidence <= documentConfidenceThreshold)
        return std::nullopt;
    const QPolygonF &c = outline->corners;
    // Perspective shortens the far edge, so the longer of two opposite sides sets the size: edges
    // of 900 and 1000 pixels give a width of 1000. This relies on the corners running around the
    // outline in order.
    const double width = std::max(QLineF(c[0], c[1]).length(), QLineF(c[3], c[2]).length());
    const double height = std::max(QLineF(c[0], c[3]).length(), QLineF(c[1], c[2]).length());
    if (width < 1 || height < 1)
        return std::nullopt;
    return geometry().warp(image, c, QSizeF(width, height));
}

QString normalize(const QString &source, const QString &destinationBase)
{
    const std::optional<QString> type = contentType(source);
    const QString suffix = QFileInfo(source).suffix();
    const std::optional<QString> named = ContentType::forExtension(suffix);
    // The bytes decide: a PDF is copied whatever its name says. Bytes of no known document under
    // an image's name are read as an image, which refuses them.
    const bool image = type && (ContentType::isImage(*type)
                                || (!ContentType::isPDF(*type) && named && ContentType::isImage(*named)));
    if (!image) {
        // The copy is named for what it holds: a PDF named ".jpg" reaches the tool as a ".pdf".
        const QString extension = !type || named == type ? suffix : ContentType::preferredExtension(*type);
        const QString target = extension.isEmpty() ? destinationBase : destinationBase + QLatin1Char('.') + extension;
        // QFile::copy does not overwrite, so an existing target ends in this error, whereas the
        // JPEG path truncates one.
        if (!QFile::copy(source, target))
            throw FileError(FileError::Code::fileWriteUnknown);
        return target;
    }
    const QImage upright = readUpright(source);
    const QImage flat = opaque(correctPerspective(upright).value_or(upright));
    const QString target = destinationBase + QStringLiteral(".jpg");
    writeJPEG(flat, target);
    return target;
}

} // namespace mivra::InvoiceImageNormalizer
