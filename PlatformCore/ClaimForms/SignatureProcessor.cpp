/*
 * Finds handwriting in a picture and turns it into dark ink on a transparent ground. Both uses
 * rest on InkField, which rates each pixel by how much darker it is than the mean of its
 * surroundings, so uneven lighting matters less than with one fixed threshold. detectInkBounds()
 * groups the inked pixels of a reduced copy and returns their box as fractions of the picture.
 * clean() takes such a box, cuts it from the full-size picture and passes it through extractInk()
 * and pngData(). The box fits because both decode the data in the same way.
 */
#include "ClaimForms/SignatureProcessor.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mivra::SignatureProcessor {

namespace {

// Longest side in pixels: detection needs only a rough position and works on a smaller copy, while
// the cleaned signature keeps more detail.
constexpr int detectionLimit = 700;
constexpr int cleanLimit = 1400;
constexpr double inkThreshold = 0.25;

std::optional<QImage> decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false); // the stored pixel orientation, as the crop screen shows it
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The picture composited onto white paper, so transparent parts read as paper and not as ink.
QImage onPaper(const QImage &image)
{
    QImage paper(image.size(), QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return paper;
}

// Ink strength of every pixel from its luminance and the mean luminance of its window.
class InkField
{
public:
    explicit InkField(const QImage &image) : m_width(image.width()), m_height(image.height())
    {
        const QImage paper = onPaper(image);
        m_luminance.resize(size_t(m_width) * size_t(m_height));
        // One extra row and column of zeros at the top and left, so that a window touching those
        // edges needs no special case.
        m_sums.assign(size_t(m_width + 1) * size_t(m_height + 1), 0.0);
        for (int y = 0; y < m_height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(paper.constScanLine(y));
            double rowSum = 0;
            for (int x = 0; x < m_width; ++x) {
                const double l = (0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x])) / 255.0;
                m_luminance[index(x, y)] = l;
                rowSum += l;
                // Each entry is the sum of all luminances above and to the left: the entry one row
                // up plus this row so far. The row above must therefore be complete first.
                sum(x + 1, y + 1) = sum(x + 1, y) + rowSum;
            }
        }
        m_radius = windowRadius(m_width, m_height);
    }

    // Takes the window's sum from four table entries, so the cost does not depend on the radius. A
    // pixel of 0.3 where the mean is 0.9 gives (0.9 - 0.3 - 0.05) / 0.18, about 3.06; plain paper
    // equal to its mean gives about -0.28. The result is not limited to 0 to 1, which extractInk()
    // does itself.
    double strength(int x, int y) const
    {
        const int left = std::max(x - m_radius, 0);
        // Right and bottom are one past the last pixel. Near an edge the window shrinks and the
        // mean is taken over the pixels really inside; the pixel itself is among them, so the area
        // is not zero.
        const int right = std::min(x + m_radius, m_width - 1) + 1;
        const int top = std::max(y - m_radius, 0);
        const int bottom = std::min(y + m_radius, m_height - 1) + 1;
        const double total = sum(right, bottom) - sum(left, bottom) - sum(right, top) + sum(left, top);
        const double mean = total / double((right - left) * (bottom - top));
        return (mean - m_luminance[index(x, y)] - 0.05) / 0.18;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(m_width) + size_t(x); }
    double &sum(int x, int y) { return m_sums[size_t(y) * size_t(m_width + 1) + size_t(x)]; }
    double sum(int x, int y) const { return m_sums[size_t(y) * size_t(m_width + 1) + size_t(x)]; }

    int m_width;
    int m_height;
    int m_radius = 8;
    std::vector<double> m_luminance;
    std::vector<double> m_sums; // summed-area table, (width + 1) x (height + 1)
};

// The bounds are inclusive pixel positions. The pixels are kept as well, because the final box is
// taken from their distribution and not from the bounds.
struct Group {
    int count = 0;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    std::vector<QPoint> pixels;
};

