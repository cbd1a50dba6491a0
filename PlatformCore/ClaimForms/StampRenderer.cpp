/*
 * Draws a stamp into a transparent raster and hands it to SignatureProcessor for PNG encoding. The
 * render function picks the shape: the rounded style becomes a square seal with text bent along
 * its ring, and the other styles share one rectangle that differs only in its frame. Text
 * positions are worked out with y running up from the raster's bottom and are flipped just before
 * drawing, while frames and circles use the painter's own downward y. Text and stars take their
 * colour from the painter's current pen, so the ink pen has to be set before them.
 */
#include "ClaimForms/StampRenderer.h"

#include "ClaimForms/SignatureProcessor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace mivra {

QString title(StampStyle style)
{
    // The third argument tells translators the context of these short words. The return after the
    // switch serves a value outside the enum.
    switch (style) {
    case StampStyle::bordered: return QCoreApplication::translate("Mivra", "Squared", "Stamp style");
    case StampStyle::rounded: return QCoreApplication::translate("Mivra", "Round seal", "Stamp style");
    case StampStyle::double_: return QCoreApplication::translate("Mivra", "Double", "Stamp style");
    case StampStyle::plain: return QCoreApplication::translate("Mivra", "Plain", "Stamp style");
    }
    return {};
}

namespace StampRenderer {

namespace {

constexpr int rectWidth = 640;
constexpr int rectHeight = 264;
constexpr int sealSize = 480;
constexpr double lineGap = 8;

QString family(bool bold)
{
    // Each font file is registered once, on the first call, and its family name is kept for later
    // calls. A file that cannot be loaded yields no families, so Helvetica is used instead.
    static const QString regular = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Helvetica") : families.first();
    }();
    static const QString heavy = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Helvetica") : families.first();
    }();
    return bold ? heavy : regular;
}

QFont stampFont(int size, bool bold)
{
    QFont font(family(bold));
    // Pixel sizes keep the text in the raster's own units whatever the screen's resolution, so the
    // slot arithmetic holds.
    font.setPixelSize(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Draws with the baseline given in raster coordinates measured from the bottom (y up).
void drawLine(QPainter &painter, const QString &text, const QFont &font, double x, double baselineFromBottom,
              int rasterHeight)
{
    painter.setFont(font);
    painter.drawText(QPointF(x, rasterHeight - baselineFromBottom), text);
}

QImage transparentRaster(int width, int height)
{
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing. It is null
    // when allocation fails, which render checks.
    QImage raster(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (!raster.isNull())
        raster.fill(Qt::transparent);
    return raster;
}

void drawRectangular(QPainter &painter, const Lines &lines, const QColor &ink, StampStyle style)
{
    painter.setBrush(Qt::NoBrush);
    const QRectF frame(10, 10, 620, 244);
    if (style == StampStyle::bordered) {
        painter.setPen(QPen(ink, 4));
        painter.drawRoundedRect(frame, 12, 12);
    } else if (style == StampStyle::double_) {
        painter.setPen(QPen(ink, 5));
        painter.drawRect(frame);
        painter.setPen(QPen(ink, 2));
        painter.drawRect(frame.adjusted(10, 10, -10, -10));
    }
    // Replaces the thick frame pen; the plain style arrives here without having drawn a frame.
    painter.setPen(ink);
    for (const Slot &slot : rectangularSlots(lines)) {
        const QFont font = stampFont(slot.size, slot.bold);
        const QFontMetricsF metrics(font);
        // The slot's bottom is the line's descent.
        const double baseline = slot.top - slot.size + metrics.descent();
        drawLine(painter, slot.text, font, (rectWidth - metrics.horizontalAdvance(slot.text)) / 2, baseline, rectHeight);
    }
}

// The angle a text takes on an arc of that radius at that size, letter gaps included.
double arcSpan(const QString &text, double radius, int size)
{
    // Has to use the same font and the same gap of 0.18 of the size as drawArc, or the fitted size
    // would not match what is drawn. At size 30 the gap is 5.4 pixels.
    const QFontMetricsF metrics(stampFont(size, true));
    double total = 0;
    for (const QChar character : text)
        total += (metrics.horizontalAdvance(character) + 0.18 * size) / radius;
    return total;
}

// A half of the seal less the room of the two stars at its ends: a longer text is drawn smaller.
constexpr double arcRoom = std::numbers::pi - 2 * 0.2;

void drawArc(QPainter &painter, const QString &text, double radius, int size, bool upper)
{
    // Shrinks one pixel at a time until the text fits between the stars. Size 12 is the floor,
    // kept even for text that is still longer.
    while (size > 12 && arcSpan(text, radius, size) > arcRoom)
        --size;
    const QFont font = stampFont(size, true);
    const QFontMetricsF metrics(font);
    const double centre = sealSize / 2.0;
    QList<double> widths;
    QList<double> angles;
    double total = 0;
    for (const QChar character : text) {
        const double width = metrics.horizontalAdvance(character);
        widths.append(width);
        angles.append((width + 0.18 * size) / radius);
        total += angles.last();
    }
    // Both arcs start at their left end and read left to right, so the upper one runs clockwise
    // and the lower one counter-clockwise. With a total of 1 radian the upper goes from about 2.07
    // down to 1.07, the lower from about -2.07 up to -1.07, each centred on the vertical axis.
    double phi = upper ? std::numbers::pi / 2 + total / 2 : -std::numbers::pi / 2 - total / 2;
    painter.setFont(font);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each letter sits in the middle of its own angle, so half is added before drawing and the
        // whole afterwards.
        const double theta = upper ? phi - angles[i] / 2 : phi + angles[i] / 2;
        painter.save();
        // Angles are measured counter-clockwise with y up; the raster's y runs down.
        painter.translate(centre + radius * std::cos(theta), sealSize - (centre + radius * std::sin(theta)));
        // Zero at the very top or bottom of the ring, so letters there stand upright. The sign is
        // turned below because the painter rotates clockwise for positive angles.
        const double rotation = upper ? theta - std::numbers::pi / 2 : theta + std::numbers::pi / 2;
        painter.rotate(-rotation * 180 / std::numbers::pi);
        // Local y points to the centre on the upper arc and away from it on the lower, hence two
        // factors for placing the letters across the ring.
        const double drop = (upper ? 0.32 : 0.68) * size - metrics.descent();
        painter.drawText(QPointF(-widths[i] / 2, drop), QString(text.at(i)));
        painter.restore();
        phi = upper ? phi - angles[i] : phi + angles[i];
    }
}

void drawStar(QPainter &painter, const QPointF &centre)
{
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        // Ten points a tenth of a turn apart, alternating between outer and inner radius, give
        // five tips.
        const double radius = k % 2 == 0 ? 12 : 5.4;
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5; // first point straight below
        const QPointF point(centre.x() + radius * std::cos(angle), sealSize - (centre.y() + radius * std::sin(angle)));
        if (k == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    star.setFillRule(Qt::WindingFill);
    painter.fillPath(star, painter.pen().color());
}

void drawSeal(QPainter &painter, const Lines &lines, const QColor &ink)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 6));
    painter.drawEllipse(QRectF(12, 12, 456, 456));
    painter.setPen(QPen(ink, 4));
    painter.drawEllipse(QRectF(80, 80, 320, 320));
    painter.setPen(ink);
    // Radius 196 runs between the circles of radius 228 and 160. The stars lie at the same
    // distance, 240 - 44 = 196, at the left and right ends where the two arcs leave room.
    drawArc(painter, titleLine(lines.title), 196, 30, true);
    if (!lines.specialty.isEmpty())
        drawArc(painter, lines.specialty.toUpper(), 196, 26, false);
    drawStar(painter, QPointF(44, 240));
    drawStar(painter, QPointF(436, 240));
    QStringList centreLines;
    if (!lines.licence.isEmpty())
        centreLines << lines.licence;
    if (lines.showsDate && !lines.date.isEmpty())
        centreLines << lines.date;
    const QFont font = stampFont(28, true);
    const QFontMetricsF metrics(font);
    const qsizetype n = centreLines.size();
    // Centres the lines on the seal's middle at 240. Two lines take 28 + 10 + 28 = 66 pixels, so
    // the first slot's top is 273 and the next 38 lower, at 235.
    double top = (28.0 * double(n) + 10.0 * double(n - 1)) / 2 + 240;
    for (const QString &line : centreLines) {
        drawLine(painter, line, font, 240 - metrics.horizontalAdvance(line) / 2, top - 28 + metrics.descent(), sealSize);
        top -= 38;
    }
}

} // namespace

