/*
 * Checks signature clean-up and stamp drawing on pictures made in memory. The signature tests draw
 * pen strokes on paper, encode them as PNG and compare the ink bounds or the cleaned picture with
 * the known coordinates. The stamp tests check the line layout as numbers, then render whole
 * stamps and look for ink at chosen places, mostly through roundSeal and inkIn.
 */
#include "ClaimForms/SignatureProcessor.h"
#include "ClaimForms/StampRenderer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace mivra {
namespace {

QByteArray encoded(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A photographed signature: uneven grey paper, two words with a short gap, and a stray mark far
// away in a corner.
QImage photographedSignature(bool transparentPaper = false)
{
    QImage picture(800, 400, QImage::Format_ARGB32_Premultiplied);
    if (transparentPaper) {
        picture.fill(Qt::transparent);
    } else {
        // This painter ends with its block, as a picture takes only one active painter at a time.
        QPainter shade(&picture);
        QLinearGradient paper(0, 0, 800, 400);
        paper.setColorAt(0, QColor(235, 232, 225));
        paper.setColorAt(1, QColor(190, 188, 180));
        shade.fillRect(picture.rect(), paper);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(25, 30, 80), 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath first(QPointF(200, 220));
    first.cubicTo(240, 120, 280, 280, 330, 180);
    first.cubicTo(350, 150, 370, 240, 400, 200);
    painter.drawPath(first);
    // Starts 20 px after the first word's end at 400, while the stray mark begins 190 px after
    // this word's end at 560. The processor has to bridge the first gap and not the second.
    QPainterPath second(QPointF(420, 210));
    second.cubicTo(460, 140, 500, 260, 560, 170);
    painter.drawPath(second);
    painter.setPen(QPen(QColor(25, 30, 80), 5));
    painter.drawLine(QPointF(750, 360), QPointF(770, 375));
    painter.end();
    return picture;
}

TEST(SignatureProcessor, FindsTheSignatureWithoutTheStrayMark)
{
    // Cleared pixels hold zero in each colour channel, just like black, so on transparent paper
    // the strokes are found only if alpha is taken into account.
    for (const bool transparentPaper : {false, true}) {
        const std::optional<QRectF> box = SignatureProcessor::detectInkBounds(encoded(photographedSignature(transparentPaper)));
        ASSERT_TRUE(box) << transparentPaper;
        EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(*box));
        // Both words inside (200...560 of 800 across), the corner mark (750...) outside.
        EXPECT_LT(box->left(), 200.0 / 800);
        EXPECT_GT(box->right(), 560.0 / 800);
        EXPECT_LT(box->right(), 740.0 / 800);
        EXPECT_LT(box->bottom(), 350.0 / 400);
    }
}

TEST(SignatureProcessor, CleansToInkOnATransparentBackground)
{
    // The crop is in fractions: of 800 x 400 it takes 440 x 200 px from (160, 100), which holds
    // both words but not the stray mark.
    const std::optional<QByteArray> png = SignatureProcessor::clean(encoded(photographedSignature()), QRectF(0.2, 0.25, 0.55, 0.5));
    ASSERT_TRUE(png);
    const QImage ink = QImage::fromData(*png).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(ink.size(), QSize(440, 200));
    EXPECT_EQ(qAlpha(ink.pixel(5, 5)), 0); // paper
    int strong = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            const uchar *pixel = ink.constScanLine(y) + 4 * x;
            // Premultiplied colours shrink with alpha, so only fully opaque pixels can be compared
            // with the fixed ink colour. Its red 30 and blue 39 differ from the pen's 25 and 80,
            // as cleaning recolours the strokes.
            if (pixel[3] == 255) {
                ++strong;
                EXPECT_EQ(pixel[0], 30);
                EXPECT_EQ(pixel[2], 39);
            }
        }
    }
    EXPECT_GT(strong, 300);
}

TEST(SignatureProcessor, FindsNothingOnBlankPaperOrSpecks)
{
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(SignatureProcessor::detectInkBounds(encoded(white)), std::nullopt);
    // Detection finds no ink on white paper, yet clean still returns a picture, with the paper
    // made clear.
    const QImage cleaned = QImage::fromData(*SignatureProcessor::clean(encoded(white)));
    EXPECT_EQ(cleaned.pixel(10, 10), 0u);
    QImage specks = white;
    specks.setPixel(50, 50, qRgb(0, 0, 0));
    specks.setPixel(51, 50, qRgb(0, 0, 0));
    specks.setPixel(200, 100, qRgb(0, 0, 0));
    EXPECT_EQ(SignatureProcessor::detectInkBounds(encoded(specks)), std::nullopt);
    EXPECT_EQ(SignatureProcessor::detectInkBounds(QByteArray("no picture")), std::nullopt);
}

