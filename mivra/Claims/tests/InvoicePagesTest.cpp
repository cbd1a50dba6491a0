/*
 * Writes pictures and PDFs into a temporary folder, some sealed with the test key and some plain,
 * and checks what InvoicePages makes of them, both through the static open and through an object
 * given a file by setUrl. The object loads in the background, so its tests wait for the loading
 * state to end before they look at pages. The second half checks the zoom arithmetic of
 * ZoomableImageRules on plain numbers, with no files or waiting.
 */
#include "Claims/InvoicePages.h"
#include "Claims/ZoomableImageRules.h"

#include "Crypto/AttachmentCrypto.h"
#include "Waiting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

const QByteArray key(32, '\x42');

// The key is set on the class, not on one object, so it outlives a test unless TearDown clears it.
// Objects made inside a test need no key of their own.
class InvoicePagesTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    void SetUp() override { InvoicePages::setEncryptionKey(key); }
    void TearDown() override { InvoicePages::setEncryptionKey(std::nullopt); }

    // The file is closed when the function returns, so the bytes are on disk before a caller loads
    // the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray encoded(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return bytes;
    }

    // The fill is needed because a new QImage of a given size holds uninitialised pixels.
    static QImage picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    // True for every outcome other than loading, so a caller must still check whether the file was
    // shown, failed or unavailable.
    static bool settled(InvoicePages &pages)
    {
        return waitUntil([&] { return pages.state() != InvoicePages::State::loading; });
    }
};

TEST_F(InvoicePagesTest, SealedAndPlainFilesGiveTheSamePagesAtMost1680Pixels)
{
    // The longer side decides the scale: 1680 / 4000 = 0.42, and 3000 * 0.42 = 1260.
    const QByteArray jpeg = encoded(picture(4000, 3000), "JPEG");
    const auto sealed = InvoicePages::open(write("sealed.jpg", AttachmentCrypto::encrypt(jpeg, key)), key);
    const auto plain = InvoicePages::open(write("plain.jpg", jpeg), key);
    ASSERT_EQ(sealed.pageCount, 1);
    ASSERT_EQ(plain.pageCount, 1);
    EXPECT_EQ(sealed.firstPage.size(), QSize(1680, 1260));
    EXPECT_EQ(sealed.firstPage.size(), plain.firstPage.size());
    EXPECT_FALSE(sealed.failed);
}

// A scan of many pages: every page can be shown, but only the one shown and its neighbours are
// ever drawn and kept, so memory does not grow with the number of pages.
TEST_F(InvoicePagesTest, EveryPdfPageIsAPageDrawnWhenShown)
{
    constexpr int pageCount = 12;
    QByteArray pdf;
    {
        // This inner scope must close before the bytes are used: the painter ends first, then the
        // writer and the buffer go, and the PDF in the array is complete.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        for (int page = 0; page < pageCount; ++page) {
            // The writer starts with a page already open, so a call before the first fill would
            // add a blank page and make 13.
            if (page > 0)
                writer.newPage();
            // Each page its own shade, to tell them apart.
            painter.fillRect(QRect(0, 0, writer.width(), writer.height()), QColor(10 * page, 10 * page, 10 * page));
        }
    }
    const auto opened = InvoicePages::open(write("scan.pdf", AttachmentCrypto::encrypt(pdf, key)), key);
    ASSERT_EQ(opened.pageCount, pageCount);
    EXPECT_EQ(std::max(opened.firstPage.width(), opened.firstPage.height()), InvoicePages::maxPixelSize);

    InvoicePages pages;
    pages.setUrl(write("scan2.pdf", pdf));
    ASSERT_TRUE(settled(pages));
    EXPECT_EQ(pages.state(), InvoicePages::State::shown);
    EXPECT_EQ(pages.pageCount(), pageCount);
    EXPECT_EQ(pages.pageText(), QStringLiteral("Page 1 of 12"));
    // Stepping back from the first page stays there rather than wrapping to the last.
    pages.previous();
    EXPECT_EQ(pages.pageIndex(), 0);

    // Choosing a page may come before its picture is drawn, so this waits for a picture. If none
    // comes in time the null image is returned, and the callers check for it.
    const auto shownPage = [&](int index) {
        pages.setPageIndex(index);
        waitUntil([&] { return !pages.currentPage().isNull(); });
        return pages.currentPage();
    };
    for (int index = 0; index < pageCount; ++index) {
        const QImage page = shownPage(index);
        ASSERT_FALSE(page.isNull()) << "page " << index;
        // Page 7 should read 70. Shades lie 10 apart, so a tolerance of 2 allows for rounding but
        // not for a neighbouring page.
        EXPECT_NEAR(qRed(page.pixel(page.width() / 2, page.height() / 2)), 10 * index, 2) << "page " << index;
        EXPECT_LE(pages.heldPageCount(), 1 + 2 * InvoicePages::keptNeighbours);
    }
    EXPECT_EQ(pages.pageText(), QStringLiteral("Page 12 of 12"));
    pages.next();
    EXPECT_EQ(pages.pageIndex(), pageCount - 1);
    // A jump far away keeps nothing of where the doctor was.
    EXPECT_FALSE(shownPage(2).isNull());
    EXPECT_LE(pages.heldPageCount(), 1 + 2 * InvoicePages::keptNeighbours);
}

