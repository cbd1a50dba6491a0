/*
 * Fills a table of libheif function pointers at run time. load() passes a lambda to
 * loadFunctionsOnce, which opens the library by its major version, resolves each name into its
 * field and returns the library's error text.
 */
#include "Files/HeifLibrary.h"

#include "Native/NativeLibrary.h"

namespace mivra {

const HeifLibrary *HeifLibrary::load(QString *error)
{
    return loadFunctionsOnce<HeifLibrary>(error, [](HeifLibrary &f) {
        // The major version sits in the top byte: 0x01110000 >> 24 gives 1.
        NativeLibrary heif(QStringLiteral("heif"), LIBHEIF_NUMERIC_VERSION >> 24);
        // A function added to the struct needs its line here too, or its pointer stays null.
        heif.resolve(f.heif_context_alloc, "heif_context_alloc")
            .resolve(f.heif_context_free, "heif_context_free")
            .resolve(f.heif_context_read_from_file, "heif_context_read_from_file")
            .resolve(f.heif_context_read_from_memory_without_copy, "heif_context_read_from_memory_without_copy")
            .resolve(f.heif_context_get_primary_image_handle, "heif_context_get_primary_image_handle")
            .resolve(f.heif_image_handle_release, "heif_image_handle_release")
            .resolve(f.heif_decode_image, "heif_decode_image")
            .resolve(f.heif_image_release, "heif_image_release")
            .resolve(f.heif_image_get_plane_readonly, "heif_image_get_plane_readonly")
            .resolve(f.heif_image_get_width, "heif_image_get_width")
            .resolve(f.heif_image_get_height, "heif_image_get_height");
        return heif.error();
    });
}

} // namespace mivra