QString titleLine(const QString &title)
{
    // Trimming comes first, so a title of blanks also gets the fallback and the title line is
    // never empty.
    const QString line = title.trimmed().toUpper();
    return line.isEmpty() ? QStringLiteral("DR.") : line;
}

QList<Slot> rectangularSlots(const Lines &lines)
{
    QList<Slot> lineSlots{{titleLine(lines.title), true, 30, 0}};
    if (!lines.specialty.isEmpty())
        lineSlots.append({lines.specialty, false, 22, 0});
    if (!lines.licence.isEmpty())
        lineSlots.append({lines.licence, false, 22, 0});
    if (lines.showsDate && !lines.date.isEmpty())
        lineSlots.append({lines.date, false, 20, 0});
    double stack = lineGap * double(lineSlots.size() - 1);
    for (const Slot &slot : lineSlots)
        stack += slot.size;
    // Equal space is left above and below the stack. With all four lines it is 94 + 3 * 8 = 118
    // high, so the tops are 191, 153, 123 and 93, and the last slot ends at 73, as far from the
    // bottom as 191 is from the top.
    double top = (rectHeight + stack) / 2;
    for (Slot &slot : lineSlots) {
        slot.top = top;
        top -= slot.size + lineGap;
    }
    return lineSlots;
}

std::optional<QByteArray> render(const Lines &lines, const QColor &ink, StampStyle style)
{
    const bool seal = style == StampStyle::rounded;
    QImage raster = seal ? transparentRaster(sealSize, sealSize) : transparentRaster(rectWidth, rectHeight);
    if (raster.isNull())
        return std::nullopt;
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (seal)
        drawSeal(painter, lines, ink);
    else
        drawRectangular(painter, lines, ink, style);
    // Painting must be finished before the raster is read for encoding.
    painter.end();
    return SignatureProcessor::pngData(raster);
}

} // namespace StampRenderer

} // namespace mivra