// Eight-connected groups of ink pixels, found in row-by-row scan order.
std::vector<Group> inkGroups(const InkField &field)
{
    const int width = field.width();
    const int height = field.height();
    std::vector<char> ink(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            ink[size_t(y) * size_t(width) + size_t(x)] = field.strength(x, y) > inkThreshold;
    }
    std::vector<Group> groups;
    // An explicit stack instead of recursion, since one group can cover a large part of the
    // picture.
    std::vector<QPoint> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!ink[size_t(y) * size_t(width) + size_t(x)])
                continue;
            Group group{0, x, x, y, y, {}};
            ink[size_t(y) * size_t(width) + size_t(x)] = 0;
            stack.push_back(QPoint(x, y));
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                group.pixels.push_back(p);
                group.minX = std::min(group.minX, p.x());
                group.maxX = std::max(group.maxX, p.x());
                group.minY = std::min(group.minY, p.y());
                group.maxY = std::max(group.maxY, p.y());
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        char &cell = ink[size_t(ny) * size_t(width) + size_t(nx)];
                        if (cell) {
                            // Cleared when pushed, not when popped; otherwise several neighbours
                            // could push the same pixel and it would be counted more than once.
                            cell = 0;
                            stack.push_back(QPoint(nx, ny));
                        }
                    }
                }
            }
            group.count = int(group.pixels.size());
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

int percentile(const std::vector<int> &sorted, double p)
{
    const auto index = std::clamp<qsizetype>(qsizetype(p * double(sorted.size() - 1)), 0, qsizetype(sorted.size()) - 1);
    return sorted[size_t(index)];
}

int roundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

// An eighth of the longer side, and at least 8. A side of 700 gives 87, so a full window is 175
// pixels wide.
int windowRadius(int width, int height)
{
    return std::max({width, height, 64}) / 8;
}

// Never enlarges. A very thin picture is returned at full size when a side would shrink to
// nothing: 10000 by 5 at a limit of 700 has a scale of 0.07, and 0.35 of a pixel is cut to 0.
QImage downscale(const QImage &image, int longestSide)
{
    const double scale = double(longestSide) / double(std::max(image.width(), image.height()));
    if (scale >= 1)
        return image;
    const QSize size(int(scale * image.width()), int(scale * image.height()));
    if (size.isEmpty())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QRectF> detectInkBounds(const QByteArray &imageData)
{
    const std::optional<QImage> decoded = decode(imageData);
    if (!decoded)
        return std::nullopt;
    const QImage image = downscale(*decoded, detectionLimit);
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const InkField field(image);
    std::vector<Group> groups = inkGroups(field);
    // Largest first, because the first group is the seed of the signature; on a tie the one met
    // first in the scan stays ahead. Groups of up to three pixels are then dropped as specks.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.count > b.count; });
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Group &g) { return g.count <= 3; }), groups.end());
    if (groups.empty())
        return std::nullopt;

    const int longer = std::max(field.width(), field.height());
    std::vector<bool> gathered(groups.size(), false);
    gathered[0] = true;
    QRect box(QPoint(groups[0].minX, groups[0].minY), QPoint(groups[0].maxX, groups[0].maxY));
    // Repeats until a pass adds nothing, since each group taken in can widen the box and bring
    // others within reach. It ends because a gathered group is not looked at again.
    for (bool grew = true; grew;) {
        grew = false;
        const double diagonal = std::hypot(box.right() - box.left(), box.bottom() - box.top());
        // The reach grows with the signature but has a floor for small beginnings. With a longer
        // side of 700 the floor is 21 pixels, while a box with a diagonal of 100 reaches 60.
        const double reach = std::max(0.6 * diagonal, 0.03 * longer);
        for (size_t i = 1; i < groups.size(); ++i) {
            if (gathered[i])
                continue;
            const Group &g = groups[i];
            // The gap between the two boxes along each axis, 0 where they overlap.
            const int dx = std::max({g.minX - box.right(), box.left() - g.maxX, 0});
            const int dy = std::max({g.minY - box.bottom(), box.top() - g.maxY, 0});
            if (std::hypot(dx, dy) <= reach) {
                gathered[i] = true;
                box |= QRect(QPoint(g.minX, g.minY), QPoint(g.maxX, g.maxY));
                grew = true;
            }
        }
    }
    std::vector<int> columns;
    std::vector<int> rows;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (!gathered[i])
            continue;
        for (const QPoint &p : groups[i].pixels) {
            columns.push_back(p.x());
            rows.push_back(p.y());
        }
    }
    std::sort(columns.begin(), columns.end());
    std::sort(rows.begin(), rows.end());
    const double margin = 0.02 * longer;
    // Leaving out about one percent of the pixels at each end keeps a few stray ones from
    // stretching the box. The margin, 14 pixels for a longer side of 700, then gives back room
    // around the strokes without leaving the picture.
    const double left = std::max(percentile(columns, 0.01) - margin, 0.0);
    const double right = std::min(percentile(columns, 0.99) + margin, double(field.width()));
    const double top = std::max(percentile(rows, 0.01) - margin, 0.0);
    const double bottom = std::min(percentile(rows, 0.99) + margin, double(field.height()));
    if (!(left < right && top < bottom))
        return std::nullopt;
    const double w = field.width();
    const double h = field.height();
    // Fractions do not depend on the reduced size, so the box applies to the original picture as
    // well.
    return QRectF(left / w, top / h, (right - left) / w, (bottom - top) / h);
}

