/*
 * Follows a signature or stamp picture from its source to the image that is kept: crop arithmetic,
 * decoding and cutting a photo, rendering drawn strokes, and generating or uploading a stamp.
 * Fixtures are painted in memory or written to a temporary folder. The crop and stamp models work
 * on pictures asynchronously, so tests wait for a visible state such as canUse() or importing()
 * before they check a result. Geometry, stroke export and licence seeding are called directly and
 * need no waiting.
 */
#include "ClaimForms/StampRenderer.h"
#include "Profile/CropGeometry.h"
#include "Profile/ImageData.h"
#include "Profile/SignatureCropModel.h"
#include "Profile/SignaturePad.h"
#include "Profile/StampEditorModel.h"

#include "Waiting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QThreadPool>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>

#include <libheif/heif.h>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// Compares with a tolerance because sums such as 0.12 + 0.76 are not exact in binary. Separate
// checks show which value is off.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

struct ResizeCase {
    const char *handle;
    double dx;
    double dy;
    QRectF expected;
};

class CropResize : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P(CropResize, MovesOnlyTheHandlesEdgesWithinThePictureAndTheMinimumSize)
{
    const QRectF base = CropGeometry::initialCrop(); // 0.12..0.88 x 0.34..0.66
    const ResizeCase &resize = GetParam();
    expectRect(CropGeometry::resized(base, *CropGeometry::handleFromText(QString::fromLatin1(resize.handle)),
                                     resize.dx, resize.dy),
               resize.expected);
}

// Offsets are fractions of the picture, and the smallest side is 0.05. Dragging topLeft by 5
// therefore stops at 0.88 - 0.05 = 0.83 and 0.66 - 0.05 = 0.61. An edge handle ignores the other
// axis: top with dx 0.3 and dy 0.1 only moves the top from 0.34 to 0.44.
INSTANTIATE_TEST_SUITE_P(
    Handles, CropResize,
    ::testing::Values(ResizeCase{"topLeft", -5, -5, QRectF(QPointF(0, 0), QPointF(0.88, 0.66))},
                      ResizeCase{"topLeft", 5, 5, QRectF(QPointF(0.83, 0.61), QPointF(0.88, 0.66))},
                      ResizeCase{"bottomRight", 5, 5, QRectF(QPointF(0.12, 0.34), QPointF(1, 1))},
                      ResizeCase{"bottomRight", -5, -5, QRectF(QPointF(0.12, 0.34), QPointF(0.17, 0.39))},
                      ResizeCase{"top", 0.3, 0.1, QRectF(QPointF(0.12, 0.44), QPointF(0.88, 0.66))},
                      ResizeCase{"left", -0.02, 0.4, QRectF(QPointF(0.10, 0.34), QPointF(0.88, 0.66))}));

// A move keeps the box's size: at width 0.76 the left edge can go no further than 0.24. The fit
// takes the smaller scale, so 2000 x 500 in 400 x 400 is scaled by 0.2 to 400 x 100, with (400 -
// 100) / 2 = 150 above it. A picture without width gives an empty rectangle.
TEST(CropGeometry, MovingStopsAtTheEdgesAndTheFitCentresThePicture)
{
    const QRectF base = CropGeometry::initialCrop();
    expectRect(CropGeometry::moved(base, 1, -1), QRectF(0.24, 0, 0.76, 0.32));
    expectRect(CropGeometry::aspectFit(QSizeF(2000, 500), QSizeF(400, 400)), QRectF(0, 150, 400, 100));
    expectRect(CropGeometry::aspectFit(QSizeF(500, 2000), QSizeF(400, 400)), QRectF(150, 0, 100, 400));
    EXPECT_TRUE(CropGeometry::aspectFit(QSizeF(0, 10), QSizeF(400, 400)).isEmpty());
}

