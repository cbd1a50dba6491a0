#include "AITools/InvoiceImageNormalizer.h"

#include "Files/ContentType.h"
#include "Infrastructure/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLineF>
#include <QMimeDatabase>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace mivra::InvoiceImageNormalizer {

namespace {

// An outline must cover this share of the picture to count as the document, not a stamp or a
// table on it.
constexpr double minimumDocumentShare = 0.2;

std::optional<QString> typeFromContent(const QString &path)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (!mime.isValid())
        return std::nullopt;
    return ContentType::forMimeType(mime.name());
}

// The image as 8-bit RGB pixels that OpenCV can work on (a copy).
cv::Mat toMat(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
                   static_cast<size_t>(rgb.bytesPerLine()))
        .clone();
}

QImage toImage(const cv::Mat &mat)
{
    return QImage(mat.data, mat.cols, mat.rows, static_cast<qsizetype>(mat.step), QImage::Format_RGB888).copy();
}

// Top left, top right, bottom right, bottom left.
QPolygonF orderedCorners(const std::vector<cv::Point> &quad)
{
    const auto bySum = [](const cv::Point &a, const cv::Point &b) { return a.x + a.y < b.x + b.y; };
    const auto byDifference = [](const cv::Point &a, const cv::Point &b) { return a.y - a.x < b.y - b.x; };
    const cv::Point topLeft = *std::min_element(quad.begin(), quad.end(), bySum);
    const cv::Point bottomRight = *std::max_element(quad.begin(), quad.end(), bySum);
    const cv::Point topRight = *std::min_element(quad.begin(), quad.end(), byDifference);
    const cv::Point bottomLeft = *std::max_element(quad.begin(), quad.end(), byDifference);
    return QPolygonF({QPointF(topLeft.x, topLeft.y), QPointF(topRight.x, topRight.y),
                      QPointF(bottomRight.x, bottomRight.y), QPointF(bottomLeft.x, bottomLeft.y)});
}

QImage readUpright(const QString &source)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maximumPixelSize)
        reader.setScaledSize(size.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw Error(Error::Case::unreadableImage);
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
    if (const std::optional<QString> fromContent = typeFromContent(path); fromContent && ContentType::isImage(*fromContent))
        return fromContent;
    if (const std::optional<QString> fromExtension = ContentType::forExtension(QFileInfo(path).suffix()))
        return fromExtension;
    return typeFromContent(path);
}

std::optional<DocumentOutline> detectDocument(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    cv::Mat gray;
    cv::cvtColor(toMat(image), gray, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(gray, gray, cv::Size(5, 5), 0);
    cv::Mat edges;
    cv::Canny(gray, edges, 50, 150);
    cv::dilate(edges, edges, cv::Mat(), cv::Point(-1, -1), 2);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(edges, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::sort(contours.begin(), contours.end(),
              [](const auto &a, const auto &b) { return cv::contourArea(a) > cv::contourArea(b); });
    const double imageArea = double(image.width()) * image.height();
    for (std::size_t i = 0; i < std::min<std::size_t>(contours.size(), 5); ++i) {
        std::vector<cv::Point> quad;
        cv::approxPolyDP(contours[i], quad, 0.02 * cv::arcLength(contours[i], true), true);
        if (quad.size() != 4 || !cv::isContourConvex(quad))
            continue;
        const double quadArea = cv::contourArea(quad);
        if (quadArea < minimumDocumentShare * imageArea)
            continue;
        // How closely the outline follows its four corners: 1 for straight edges.
        const double outlineArea = cv::contourArea(contours[i]);
        const double confidence = std::min(outlineArea, quadArea) / std::max(outlineArea, quadArea);
        return DocumentOutline{orderedCorners(quad), confidence};
    }
    return std::nullopt;
}

std::optional<QImage> correctPerspective(const QImage &image)
{
    const std::optional<DocumentOutline> outline = detectDocument(image);
    if (!outline || outline->confidence <= documentConfidenceThreshold)
        return std::nullopt;
    const QPolygonF &c = outline->corners;
    const double width = std::max(QLineF(c[0], c[1]).length(), QLineF(c[3], c[2]).length());
    const double height = std::max(QLineF(c[0], c[3]).length(), QLineF(c[1], c[2]).length());
    if (width < 1 || height < 1)
        return std::nullopt;
    const std::vector<cv::Point2f> from{{float(c[0].x()), float(c[0].y())}, {float(c[1].x()), float(c[1].y())},
                                        {float(c[2].x()), float(c[2].y())}, {float(c[3].x()), float(c[3].y())}};
    const std::vector<cv::Point2f> to{{0, 0}, {float(width - 1), 0}, {float(width - 1), float(height - 1)},
                                      {0, float(height - 1)}};
    cv::Mat warped;
    cv::warpPerspective(toMat(image), warped, cv::getPerspectiveTransform(from, to),
                        cv::Size(int(width), int(height)), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return toImage(warped);
}

QString normalize(const QString &source, const QString &destinationBase)
{
    const std::optional<QString> type = contentType(source);
    if (!type || !ContentType::isImage(*type)) {
        const QString suffix = QFileInfo(source).suffix();
        const QString target = suffix.isEmpty() ? destinationBase : destinationBase + QLatin1Char('.') + suffix;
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