std::optional<QByteArray> clean(const QByteArray &imageData, const std::optional<QRectF> &crop)
{
    const std::optional<QImage> decoded = decode(imageData);
    if (!decoded || decoded->width() == 0 || decoded->height() == 0)
        return std::nullopt;
    const int width = decoded->width();
    const int height = decoded->height();
    const QRectF fraction = crop.value_or(QRectF(0, 0, 1, 1));
    // The crop is forced into the picture and to at least one pixel each way. At a width of 1000,
    // a crop from 0.9 with width 0.3 starts at 900 and is cut from 300 to 100 pixels.
    const int x = std::clamp(roundHalfAway(fraction.x() * width), 0, width - 1);
    const int y = std::clamp(roundHalfAway(fraction.y() * height), 0, height - 1);
    const int w = std::max(std::min(width - x, roundHalfAway(fraction.width() * width)), 1);
    const int h = std::max(std::min(height - y, roundHalfAway(fraction.height() * height)), 1);
    QImage cut = decoded->copy(x, y, w, h);
    if (cut.isNull())
        cut = *decoded;
    // Reduced after cutting, so a small signature in a large photo keeps its own resolution up to
    // the limit.
    const std::optional<QImage> ink = extractInk(downscale(cut, cleanLimit));
    if (!ink)
        return std::nullopt;
    return pngData(*ink);
}

std::optional<QImage> extractInk(const QImage &image)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const InkField field(image);
    QImage ink(image.size(), QImage::Format_RGBA8888_Premultiplied);
    if (ink.isNull())
        return std::nullopt;
    for (int y = 0; y < field.height(); ++y) {
        uchar *line = ink.scanLine(y);
        for (int x = 0; x < field.width(); ++x) {
            const double s = std::clamp(field.strength(x, y), 0.0, 1.0);
            uchar *pixel = line + 4 * x;
            // The format is premultiplied, so each colour is scaled by the same strength as alpha
            // and stays below it. Full strength gives 30, 30, 39 with alpha 255; half strength
            // gives 15, 15, 19 with alpha 127.
            pixel[0] = uchar(s * 0.12 * 255);
            pixel[1] = uchar(s * 0.12 * 255);
            pixel[2] = uchar(s * 0.156 * 255);
            pixel[3] = uchar(s * 255);
        }
    }
    return ink;
}

std::optional<QByteArray> pngData(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace mivra::SignatureProcessor