// Paints two crossing strokes that span x 100 to 400 of 600, about half the width. A box fitted to
// this ink is thus clearly narrower than the initial crop of 0.76.
QByteArray signaturePhoto(const char *format = "PNG", int orientationTransform = 0)
{
    QImage paper(600, 300, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setPen(QPen(Qt::black, 6));
    painter.drawLine(100, 200, 400, 120);
    painter.drawLine(150, 120, 300, 220);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (orientationTransform)
        writer.setTransformation(QImageIOHandler::Transformation(orientationTransform));
    writer.write(paper);
    return bytes;
}

TEST(SignatureCropModel, PlacesTheBoxOnTheInkOnlyWhileTheDoctorHasNotMovedIt)
{
    SignatureCropModel untouched;
    untouched.setImageData(signaturePhoto());
    ASSERT_TRUE(test::waitUntil([&] { return untouched.crop() != CropGeometry::initialCrop(); }));
    EXPECT_LT(untouched.crop().width(), 0.76);

    SignatureCropModel adjusted;
    adjusted.setImageData(signaturePhoto());
    ASSERT_TRUE(test::waitUntil([&] { return !adjusted.imageSize().isEmpty(); }));
    adjusted.dragBox(-60, 0, 600, 300);
    adjusted.endDrag();
    const QRectF doctorsBox = adjusted.crop();
    EXPECT_NE(doctorsBox, CropGeometry::initialCrop());
    // Hands in a detection result directly, so one surely arrives after the drag whatever the
    // background work has done by now. The doctor's box must stay.
    adjusted.applyDetectedBounds(QRectF(0.2, 0.2, 0.5, 0.5));
    EXPECT_EQ(adjusted.crop(), doctorsBox);
}

// A phone photo as cameras write it: the pixels as the sensor saw them, 600 x 300, ink in the
// left half only, and an EXIF orientation of 6 (turn 90° clockwise to show upright).
QByteArray sidewaysPhoneJpeg()
{
    QImage sensor(600, 300, QImage::Format_RGB32);
    sensor.fill(Qt::white);
    QPainter painter(&sensor);
    // Turned clockwise, a point (x, y) lands at (300 - y, x). The ink, 40 to 260 both ways, then
    // ends at 260 of 600, about 0.43 of the upright height.
    painter.fillRect(QRect(40, 40, 220, 220), Qt::black);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    sensor.save(&buffer, "JPEG", 95);
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112) = 6.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100060000" "00000000");
    QByteArray app1 = QByteArray::fromHex("ffe1");
    // A JPEG segment's length counts its own two bytes but not the marker: 2 + 6 + 26 = 34,
    // written high byte first.
    const int length = 2 + 6 + int(tiff.size());
    // The explicit 6 keeps the two zero bytes after Exif; without a size the text would end at the
    // first of them.
    app1.append(char(length >> 8)).append(char(length & 0xff)).append("Exif\0\0", 6).append(tiff);
    return jpeg.insert(2, app1); // right after the start-of-image marker
}

TEST(SignatureCropModel, ShowsAndCutsTheSamePictureTurnedUpright)
{
    SignatureCropModel model;
    model.setImageData(sidewaysPhoneJpeg());
    EXPECT_FALSE(model.canUse()) << "offered before the upright picture is ready";
    QSignalSpy completed(&model, &SignatureCropModel::completed);
    // Asked for too early, the cut must neither happen now nor be remembered: the spy still counts
    // none once the picture is ready.
    model.useSignature();
    ASSERT_TRUE(test::waitUntil([&] { return model.canUse(); }));
    EXPECT_EQ(completed.count(), 0) << "cut before the picture was turned upright";
    EXPECT_EQ(model.imageSize(), QSizeF(300, 600)) << "the EXIF turn applies to what the sheet shows";
    // The source is a data URL, so the text after the first comma is the picture in Base64.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(model.imageSource().toString().section(u',', 1).toLatin1())).size(),
              QSize(300, 600));

    // Upright, the ink lies in the top half: a box on the top half cuts it, at the upright size.
    ASSERT_TRUE(test::waitUntil([&] { return model.crop() != CropGeometry::initialCrop(); }));
    const QRectF box = model.crop();
    // Upright, the ink ends near 0.43, which leaves room for a margin. In the sideways pixels it
    // would reach 260 of 300, about 0.87.
    EXPECT_LT(box.bottom(), 0.55) << "the ink was looked for in the sideways pixels";
    model.useSignature();
    ASSERT_TRUE(test::waitUntil([&] { return completed.count() == 1; }));
    const QImage cut = QImage::fromData(completed.first().first().toByteArray());
    ASSERT_FALSE(cut.isNull());
    // The box is in fractions of the upright 300 x 600 picture. Two pixels are allowed for
    // rounding at the edges.
    EXPECT_NEAR(cut.width(), box.width() * 300, 2);
    EXPECT_NEAR(cut.height(), box.height() * 600, 2);
}

