// The document geometry module: OpenCV behind DocumentGeometry, built as a module of its own so
// that OpenCV loads only when an invoice photo is prepared.
#include "AITools/DocumentGeometry.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace mivra {

namespace {

// An outline must cover this share of the picture to count as the document, not a stamp on it.
constexpr double minimumDocumentShare = 0.2;
// An outline this large is the page itself, whatever surrounds it.
constexpr double mostOfThePicture = 0.75;
// Any smaller outline must stand out as paper on a darker background (a desk, a table): its edge
// inside this much brighter, in grey levels, than just outside. A table or a box printed on a
// flat scan has the same paper on both sides and is never taken for the page.
constexpr double minimumPageContrast = 40;

// Whether the quadrilateral is paper lying on something darker: the mean grey of a thin band
// just inside its edges against one just outside (within the picture).
bool standsOutAsPaper(const cv::Mat &gray, const std::vector<cv::Point> &quad)
{
    cv::Mat inside = cv::Mat::zeros(gray.size(), CV_8U);
    cv::fillConvexPoly(inside, quad, cv::Scalar(255));
    const int band = std::max(3, std::min(gray.cols, gray.rows) / 50);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * band + 1, 2 * band + 1));
    cv::Mat grown;
    cv::Mat shrunk;
    cv::dilate(inside, grown, kernel);
    cv::erode(inside, shrunk, kernel);
    const cv::Mat outerBand = grown & ~inside;
    const cv::Mat innerBand = inside & ~shrunk;
    // An outline along the picture's edges has nothing outside to compare with.
    if (cv::countNonZero(outerBand) < band * 4 || cv::countNonZero(innerBand) < band * 4)
        return false;
    return cv::mean(gray, innerBand)[0] - cv::mean(gray, outerBand)[0] >= minimumPageContrast;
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

class OpenCVDocumentGeometry : public DocumentGeometry
{
public:
    std::optional<DocumentOutline> detectDocument(const QImage &image) const override
    {
        if (image.isNull())
            return std::nullopt;
        cv::Mat gray;
        cv::cvtColor(toMat(image), gray, cv::COLOR_RGB2GRAY);
        cv::Mat blurred;
        cv::GaussianBlur(gray, blurred, cv::Size(5, 5), 0);
        cv::Mat edges;
        cv::Canny(blurred, edges, 50, 150);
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
            // A box on a flat scan (a table, a frame) is no page: the whole picture stays.
            if (quadArea < mostOfThePicture * imageArea && !standsOutAsPaper(gray, quad))
                continue;
            // How closely the outline follows its four corners: 1 for straight edges.
            const double outlineArea = cv::contourArea(contours[i]);
            const double confidence = std::min(outlineArea, quadArea) / std::max(outlineArea, quadArea);
            return DocumentOutline{orderedCorners(quad), confidence};
        }
        return std::nullopt;
    }

    QImage warp(const QImage &image, const QPolygonF &c, const QSizeF &size) const override
    {
        const float width = float(size.width());
        const float height = float(size.height());
        const std::vector<cv::Point2f> from{{float(c[0].x()), float(c[0].y())}, {float(c[1].x()), float(c[1].y())},
                                            {float(c[2].x()), float(c[2].y())}, {float(c[3].x()), float(c[3].y())}};
        const std::vector<cv::Point2f> to{{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}};
        cv::Mat warped;
        cv::warpPerspective(toMat(image), warped, cv::getPerspectiveTransform(from, to),
                            cv::Size(int(size.width()), int(size.height())), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return toImage(warped);
    }
};

} // namespace

} // namespace mivra

extern "C" __attribute__((visibility("default"))) const void *mivraDocumentGeometry()
{
    static const mivra::OpenCVDocumentGeometry geometry;
    return static_cast<const mivra::DocumentGeometry *>(&geometry);
}
