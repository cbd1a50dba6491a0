#pragma once

#include <QString>

#include <memory>

namespace mivra {

// A picture's metadata (EXIF, IPTC and XMP) as the attachment compressor carries it from the
// input to the re-encoded output. Read and written by the image metadata module (Exiv2), which
// the compressor opens the first time it needs it (NativeModule). Nothing here throws.
class ImageMetadata
{
public:
    virtual ~ImageMetadata() = default;

    // The EXIF orientation, 1...8; 1 when absent or out of range.
    virtual int exifOrientation() const = 0;
    // Readies it for the re-encoded pixels of `width` x `height`: no location data anywhere,
    // orientation up, no embedded thumbnail of the old pixels, the new dimensions; everything
    // else passes through.
    virtual void prepareForOutput(int width, int height) = 0;
    // Writes it into the picture at `path`; false with a reason fit for the log in `error`.
    virtual bool writeTo(const QString &path, QString *error) const = 0;
};

// The module's interface, offered by its entry point for the rest of the process.
class ImageMetadataModule
{
public:
    static constexpr char fileName[] = "libmivra_imagemetadata.so";
    static constexpr char entryPoint[] = "mivraImageMetadataModule";

    // The picture's metadata; empty metadata, with a reason fit for the log in `error`, when
    // it cannot be read.
    virtual std::unique_ptr<ImageMetadata> read(const QString &path, QString *error) const = 0;

protected:
    ~ImageMetadataModule() = default;
};

} // namespace mivra