TEST(SignatureCropModel, AResultAfterCancelIsDroppedAndAFailureIsShown)
{
    SignatureCropModel cancelled;
    cancelled.setImageData(signaturePhoto());
    QSignalSpy completed(&cancelled, &SignatureCropModel::completed);
    ASSERT_TRUE(test::waitUntil([&] { return cancelled.canUse(); }));
    cancelled.useSignature();
    ASSERT_TRUE(cancelled.processing());
    cancelled.cancel();
    // Lets the pool finish the cut that was under way, then delivers what it queued for this
    // thread. Without both steps the count could be zero only because the result had not arrived
    // yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.count(), 0);

    SignatureCropModel notAPicture;
    notAPicture.setImageData(QByteArray("not a picture"));
    QSignalSpy cancelSignal(&notAPicture, &SignatureCropModel::cancelled);
    ASSERT_TRUE(test::waitUntil([&] { return !notAPicture.errorText().isEmpty(); }));
    // Trying to use the unreadable picture must leave the error in place and must not close the
    // sheet as a Cancel would.
    notAPicture.useSignature();
    ASSERT_TRUE(test::waitUntil([&] { return !notAPicture.processing(); }));
    EXPECT_FALSE(notAPicture.errorText().isEmpty());
    EXPECT_EQ(cancelSignal.count(), 0) << "a failure is no Cancel";
}

// A phone's HEIC photo of a signature, 600 x 300, written into `folder`; empty when this machine
// has no HEVC encoder to make one.
QString heicSignature(const QTemporaryDir &folder)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return {};
    const QImage paper = QImage::fromData(signaturePhoto()).convertToFormat(QImage::Format_RGB888);
    heif_image *image = nullptr;
    heif_image_create(paper.width(), paper.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, paper.width(), paper.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the HEIF plane's stride may differ from the QImage's. Only the 600
    // x 3 = 1800 bytes of pixels in each row are taken.
    for (int y = 0; y < paper.height(); ++y)
        std::memcpy(plane + y * stride, paper.constScanLine(y), size_t(paper.width()) * 3);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    const QString path = folder.filePath(QStringLiteral("IMG_0042.HEIC"));
    const bool written = heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    // These are C objects without destructors, so each is released by hand, whether or not the
    // file was written.
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    return written ? path : QString();
}