TEST(SignatureProcessor, WorksOnBoundedRastersAndCrops)
{
    // The limit applies to the longer side and the aspect is kept: 700 / 4000 = 0.175, and 3000 x
    // 0.175 = 525. The 50 x 20 picture below isn't enlarged.
    EXPECT_EQ(SignatureProcessor::downscale(QImage(4000, 3000, QImage::Format_RGB32), 700).size(), QSize(700, 525));
    // The radii fit an eighth of the longer side, rounded down, but at least 8: 700 / 8 = 87.5
    // gives 87, and 50 / 8 = 6.25 gives 8.
    EXPECT_EQ(SignatureProcessor::windowRadius(700, 525), 87);
    EXPECT_EQ(SignatureProcessor::windowRadius(1400, 1050), 175);
    EXPECT_EQ(SignatureProcessor::downscale(QImage(50, 20, QImage::Format_RGB32), 700).size(), QSize(50, 20));
    EXPECT_EQ(SignatureProcessor::windowRadius(50, 20), 8);
    const QByteArray picture = encoded(photographedSignature());
    // This crop starts at (720, 360) and is cut off at the picture's edge, which leaves 80 x 40.
    // The next one has no width and still gives one pixel column.
    EXPECT_EQ(QImage::fromData(*SignatureProcessor::clean(picture, QRectF(0.9, 0.9, 0.5, 0.5))).size(), QSize(80, 40));
    EXPECT_EQ(QImage::fromData(*SignatureProcessor::clean(picture, QRectF(0.5, 0.5, 0, 0.2))).width(), 1);
}

TEST(StampRenderer, StacksTheLinesAroundTheMiddle)
{
    const QList<StampRenderer::Slot> alone = StampRenderer::rectangularSlots({QStringLiteral("  "), {}, {}, true, {}});
    // A blank title falls back to DR., and empty lines take no slot. top counts upward from the
    // lower edge of the 264 px high stamp, so this slot runs from 117 to 147, around the middle at
    // 132.
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].text, QStringLiteral("DR."));
    EXPECT_EQ(alone[0].top, 147);
    EXPECT_EQ(alone[0].top - alone[0].size, 117);

    const QList<StampRenderer::Slot> all = StampRenderer::rectangularSlots(
        {QStringLiteral("dra. ana gómez "), QStringLiteral("Ginecología"), QStringLiteral("Exq. 4512"), true,
         QStringLiteral("13/12/2026")});
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].text, QStringLiteral("DRA. ANA GÓMEZ"));
    // The first line ends 73 px below the upper edge and the last starts 73 px above the lower
    // one, so the block of four is centred.
    EXPECT_EQ(264 - all[0].top, 73);
    EXPECT_EQ(all[3].top - all[3].size, 73);
    // A date is passed, but the flag before it is false, so it gets no slot.
    EXPECT_EQ(StampRenderer::rectangularSlots({QStringLiteral("Dr. Luis"), {}, {}, false, QStringLiteral("13/12/2026")}).size(), 1);
}

// The round seal's inked pixels inside an image rectangle (y downward from the top), counting only
// those between its two rings, where the arc text runs.
int inkIn(const QImage &seal, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Measured from the pixel's middle to the seal's centre at (240, 240). The limits stay
            // 6 px inside the rings at 160 and 228, so the rings' own strokes aren't counted.
            const double radius = std::hypot(x + 0.5 - 240, y + 0.5 - 240);
            count += radius > 166 && radius < 222 && qAlpha(seal.pixel(x, y)) > 128;
        }
    }
    return count;
}

QImage roundSeal(const QString &title, const QString &specialty)
{
    const std::optional<QByteArray> png = StampRenderer::render(
        {title, specialty, QStringLiteral("Exq. 4512"), false, {}}, QColor(20, 40, 140), StampStyle::rounded);
    return png ? QImage::fromData(*png) : QImage();
}

