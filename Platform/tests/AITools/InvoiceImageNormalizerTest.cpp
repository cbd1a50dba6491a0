/*
 * Runs normalize() on pictures and PDFs made on the spot, then checks the path it returns and the
 * file found there. Each test saves its input in the fixture's temporary folder, passes a target
 * path without an extension, and reads back what was written. Together the tests fix when a sheet
 * is cut out and when the page stays whole, how large a result may be, and that the file's bytes
 * decide its type. Input that cannot be read as an image has to end in an Error and leave no
 * output.
 */
#include "AITools/InvoiceImageNormalizer.h"

#include "MappedLibraries.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

using namespace InvoiceImageNormalizer;

class InvoiceImageNormalizerTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so names such as "copy" and "flat" can be
    // reused without one test seeing another's files. The folder is deleted with the fixture.
    QTemporaryDir folder;

    QString path(const QString &name) const { return folder.filePath(name); }

    // A failed save is recorded as a failure but the path is still returned, so the test goes on
    // and normalize() then meets a missing or broken file.
    QString save(const QImage &image, const QString &name, const char *format = "jpeg")
    {
        EXPECT_TRUE(image.save(path(name), format, 95));
        return path(name);
    }

    static QImage read(const QString &file)
    {
        QImageReader reader(file);
        // QImageReader ignores the EXIF orientation by default. With this on, sizes and pixels are
        // compared as a viewer would show them.
        reader.setAutoTransform(true);
        return reader.read();
    }

    // qGray() weighs red, green and blue 11:16:5, so the table colour (70, 55, 40) gives 57 and
    // white gives 255. The limit of 200 leaves room for JPEG noise on the paper.
    static bool isPaper(QRgb pixel) { return qGray(pixel) > 200; }
};

