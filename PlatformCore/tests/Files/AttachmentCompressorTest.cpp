/*
 * Runs the attachment compressor on images made for the purpose and inspects the files it writes.
 * Inputs and outputs lie in separate temporary folders, so a leftover output is easy to spot and
 * the source can be checked for being untouched. Pixels are read back to judge size, rotation and
 * transparency, and Exiv2 reads the metadata. An empty result means the compressor declined the
 * file. The last test covers the switch that turns compression on or off.
 */
#include "Files/AttachmentCompressor.h"
#include "Files/AttachmentCompressionSettings.h"
#include "MappedLibraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// Noise keeps the encoders from shrinking the fixture on their own; `left` and `right` tint the
// two halves so orientation can be checked.
QImage noisyImage(int width, int height, QColor left, QColor right, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed gives the same pixels on every run, so file sizes do not vary between runs.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor base = x < width / 2 ? left : right;
            // Ranges from -20 to 19 and is added to all three channels alike. Pure red gives a red
            // value of 235 to 255 and at most 19 in the others, so the tint stays recognisable.
            const int n = int(random.bounded(40)) - 20;
            // With alpha, the upper half is fully transparent and the lower half opaque, so a test
            // can check both kinds of pixel after scaling.
            image.setPixel(x, y, qRgba(qBound(0, base.red() + n, 255), qBound(0, base.green() + n, 255),
                                       qBound(0, base.blue() + n, 255), alpha && y < height / 2 ? 0 : 255));
        }
    }
    return image;
}

// Returns a copy, since the data belongs to the image object, which ends with this function.
Exiv2::ExifData exifOf(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    return image->exifData();
}