// What cannot be opened is said so, apart from a file that has not arrived yet, and logged.
TEST_F(InvoicePagesTest, AnUnreadableFileIsAFailureNotAFileOnItsWay)
{
    QByteArray tampered = AttachmentCrypto::encrypt(encoded(picture(10, 10), "PNG"), key);
    // One flipped bit leaves the length as it was, so the damage shows only in the content.
    tampered[tampered.size() - 1] = char(tampered.back() ^ 1);
    for (const QString &path : {write("tampered.png", tampered), write("junk.jpg", "not a picture")}) {
        InvoicePages pages;
        pages.setUrl(path);
        ASSERT_TRUE(settled(pages));
        EXPECT_EQ(pages.state(), InvoicePages::State::failed) << path.toStdString();
        EXPECT_EQ(pages.pageCount(), 0);
    }
    InvoicePages missing;
    // Nothing was ever written at this path, which must give a state of its own and not count as a
    // failure.
    missing.setUrl(folder.filePath("still-syncing.jpg"));
    ASSERT_TRUE(settled(missing));
    EXPECT_EQ(missing.state(), InvoicePages::State::unavailable);
}

// The doctor must never authorise fields against another invoice's picture: a slow load of the
// invoice before never replaces the pages of the one on screen.
TEST_F(InvoicePagesTest, ALoadForAnEarlierFileIsDropped)
{
    // Decoding 36 million pixels takes far longer than decoding 600, so the first load is still
    // running when the second file is set.
    const QString slow = write("slow.png", encoded(picture(6000, 6000), "PNG"));
    const QString quick = write("quick.png", encoded(picture(30, 20), "PNG"));
    InvoicePages pages;
    pages.setUrl(slow);
    pages.setUrl(quick);
    ASSERT_TRUE(settled(pages));
    // The condition is never true, so this uses up the whole time and gives the late result its
    // chance to do harm.
    waitUntil([] { return false; }, std::chrono::milliseconds(1500)); // the slow file's late result
    ASSERT_EQ(pages.pageCount(), 1);
    // The slow picture would show here as 1680 by 1680. The size also proves that a small picture
    // is not enlarged.
    EXPECT_EQ(pages.currentPage().size(), QSize(30, 20));

    pages.setUrl(QString());
    EXPECT_EQ(pages.pageCount(), 0);
    EXPECT_EQ(pages.state(), InvoicePages::State::unavailable);
}