// The pickers offer HEIC: the crop sheet and the stamp upload decode it. A file over 20 MB is
// refused with a word, never dropped in silence.
TEST(PickedPictures, HeicIsReadAndAFileOver20MBIsRefusedWithAReason)
{
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("scan.png"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit. The file holds no valid PNG either, so the check for 20 MB in the
    // message proves that the size was the reason.
    ASSERT_TRUE(file.resize(ImageData::maxUploadBytes + 1));
    file.close();

    SignatureCropModel tooLarge;
    tooLarge.setFileUrl(QUrl::fromLocalFile(big));
    ASSERT_TRUE(test::waitUntil([&] { return !tooLarge.errorText().isEmpty(); }));
    EXPECT_TRUE(tooLarge.errorText().contains(QStringLiteral("20 MB"))) << tooLarge.errorText().toStdString();
    EXPECT_FALSE(tooLarge.canUse());
    StampEditorModel stamp;
    stamp.importStamp(QUrl::fromLocalFile(big));
    ASSERT_TRUE(test::waitUntil([&] { return !stamp.importing(); }));
    EXPECT_TRUE(stamp.errorText().contains(QStringLiteral("20 MB")));

    // Kept to the end because GTEST_SKIP leaves the test, and the size checks above need no
    // encoder.
    const QString heic = heicSignature(folder);
    if (heic.isEmpty())
        GTEST_SKIP() << "no HEVC encoder to make a HEIC fixture";
    SignatureCropModel crop;
    crop.setFileUrl(QUrl::fromLocalFile(heic));
    // Ends on success or on an error, so a failed decode shows its message below instead of a
    // timeout.
    ASSERT_TRUE(test::waitUntil([&] { return crop.canUse() || !crop.errorText().isEmpty(); }));
    EXPECT_EQ(crop.errorText().toStdString(), "");
    EXPECT_EQ(crop.imageSize(), QSizeF(600, 300));
    stamp.importStamp(QUrl::fromLocalFile(heic));
    ASSERT_TRUE(test::waitUntil([&] { return !stamp.importing(); }));
    EXPECT_TRUE(stamp.usingCustom()) << stamp.errorText().toStdString();
    EXPECT_EQ(QImage::fromData(stamp.stampData()).size(), QSize(600, 300));
}

// Strokes are in points and the scale is pixels per point.
struct ExportCase {
    QList<SignaturePad::Stroke> strokes;
    qreal scale;
    QSize pixels;
};

class DrawingExport : public ::testing::TestWithParam<ExportCase>
{
};

TEST_P(DrawingExport, CropsToTheInkPlusMarginAtTheScale)
{
    const ExportCase &drawing = GetParam();
    EXPECT_EQ(SignaturePad::exportPixelSize(drawing.strokes, drawing.scale), drawing.pixels);
    const std::optional<QByteArray> png = SignaturePad::renderPng(drawing.strokes, drawing.scale);
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png);
    EXPECT_EQ(image.size(), drawing.pixels);
    EXPECT_TRUE(image.hasAlphaChannel());
    // The corner pixel lies in the margin around the ink, so it must be clear.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the background is transparent";
}

// Each side is the extent of the points plus 22.4, times the scale, rounded up. The line from x 10
// to 110 gives (100 + 22.4) x 2 = 244.8, so 245 pixels; a lone dot still gives 45. Points outside
// the pad count in full: (630 + 22.4) x 3 = 1957.2 becomes 1958.
INSTANTIATE_TEST_SUITE_P(
    Drawings, DrawingExport,
    ::testing::Values(ExportCase{{{QPointF(50, 50)}}, 2, QSize(45, 45)},                        // 22.4 pt square
                      ExportCase{{{QPointF(10, 80), QPointF(110, 80)}}, 2, QSize(245, 45)},      // 122.4 x 22.4
                      ExportCase{{{QPointF(-30, 10), QPointF(600, 300)}}, 3, QSize(1958, 938)}, // outside the pad
                      ExportCase{{{QPointF(0, 0), QPointF(40, 20), QPointF(80, 0)}, {QPointF(20, 40)}}, 2,
                                 QSize(205, 125)}));

// A stroke without points counts as nothing drawn, just like an empty list.
TEST(DrawingExport, NothingDrawnGivesNoImage)
{
    EXPECT_FALSE(SignaturePad::renderPng({}, 2));
    EXPECT_FALSE(SignaturePad::renderPng({{}}, 2));
}

// Exq or exq goes, with or without its dot, and outer blanks are trimmed. EXQ in capitals is not
// taken as the prefix and stays in the text.
TEST(StampEditor, SeedsTheLicenceWithoutItsPrefix)
{
    EXPECT_EQ(StampEditorModel::seededLicence(QStringLiteral("exq.12345")), QStringLiteral("12345"));
    EXPECT_EQ(StampEditorModel::seededLicence(QStringLiteral("  Exq 12345 ")), QStringLiteral("12345"));
    EXPECT_EQ(StampEditorModel::seededLicence(QStringLiteral("EXQ. 12345")), QStringLiteral("EXQ. 12345"));
    EXPECT_EQ(StampEditorModel::seededLicence(QStringLiteral("4471")), QStringLiteral("4471"));
}