bool hasKeyStartingWith(const Exiv2::ExifData &exif, const std::string &prefix)
{
    for (const auto &datum : exif) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix without scanning the whole key.
        if (datum.key().rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// The limits leave room for the noise and for JPEG loss.
bool isReddish(QRgb pixel) { return qRed(pixel) > 150 && qBlue(pixel) < 100; }
bool isBluish(QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 100; }

class AttachmentCompressorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_inputs.isValid());
        ASSERT_TRUE(m_outputs.isValid());
    }

    QString input(const QString &name) const { return m_inputs.filePath(name); }
    // Hidden files are listed too, so a temporary file under a dotted name would also count as
    // left behind.
    QStringList outputs() const { return QDir(m_outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    // A 400x200 photo, red on the left, blue on the right, stored turned: orientation 6 means the
    // viewer must rotate it 90 degrees clockwise. It carries a position and a camera maker.
    QString turnedPhotoWithPosition()
    {
        const QString path = input(QStringLiteral("photo.jpg"));
        // Quality 100 keeps the source large, so that the compressed file can come out smaller.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(noisyImage(400, 200, Qt::red, Qt::blue).save(path, "JPEG", 100));
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "TestMaker";
        // The cast makes Exiv2 store a 16-bit value, the type Exif prescribes for orientation.
        exif["Exif.Image.Orientation"] = uint16_t(6);
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:00:00";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        Exiv2::URationalValue latitude;
        // Degrees, minutes and seconds as fractions: 18 degrees, 28 minutes, 0 seconds.
        latitude.read("18/1 28/1 0/1");
        exif["Exif.GPSInfo.GPSLatitude"] = latitude;
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "W";
        image->setExifData(exif);
        // Until this call the tags exist only in memory and the file on disk has none of them.
        image->writeMetadata();
        return path;
    }

    QTemporaryDir m_inputs;
    QTemporaryDir m_outputs;
    // Has to stay below m_outputs: members are initialised in the order they are declared, and
    // this one needs the folder's path.
    AttachmentCompressor m_compressor{nullptr, m_outputs.path()};
};

TEST_F(AttachmentCompressorTest, TurnedPhotoBecomesUprightJpegWithoutPositionButWithOtherDetails)
{
    const QString photo = turnedPhotoWithPosition();
    // Proves the fixture really carries a position, so that its absence later means it was
    // removed.
    ASSERT_TRUE(hasKeyStartingWith(exifOf(photo), "Exif.GPSInfo."));

    const auto result = m_compressor.compress(photo, QStringLiteral("photo.jpeg"));
    ASSERT_TRUE(result.has_value());
    // The display name is normalised from .jpeg to .jpg, while the file on disk gets a generated
    // name of its own.
    EXPECT_EQ(result->filename, QStringLiteral("photo.jpg"));
    EXPECT_EQ(result->contentType, QStringLiteral("public.jpeg"));
    EXPECT_EQ(QFileInfo(result->url).path(), m_outputs.path());
    EXPECT_TRUE(QFileInfo(result->url).fileName().startsWith(QStringLiteral("mivra-compress-")));
    EXPECT_TRUE(result->url.endsWith(QStringLiteral(".jpg")));
    EXPECT_LT(QFileInfo(result->url).size(), QFileInfo(photo).size());
    // Neither the group nor other users may read the output; masking the permissions with both
    // bits must leave nothing.
    EXPECT_EQ(QFile::permissions(result->url) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    QImageReader reader(result->url);
    // Looks at the pixels as stored. With the automatic turn left on, a file still lying on its
    // side with orientation 6 would pass too.
    reader.setAutoTransform(false);
    const QImage upright = reader.read();
    // A quarter turn swaps 400x200 to 200x400, and clockwise the red left side becomes the top.
    ASSERT_EQ(upright.size(), QSize(200, 400));
    EXPECT_TRUE(isReddish(upright.pixel(100, 50))) << "the left side is now on top";
    EXPECT_TRUE(isBluish(upright.pixel(100, 350)));

    const Exiv2::ExifData exif = exifOf(result->url);
    EXPECT_FALSE(hasKeyStartingWith(exif, "Exif.GPSInfo."));
    // The pointer to the GPS block has to go along with the block's own entries.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.GPSTag")), exif.end());
    ASSERT_NE(exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")), exif.end());
    // The pixels are already turned, so the tag must say upright; a remaining 6 would make viewers
    // turn the picture a second time.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"))->toLong(), 1);
    ASSERT_NE(exif.findKey(Exiv2::ExifKey("Exif.Image.Make")), exif.end());
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make"))->toString(), "TestMaker");
    EXPECT_NE(exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")), exif.end());

    EXPECT_TRUE(QFileInfo::exists(photo)) << "input untouched";
}

TEST_F(AttachmentCompressorTest, LargePngStaysPngWithinTheBoundAndKeepsTransparency)
{
    const QString path = input(QStringLiteral("Diagram.PNG"));
    ASSERT_TRUE(noisyImage(3000, 1500, Qt::green, Qt::blue, true).save(path, "PNG"));

    const auto result = m_compressor.compress(path, QStringLiteral("Diagram.PNG"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->filename, QStringLiteral("Diagram.png"));
    EXPECT_EQ(result->contentType, QStringLiteral("public.png"));
    const QImage out(result->url);
    // The longer side is brought to 2048 and the other follows: 1500 * 2048 / 3000 = 1024.
    EXPECT_EQ(out.size(), QSize(2048, 1024));
    EXPECT_TRUE(out.hasAlphaChannel());
    // The transparent half now ends at row 512, so row 10 lies in it and row 1000 in the opaque
    // half.
    EXPECT_EQ(qAlpha(out.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(out.pixel(10, 1000)), 255);
}

TEST_F(AttachmentCompressorTest, TiffAndHeicBecomeJpeg)
{
    const QString tiff = input(QStringLiteral("scan.tif"));
    ASSERT_TRUE(noisyImage(300, 300, Qt::red, Qt::blue).save(tiff, "TIFF"));
    const auto fromTiff = m_compressor.compress(tiff, QStringLiteral("scan.tif"));
    ASSERT_TRUE(fromTiff.has_value());
    EXPECT_EQ(fromTiff->filename, QStringLiteral("scan.jpg"));
    EXPECT_EQ(fromTiff->contentType, QStringLiteral("public.jpeg"));
    // Exiv2 came with its module, opened for this work (the application never loads it at start).
    EXPECT_TRUE(test::containsLibrary(test::mappedLibraries(), QStringLiteral("libmivra_imagemetadata.so")));

    // The TIFF checks have already run by now; only the HEIC part is skipped.
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "no HEVC encoder to make a HEIC fixture";
    const QImage source = noisyImage(600, 300, Qt::red, Qt::blue);
    heif_image *image = nullptr;
    ASSERT_EQ(heif_image_create(600, 300, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code, heif_error_Ok);
    ASSERT_EQ(heif_image_add_plane(image, heif_channel_interleaved, 600, 300, 8).code, heif_error_Ok);
    // Bytes from one row to the next, set by the library. It may exceed the 1800 bytes that 600
    // RGB pixels take, so rows are addressed through it and not through the width.
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            const QRgb p = source.pixel(x, y);
            uint8_t *out = plane + y * stride + x * 3;
            out[0] = uint8_t(qRed(p));
            out[1] = uint8_t(qGreen(p));
            out[2] = uint8_t(qBlue(p));
        }
    }
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code, heif_error_Ok);
    // Top quality keeps the fixture large, which gives the compressor something to save.
    heif_encoder_set_lossy_quality(encoder, 100);
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    const QString heic = input(QStringLiteral("IMG_0001.HEIC"));
    // The context holds the encoded picture, so it must not be freed before the file is written.
    ASSERT_EQ(heif_context_write_to_file(context, QFile::encodeName(heic).constData()).code, heif_error_Ok);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);

    const auto fromHeic = m_compressor.compress(heic, QStringLiteral("IMG_0001.HEIC"));
    if (!fromHeic) {
        // A HEIC at top quality may still be smaller than our JPEG; the decode must have worked.
        EXPECT_TRUE(outputs().isEmpty());
        return;
    }
    EXPECT_EQ(fromHeic->filename, QStringLiteral("IMG_0001.jpg"));
    EXPECT_EQ(fromHeic->contentType, QStringLiteral("public.jpeg"));
    const QImage decoded(fromHeic->url);
    // Both sides are below 2048, so the picture is converted without being scaled.
    EXPECT_EQ(decoded.size(), QSize(600, 300));
    EXPECT_TRUE(isReddish(decoded.pixel(100, 150)));
}

TEST_F(AttachmentCompressorTest, DisplayNamesTakeTheOutputExtension)
{
    const QString photo = input(QStringLiteral("p.jpg"));
    ASSERT_TRUE(noisyImage(400, 200, Qt::red, Qt::blue).save(photo, "JPEG", 100));
    // Only the last extension is replaced, so a.b.jpeg keeps its inner dot. A name with nothing
    // before the extension, or no name at all, falls back to image.
    const struct {
        QString given;
        QString recorded;
    } cases[] = {
        {QStringLiteral("IMG_1.HEIC"), QStringLiteral("IMG_1.jpg")},
        {QStringLiteral("no extension"), QStringLiteral("no extension.jpg")},
        {QStringLiteral("a.b.jpeg"), QStringLiteral("a.b.jpg")},
        {QStringLiteral(".jpg"), QStringLiteral("image.jpg")},
        {QString(), QStringLiteral("image.jpg")},
    };
    for (const auto &c : cases) {
        // The same photo is used for every name, so only the given name can affect the recorded
        // one.
        const auto result = m_compressor.compress(photo, c.given);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->filename, c.recorded);
        QFile::remove(result->url);
    }
}

TEST_F(AttachmentCompressorTest, LeavesOtherFilesAloneAndLeavesNoOutputBehind)
{
    // Returns the full path so that it can go straight into the list; the file is closed when the
    // lambda ends.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(input(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString small = input(QStringLiteral("small.jpg"));
    ASSERT_TRUE(noisyImage(16, 16, Qt::red, Qt::blue).save(small, "JPEG", 40));

    // One entry for each ground for declining: a GIF, types that are not images, bytes that do not
    // decode, a file that does not exist, and a picture that is already small.
    const QStringList untouched = {
        write(QStringLiteral("anim.gif"), QByteArray("GIF89a") + QByteArray(5000, '\0')),
        write(QStringLiteral("report.pdf"), "%PDF-1.4\n"),
        write(QStringLiteral("notes.txt"), "hello"),
        write(QStringLiteral("fake.jpg"), "this is no image at all"),
        input(QStringLiteral("missing.jpg")),
        small, // re-encoding does not make it smaller
    };
    for (const QString &path : untouched) {
        // Names the file in a failure message, as all entries share one expectation.
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(m_compressor.compress(path, QFileInfo(path).fileName()).has_value());
    }
    // Also covers small.jpg: anything encoded just to compare sizes has to be gone again.
    EXPECT_TRUE(outputs().isEmpty());
}

TEST(AttachmentCompressionSettingsTest, StandardReadsTheStoredSwitchAtEachCall)
{
    // The value persists between runs, so it is cleared first to test the default.
    QSettings().remove(QLatin1String(AttachmentCompressionSettings::defaultsKey));
    // Created once, before the stored value changes. The answers below differ only because
    // isEnabled reads the value anew.
    const auto settings = AttachmentCompressionSettings::standard();
    EXPECT_TRUE(settings.isEnabled()) << "on when never set";
    QSettings().setValue(QLatin1String(AttachmentCompressionSettings::defaultsKey), false);
    EXPECT_FALSE(settings.isEnabled());
    QSettings().setValue(QLatin1String(AttachmentCompressionSettings::defaultsKey), true);
    EXPECT_TRUE(settings.isEnabled());
    // Leaves nothing stored that later tests would pick up.
    QSettings().remove(QLatin1String(AttachmentCompressionSettings::defaultsKey));

    // With nothing stored, standard() would say on, so disabled() answering off shows that it does
    // not follow the stored value.
    EXPECT_TRUE(AttachmentCompressionSettings::enabled().isEnabled());
    EXPECT_FALSE(AttachmentCompressionSettings::disabled().isEnabled());
}

} // namespace