// A photo of an invoice lying askew on a dark table.
QImage invoiceOnTable()
{
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(70, 55, 40));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Corners run clockwise from the top left. The top and bottom edges are about 961 and 1101
    // pixels long, the left and right ones about 833 and 933; the size expected of the result
    // follows the longer of each pair, 1100 by 930.
    const QPolygonF sheet({QPointF(330, 180), QPointF(1290, 130), QPointF(1360, 1060), QPointF(260, 1010)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.setPen(QPen(Qt::black, 6));
    for (int line = 0; line < 8; ++line)
        painter.drawLine(QPointF(420, 300 + line * 80), QPointF(1100, 280 + line * 80));
    return photo;
}

TEST_F(InvoiceImageNormalizerTest, ATiltedInvoiceOnATableIsCutOutAndStraightened)
{
    const QString written = normalize(save(invoiceOnTable(), QStringLiteral("photo.jpg")), path(QStringLiteral("out")));

    EXPECT_EQ(written, path(QStringLiteral("out.jpg")));
    const QImage result = read(written);
    // An assertion, because the size and pixel checks below mean nothing on a null image.
    ASSERT_FALSE(result.isNull());
    // About the sheet's own size, no longer the photo's.
    EXPECT_NEAR(result.width(), 1100, 60);
    EXPECT_NEAR(result.height(), 930, 60);
    // Paper in every corner: the table is gone.
    for (const QPoint corner : {QPoint(8, 8), QPoint(result.width() - 9, 8), QPoint(8, result.height() - 9),
                                QPoint(result.width() - 9, result.height() - 9)})
        EXPECT_TRUE(isPaper(result.pixel(corner))) << corner.x() << "," << corner.y();
    // OpenCV came with its module, opened for this work (the application never loads it at start).
    EXPECT_TRUE(containsLibrary(mappedLibraries(), QStringLiteral("libmivra_documentgeometry.so")));
}

// A flat scan of a page with its header and a table: the table's box is no page, so nothing is
// cut away (once it came out as the table alone, without the header).
TEST_F(InvoiceImageNormalizerTest, AFlatScanHoldingATableKeepsTheWholePage)
{
    // White cells leave only the ruled outline to see, while grey ones make the table a filled box
    // that stands out from the page. Both must come out whole.
    for (const QColor cells : {QColor(Qt::white), QColor(215, 215, 215)}) {
        QImage scan(1200, 1600, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QPainter painter(&scan);
        painter.fillRect(96, 80, 700, 60, Qt::black); // the header
        painter.fillRect(96, 180, 400, 30, Qt::black);
        const QRect table(96, 396, 1008, 808);
        painter.fillRect(table, cells);
        painter.setPen(QPen(Qt::black, 5));
        painter.drawRect(table);
        for (int row = 1; row < 8; ++row)
            painter.drawLine(table.left(), table.top() + row * 101, table.right(), table.top() + row * 101);
        for (int column = 1; column < 4; ++column)
            painter.drawLine(table.left() + column * 252, table.top(), table.left() + column * 252, table.bottom());
        painter.end();

        const QImage result = read(normalize(save(scan, QStringLiteral("scan.png"), "png"), path(QStringLiteral("flat"))));
        EXPECT_EQ(result.size(), QSize(1200, 1600)) << qPrintable(cells.name());
        // The point (300, 110) lies inside the first header bar, which covers x 96 to 795 and y 80
        // to 139.
        EXPECT_LT(qGray(result.pixel(300, 110)), 60) << "the header is kept";
    }
}

TEST_F(InvoiceImageNormalizerTest, TheCameraOrientationIsAppliedAndTheSizeBounded)
{
    // 400 x 200, red on the left, stored with the EXIF orientation "rotate 90° clockwise".
    QImage sideways(400, 200, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so the painting is finished
    // before the image is encoded.
    QPainter(&sideways).fillRect(0, 0, 200, 200, Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    sideways.save(&buffer, "jpeg", 95);
    const QByteArray exif = QByteArray::fromHex("FFE10022" "457869660000" "4D4D002A00000008" "0001"
                                                "011200030000000100060000" "00000000");
    // A JPEG opens with a two-byte start marker. Inserting at index 2 puts the EXIF segment
    // directly behind it, ahead of everything the encoder wrote.
    jpeg.insert(2, exif);
    QFile file(path(QStringLiteral("sideways.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();

    const QImage upright = read(normalize(file.fileName(), path(QStringLiteral("upright"))));
    // Turned clockwise, the left edge becomes the top: the red columns 0 to 199 become rows 0 to
    // 199 and blue fills the rows below, hence the samples at y 50 and y 350.
    EXPECT_EQ(upright.size(), QSize(200, 400));
    EXPECT_GT(qRed(upright.pixel(100, 50)), 200);
    EXPECT_GT(qBlue(upright.pixel(100, 350)), 200);

    QImage large(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            line[x] = qRgb(x * 255 / 4000, y * 255 / 3000, 128); // a smooth scene: no document in it
    }
    const QImage bounded = read(normalize(save(large, QStringLiteral("large.png"), "png"), path(QStringLiteral("b"))));
    // The longer side is brought down to 2048 and the other follows: 2048 / 4000 is 0.512, and
    // 3000 times 0.512 is 1536.
    EXPECT_EQ(bounded.size(), QSize(2048, 1536));
}

TEST_F(InvoiceImageNormalizerTest, APdfIsCopiedUnchangedAndAFakeImageIsRefused)
{
    QFile pdf(path(QStringLiteral("invoice.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n");
    pdf.close();

    const QString copied = normalize(pdf.fileName(), path(QStringLiteral("copy")));
    // The source's extension is kept as spelled, capitals included, when it already fits the
    // content.
    EXPECT_EQ(copied, path(QStringLiteral("copy.PDF")));
    QFile copy(copied);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n"));

    QFile fake(path(QStringLiteral("fake.jpg")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("this is not a picture");
    fake.close();
    try {
        normalize(fake.fileName(), path(QStringLiteral("fake-out")));
        FAIL() << "a text file named .jpg was read as an image";
    } catch (const Error &error) {
        EXPECT_EQ(error.errorCase(), Error::Case::unreadableImage);
    }
    // A refusal must not leave a half-made output behind under the target name.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("fake-out.jpg"))));
}

// A PDF named as a photo reaches the tool as the PDF it is, unchanged, never as a JPEG.
TEST_F(InvoiceImageNormalizerTest, APdfNamedAsAPhotoIsCopiedAsAPdf)
{
    const QByteArray bytes("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n");
    QFile pdf(path(QStringLiteral("scan.jpg")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(bytes);
    pdf.close();

    // The name says JPEG but the bytes say PDF, and the bytes win. The copy's extension below
    // follows the detected type too.
    EXPECT_EQ(contentType(pdf.fileName()), QStringLiteral("com.adobe.pdf"));
    const QString copied = normalize(pdf.fileName(), path(QStringLiteral("copy")));
    EXPECT_EQ(copied, path(QStringLiteral("copy.pdf")));
    QFile copy(copied);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
}

TEST_F(InvoiceImageNormalizerTest, AnImageWithoutAKnownExtensionIsRecognisedByItsContent)
{
    QImage plain(300, 200, QImage::Format_ARGB32);
    // Every pixel is fully transparent, so a result without an alpha channel shows that the
    // picture was flattened.
    plain.fill(QColor(0, 0, 0, 0));
    save(plain, QStringLiteral("scan.png"), "png");
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("scan.png")), path(QStringLiteral("scan"))));

    EXPECT_EQ(contentType(path(QStringLiteral("scan"))), QStringLiteral("public.png"));
    const QImage flat = read(normalize(path(QStringLiteral("scan")), path(QStringLiteral("flat"))));
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(flat.size(), QSize(300, 200));
}

} // namespace
} // namespace mivra::test
