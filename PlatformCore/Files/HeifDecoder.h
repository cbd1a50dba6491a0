#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace mivra::HeifDecoder {

// The primary image of a HEIC or HEIF file with its rotation and mirroring applied by the
// decoder; nothing when the file cannot be read or decoded (`sourceOpened` says whether libheif
// could open it at all). libheif is loaded on first use; throws LibraryUnavailable when it cannot
// be. Any thread.
std::optional<QImage> decode(const QString &path, bool &sourceOpened);

} // namespace mivra::HeifDecoder
