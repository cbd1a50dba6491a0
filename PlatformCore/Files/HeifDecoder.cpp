/*
 * Turns a HEIF file into an RGBA QImage that owns its pixels. decode() makes sure libheif is
 * loaded, then goes from context to primary image handle to decoded image, each held by a
 * unique_ptr whose HeifDeleter overload calls the matching libheif release. Once the library is
 * loaded, a failing step returns nothing instead of throwing.
 */
#include "Files/HeifDecoder.h"

#include "Files/HeifLibrary.h"
#include "Native/NativeLibrary.h"

#include <QFile>

#include <memory>

namespace mivra {

namespace {

// libheif's functions, once decode() has loaded them: every object below was made by it.
const HeifLibrary &heif()
{
    // Dereferences without a null check, so it may run only after a load() that succeeded.
    return *HeifLibrary::load();
}

struct HeifDeleter {
    void operator()(heif_context *c) const { heif().heif_context_free(c); }
    void operator()(heif_image_handle *h) const { heif().heif_image_handle_release(h); }
    void operator()(heif_image *i) const { heif().heif_image_release(i); }
};

} // namespace

std::optional<QImage> HeifDecoder::decode(const QString &path, bool &sourceOpened)
{
    if (QString reason; !HeifLibrary::load(&reason))
        throw LibraryUnavailable(QStringLiteral("libheif"), reason);
    std::unique_ptr<heif_context, HeifDeleter> context(heif().heif_context_alloc());
    sourceOpened = false;
    if (!context || heif().heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code
            != heif_error_Ok)
        return std::nullopt;
    sourceOpened = true;
    heif_image_handle *rawHandle = nullptr;
    if (heif().heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image_handle, HeifDeleter> handle(rawHandle);
    heif_image *rawImage = nullptr;
    if (heif().heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, HeifDeleter> image(rawImage);
    int stride = 0;
    const uint8_t *pixels = heif().heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif().heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif().heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    // The QImage only wraps libheif's plane, whose rows lie `stride` bytes apart and may be longer
    // than width * 4. copy() gives the result its own pixels before `image` releases the plane on
    // return.
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}

} // namespace mivra