TEST(StampRenderer, TheRoundSealWritesItsArcsAndStars)
{
    const QImage seal = roundSeal(QStringLiteral("Dra. Ana Gómez"), QStringLiteral("Ginecología"));
    ASSERT_EQ(seal.size(), QSize(480, 480));
    // The name runs over the top between the rings (radius 160 to 228), centred on the middle.
    const QRect topBand(0, 0, 480, 200);
    EXPECT_GT(inkIn(seal, topBand), 400);
    EXPECT_NEAR(inkIn(seal, QRect(0, 0, 240, 200)), inkIn(seal, QRect(240, 0, 240, 200)),
                0.3 * inkIn(seal, topBand));
    // The specialty runs under the bottom; without one that band stays empty.
    const QRect bottomBand(0, 280, 480, 200);
    EXPECT_GT(inkIn(seal, bottomBand), 300);
    EXPECT_EQ(inkIn(roundSeal(QStringLiteral("Dra. Ana Gómez"), QString()), bottomBand), 0);
    // A longer name reaches farther round the circle.
    const QImage longer = roundSeal(QStringLiteral("Dra. Ana María Gómez de la Cruz"), QString());
    EXPECT_GT(inkIn(longer, QRect(0, 60, 90, 140)), inkIn(seal, QRect(0, 60, 90, 140)) + 100);
    // An empty name still writes "DR." over the top.
    EXPECT_GT(inkIn(roundSeal(QStringLiteral("  "), QString()), QRect(190, 0, 100, 80)), 100);

    // Two stars where the name's circle meets the horizontal through the centre, each pointing
    // straight down (an outer point 11 px below its centre, a notch 11 px above).
    for (const int x : {44, 436}) {
        EXPECT_GT(qAlpha(seal.pixel(x, 240)), 200) << x;
        // Rows 250 and 230 lie 10 px below and above the star's centre: the first just inside its
        // outer point, the second in the notch.
        EXPECT_GT(qAlpha(seal.pixel(x, 250)), 100) << x;
        EXPECT_LT(qAlpha(seal.pixel(x, 230)), 60) << x;
        EXPECT_EQ(inkIn(seal, QRect(x - 20, 218, 3, 44)), 0) << x; // nothing else beside it
    }
}

TEST(StampRenderer, DrawsEveryStyleInTheInkOnTransparency)
{
    const QColor ink(20, 40, 140);
    for (const StampStyle style : allCases<StampStyle>()) {
        const std::optional<QByteArray> png = StampRenderer::render(
            {QStringLiteral("Dra. Ana Gómez"), QStringLiteral("Ginecología"), QStringLiteral("Exq. 4512"), true,
             QStringLiteral("13/12/2026")},
            ink, style);
        ASSERT_TRUE(png);
        const QImage stamp = QImage::fromData(*png);
        EXPECT_EQ(stamp.size(), style == StampStyle::rounded ? QSize(480, 480) : QSize(640, 264));
        EXPECT_EQ(qAlpha(stamp.pixel(1, 1)), 0);
        // The middle of the top edge, where the frame runs: on the round seal y = 12 is about
        // 227.5 px from the centre, on the outer ring.
        const QRgb centre = stamp.pixel(style == StampStyle::rounded ? 240 : 320, style == StampStyle::rounded ? 12 : 10);
        if (style != StampStyle::plain) {
            EXPECT_EQ(qAlpha(centre), 255) << toText(style).toStdString(); // on the frame
        }
    }
    QStringList titles;
    for (const StampStyle style : allCases<StampStyle>())
        titles << title(style);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Squared"), QStringLiteral("Round seal"), QStringLiteral("Double"),
                                   QStringLiteral("Plain")}));
    // Text forms are case-sensitive and differ from the titles: "double" is read, the title
    // "Double" isn't.
    EXPECT_EQ(fromText<StampStyle>(QStringLiteral("double")), StampStyle::double_);
    EXPECT_EQ(fromText<StampStyle>(QStringLiteral("Double")), std::nullopt);
}

// A long name and specialty on the round seal are drawn smaller rather than over the two stars:
// around each star, between the two rings, only the star itself carries ink.
TEST(StampRenderer, KeepsLongArcTextsClearOfTheSealsStars)
{
    const std::optional<QByteArray> png = StampRenderer::render(
        {QString::fromUtf8("Dra. María Altagracia Fernández de los Santos"),
         QString::fromUtf8("Ginecología y obstetricia, medicina materno-fetal"), QStringLiteral("Exq. 4512"), false,
         {}},
        QColor(20, 40, 140), StampStyle::rounded);
    ASSERT_TRUE(png);
    const QImage seal = QImage::fromData(*png);
    for (const QPointF star : {QPointF(44, 240), QPointF(436, 240)}) {
        int inked = 0;
        for (int y = 210; y <= 270; ++y) {
            for (int x = int(star.x()) - 22; x <= int(star.x()) + 22; ++x) {
                const double distance = std::hypot(x - star.x(), y - star.y());
                // Looks 15 to 21 px around the star's centre: beyond its own points at 11 px, and
                // short of the nearer ring, 228 - 196 = 32 px away. The low limit of 40 also
                // catches the faint edges of letters.
                if (distance > 15 && distance < 21 && qAlpha(seal.pixel(x, y)) > 40)
                    ++inked;
            }
        }
        EXPECT_EQ(inked, 0) << "letters touch the star at x=" << star.x();
    }
}

} // namespace
} // namespace mivra
