#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace mivra {

class FileStorageManager;

// Small upright pictures of stored files, made off the GUI thread: a photo is decoded straight at
// thumbnail size with its orientation applied, a PDF shows its first page, a HEIC or HEIF photo
// goes through libheif. Sealed files are opened with the store's key, plain ones read as they lie.
// Any thread; nothing throws.
namespace ThumbnailDecoder {

// The longer side of every thumbnail, in pixels.
inline constexpr int maxPixelSize = 224;

enum class Folder { attachments, insuranceInvoices };

// The thumbnail of the stored file at `relativePath` in `folder`, at most `maxPixel` on its longer
// side; nothing when the file is missing, cannot be opened or holds no picture.
std::optional<QImage> thumbnail(const FileStorageManager &files, Folder folder, const QString &relativePath,
                                int maxPixel = maxPixelSize);

// The thumbnail of plain bytes: a picture QImageReader knows, or a PDF's first page.
std::optional<QImage> fromBytes(const QByteArray &plain, int maxPixel = maxPixelSize);

// The thumbnail of a HEIC or HEIF file that lies unsealed at `path`.
std::optional<QImage> fromHeifFile(const QString &path, int maxPixel = maxPixelSize);

} // namespace ThumbnailDecoder
} // namespace mivra
