// The image metadata module: Exiv2 behind ImageMetadata, built as a module of its own so that
// Exiv2 loads only when a picture is compressed.
#include "Files/ImageMetadata.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <mutex>

namespace mivra {

namespace {

// Exiv2's process-wide setup, run before the first file is opened. XmpParser::initialize() is not
// thread-safe, so call_once makes concurrent first readers wait for one run. enableBMFF() lets
// Exiv2 open HEIF-type containers.
void prepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Warnings about odd maker notes would only clutter the log.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

std::string nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Exiv2's messages name the file: the log gets the error's code only.
QString safeReason(const std::exception &failure)
{
    if (const auto *exiv = dynamic_cast<const Exiv2::AnyError *>(&failure))
        return QStringLiteral("Exiv2 error %1").arg(exiv->code());
    return QStringLiteral("std::exception");
}

// Holds copies of the three metadata sets, independent of the file they came from, so they can be
// changed and then written into another picture.
class ExivMetadata : public ImageMetadata
{
public:
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;

    int exifOrientation() const override
    {
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        // A tag can be present with no values; it counts as absent, since there is nothing to
        // convert.
        if (it == exif.end() || it->count() == 0)
            return 1;
        const long value = it->toLong();
        return value >= 1 && value <= 8 ? int(value) : 1;
    }

    void prepareForOutput(int width, int height) override
    {
        // erase() returns the iterator after the removed entry, so the loop advances by itself
        // only when it keeps one.
        for (auto it = exif.begin(); it != exif.end();) {
            if (it->groupName() == "GPSInfo" || it->key() == "Exif.Image.GPSTag")
                it = exif.erase(it);
            else
                ++it;
        }
        Exiv2::ExifThumb(exif).erase();
        // Indexing adds the tag when it is missing, so the output states its orientation either
        // way. The uint16_t makes the value an EXIF SHORT, the type this tag has.
        exif["Exif.Image.Orientation"] = uint16_t(1);
        // Looks the key up first because exif[key] would create it: a picture without recorded
        // dimensions gets none.
        const auto setIfPresent = [&](const char *key, uint32_t value) {
            if (exif.findKey(Exiv2::ExifKey(key)) != exif.end())
                exif[key] = value;
        };
        setIfPresent("Exif.Photo.PixelXDimension", uint32_t(width));
        setIfPresent("Exif.Photo.PixelYDimension", uint32_t(height));

        const auto iptcOrientation = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.ImageOrientation"));
        if (iptcOrientation != iptc.end())
            iptc.erase(iptcOrientation);

        for (auto it = xmp.begin(); it != xmp.end();) {
            // rfind() with position 0 tests for a prefix: "Xmp.exif.GPSLatitude" matches,
            // "Xmp.exif.PixelXDimension" does not.
            if (it->key().rfind("Xmp.exif.GPS", 0) == 0)
                it = xmp.erase(it);
            else
                ++it;
        }
        if (xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end())
            xmp["Xmp.tiff.Orientation"] = "1";
    }

    bool writeTo(const QString &path, QString *error) const override
    {
        try {
            auto image = Exiv2::ImageFactory::open(nativePath(path));
            if (image.get() == nullptr)
                return false;
            image->setExifData(exif);
            image->setIptcData(iptc);
            image->setXmpData(xmp);
            image->writeMetadata();
            return true;
        } catch (const std::exception &failure) {
            if (error)
                *error = safeReason(failure);
            return false;
        }
    }
};

class ExivModule : public ImageMetadataModule
{
public:
    std::unique_ptr<ImageMetadata> read(const QString &path, QString *error) const override
    {
        prepareLibrary();
        auto metadata = std::make_unique<ExivMetadata>();
        try {
            auto image = Exiv2::ImageFactory::open(nativePath(path));
            if (image.get() == nullptr)
                return metadata;
            image->readMetadata();
            metadata->exif = image->exifData();
            metadata->iptc = image->iptcData();
            metadata->xmp = image->xmpData();
        } catch (const std::exception &failure) {
            if (error)
                *error = safeReason(failure);
            // A fresh object, not `metadata`: a throw midway could leave some sets filled and
            // others not.
            return std::make_unique<ExivMetadata>();
        }
        return metadata;
    }
};

} // namespace

} // namespace mivra

extern "C" __attribute__((visibility("default"))) const void *mivraImageMetadataModule()
{
    static const mivra::ExivModule module;
    // Cast to the interface before the pointer becomes const void*, so that the receiver can cast
    // it back to exactly that type. The module is a static and stays owned here.
    return static_cast<const mivra::ImageMetadataModule *>(&module);
}
