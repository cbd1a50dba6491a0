#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace mivra::HeifImage {

// HEIC and HEIF pictures (what phones take), decoded by libheif, loaded on first use. The
// decoder applies the picture's own rotation and mirroring, so the image comes back upright.
// Both throw LibraryUnavailable when libheif cannot be loaded.

// The primary image of the file; nothing when it holds none. `opened` says whether the file could
// be read as HEIF at all.
std::optional<QImage> decodeFile(const QString &path, bool &opened);
// The primary image in the bytes; nothing when they hold none.
std::optional<QImage> decode(const QByteArray &bytes);

// Whether the bytes start like a HEIF file (an "ftyp" box with a HEIF brand).
bool looksLikeHeif(const QByteArray &bytes);

} // namespace mivra::HeifImage
