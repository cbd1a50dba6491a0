#pragma once

#include <libheif/heif.h>

#include <QString>

namespace mivra {

// The libheif functions HeifImage calls, looked up the first time a HEIC or HEIF picture is
// decoded. Linked into the application, libheif and its codecs (AV1, HEVC) would
// load at every start.
struct HeifLibrary {
    decltype(&::heif_context_alloc) heif_context_alloc = nullptr;
    decltype(&::heif_context_free) heif_context_free = nullptr;
    decltype(&::heif_context_read_from_file) heif_context_read_from_file = nullptr;
    decltype(&::heif_context_read_from_memory_without_copy) heif_context_read_from_memory_without_copy = nullptr;
    decltype(&::heif_context_get_primary_image_handle) heif_context_get_primary_image_handle = nullptr;
    decltype(&::heif_image_handle_release) heif_image_handle_release = nullptr;
    decltype(&::heif_decode_image) heif_decode_image = nullptr;
    decltype(&::heif_image_release) heif_image_release = nullptr;
    decltype(&::heif_image_get_plane_readonly) heif_image_get_plane_readonly = nullptr;
    decltype(&::heif_image_get_width) heif_image_get_width = nullptr;
    decltype(&::heif_image_get_height) heif_image_get_height = nullptr;

    // Loaded once per process by the SONAME this build was compiled against; null when it cannot
    // be loaded or lacks a function, with the reason in `error`. Thread-safe.
    static const HeifLibrary *load(QString *error = nullptr);
};

} // namespace mivra