// One view and page with the zooms expected for them. The turns are quarter turns: an odd number
// swaps width and height, and both 4 and -1 are accepted.
struct ZoomCase {
    QSizeF view;
    QSizeF image;
    int turns;
    qreal fit, minZoom, maxZoom, toggledFromFit;
};

class ZoomableImageRulesTest : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(ZoomableImageRulesTest, FitsOnceWithinLimits)
{
    const ZoomCase c = GetParam();
    const QSizeF page = ZoomableImageRules::turnedSize(c.image, c.turns);
    const qreal fit = ZoomableImageRules::fit(c.view, page);
    EXPECT_DOUBLE_EQ(fit, c.fit);
    EXPECT_DOUBLE_EQ(ZoomableImageRules::minZoom(fit), c.minZoom);
    EXPECT_DOUBLE_EQ(ZoomableImageRules::maxZoom(fit), c.maxZoom);
    EXPECT_DOUBLE_EQ(ZoomableImageRules::toggled(fit, fit), c.toggledFromFit);
    // Toggling is a round trip: from the fit to the closer zoom, and from there back to exactly
    // the fit.
    EXPECT_DOUBLE_EQ(ZoomableImageRules::toggled(c.toggledFromFit, fit), fit);
    if (fit <= 0) {
        EXPECT_EQ(ZoomableImageRules::afterWheel(0, 120, false, fit), 0) << "no page shown, no zoom";
        return;
    }
    // The wheel never leaves the limits.
    EXPECT_DOUBLE_EQ(ZoomableImageRules::afterWheel(fit, -10000, false, fit), c.minZoom);
    EXPECT_DOUBLE_EQ(ZoomableImageRules::afterWheel(fit, 10000, false, fit), c.maxZoom);
}

// The fit is the smaller ratio: 500 / 2000 = 0.25 against 420 / 1000 = 0.42. Turned once, the page
// is 1000 by 2000 and 420 / 2000 = 0.21 wins. The small page fits at 2.5, so its lower limit is 1,
// below the fit, and its upper limit rises to 10. A view without width gives a fit of 0.
INSTANTIATE_TEST_SUITE_P(
    Pages, ZoomableImageRulesTest,
    ::testing::Values(ZoomCase{{500, 420}, {2000, 1000}, 0, 0.25, 0.25, 8, 2},
                      ZoomCase{{500, 420}, {200, 100}, 0, 2.5, 1, 10, 5},
                      ZoomCase{{500, 420}, {2000, 1000}, 1, 0.21, 0.21, 8, 2},
                      ZoomCase{{500, 420}, {2000, 1000}, 4, 0.25, 0.25, 8, 2},
                      ZoomCase{{500, 420}, {2000, 1000}, -1, 0.21, 0.21, 8, 2},
                      ZoomCase{{0, 420}, {2000, 1000}, 0, 0, 0, 8, 2}));

TEST(ZoomableImageRulesTest, ZoomKeepsThePointUnderThePointer)
{
    const QPointF scroll(100, 40);
    const QPointF pointer(250, 200);
    // The point is (350, 240) / 0.5 = (700, 480). At zoom 2 it lies at (1400, 960), so the scroll
    // must become (1150, 760) to keep it under the pointer.
    const QPointF contentPoint = (scroll + pointer) / 0.5; // at zoom 0.5
    const QPointF after = ZoomableImageRules::scrollKeeping(scroll, pointer, 0.5, 2);
    EXPECT_EQ((after + pointer) / 2, contentPoint);
    // Starting at 1 with a fit of 0.25 leaves room on both sides, so neither limit can hide the
    // direction.
    EXPECT_LT(ZoomableImageRules::afterWheel(1, -3, false, 0.25), 1) << "a negative delta zooms out";
    EXPECT_GT(ZoomableImageRules::afterWheel(1, 3, true, 0.25), 1);
}

} // namespace
} // namespace mivra::test