TEST(StampEditor, KeepsAnExistingStampUntilAnExplicitChange)
{
    StampEditorModel editor;
    editor.setProperty("doctorName", QStringLiteral("Dra. Ana Gómez"));
    editor.setProperty("medicalLicenseNumber", QStringLiteral("Exq. 4471"));
    // These bytes are no picture, so finding them unchanged after start() shows that the stored
    // stamp was kept and not drawn again.
    editor.setProperty("initialStamp", QByteArray("stored stamp"));
    QSignalSpy edited(&editor, &StampEditorModel::stampEdited);
    editor.start();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(editor.stampData(), QByteArray("stored stamp"));
    EXPECT_EQ(editor.licenseLine(), QStringLiteral("Exq. 4471"));

    // A blank label drops the prefix, so the line becomes 4471 alone. The edit also replaces the
    // stored bytes with a newly drawn stamp, which is why they now decode as an image.
    editor.setExequaturLabel(QStringLiteral("  "));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first().at(1).toBool(), true) << "an explicit change is the doctor's";
    EXPECT_EQ(editor.licenseLine(), QStringLiteral("4471"));
    EXPECT_FALSE(QImage::fromData(editor.stampData()).isNull());

    StampEditorModel fresh;
    QSignalSpy generated(&fresh, &StampEditorModel::stampEdited);
    fresh.start();
    ASSERT_EQ(generated.count(), 1) << "with no stamp yet the editor makes one";
    EXPECT_EQ(generated.first().at(1).toBool(), false) << "the stamp made on opening counted as the doctor's";
    EXPECT_EQ(generated.first().at(2).toBool(), true);
}

// The initial ink is one of the swatches, so one of them shows as selected from the start.
TEST(StampEditor, TheCurrentInkIsOneOfTheSwatches)
{
    StampEditorModel editor;
    EXPECT_EQ(StampEditorModel::inkSwatches().indexOf(editor.inkName()), 0) << editor.inkName().toStdString();
    // The lookup compares text exactly, so inkName() must spell the colour just as the swatch list
    // does; otherwise indexOf gives -1.
    editor.setInkColor(QColor(QStringLiteral("#9b1c1c")));
    EXPECT_EQ(StampEditorModel::inkSwatches().indexOf(editor.inkName()), 3);
}

// Each ink is named in words for a screen reader, not by its colour code.
TEST(StampEditor, EveryInkHasANameInWords)
{
    const QStringList swatches = StampEditorModel::inkSwatches();
    const QStringList names = StampEditorModel::inkSwatchNames();
    // Names and swatches are paired by position, so the lists must be equally long and in the same
    // order.
    ASSERT_EQ(names.size(), swatches.size());
    EXPECT_EQ(names.first().toStdString(), "Navy blue");
    for (const QString &name : names) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.startsWith(u'#')) << name.toStdString();
        EXPECT_EQ(names.count(name), 1) << name.toStdString() << " names two inks";
    }
}

TEST(StampEditor, AnUploadIsDecodedCappedAndKeptAsPng)
{
    QTemporaryDir folder;
    QImage big(4000, 1000, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString bigFile = folder.filePath(QStringLiteral("stamp.jpg"));
    ASSERT_TRUE(big.save(bigFile, "JPEG"));
    // Named like a picture but holding text, so the import has to judge by the content. Its
    // failure must leave the generated stamp in use.
    const QString textFile = folder.filePath(QStringLiteral("notes.png"));
    QFile text(textFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();

    StampEditorModel editor;
    editor.start();
    editor.importStamp(QUrl::fromLocalFile(textFile));
    EXPECT_TRUE(editor.importing()) << "the file is read on the GUI thread";
    ASSERT_TRUE(test::waitUntil([&] { return !editor.importing(); }));
    EXPECT_FALSE(editor.errorText().isEmpty());
    EXPECT_FALSE(editor.usingCustom());

    editor.importStamp(QUrl::fromLocalFile(bigFile));
    ASSERT_TRUE(test::waitUntil([&] { return !editor.importing(); }));
    EXPECT_TRUE(editor.usingCustom());
    EXPECT_TRUE(editor.stampData().startsWith("\x89PNG"));
    // The longer side is cut to the limit and the shape kept: at 4:1, a height of 400 goes with a
    // width of 1600.
    EXPECT_EQ(QImage::fromData(editor.stampData()).size(), QSize(ImageData::maxStampSide, 400));
}

} // namespace
} // namespace mivra
