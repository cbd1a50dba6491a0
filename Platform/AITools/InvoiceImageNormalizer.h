#pragma once

#include "AITools/DocumentGeometry.h"

#include <QImage>
#include <QString>

#include <optional>
#include <stdexcept>

namespace mivra {

// Turns a photo of a paper invoice into an upright, reasonably sized JPEG before an AI tool reads
// it: decoded upright (the EXIF orientation applied), scaled to at most 2048 pixels on its longer
// side, straightened when the document's outline is found with enough confidence, flattened
// onto an opaque image and written at quality 85. Files that are not images (PDF invoices above
// all) are copied unchanged. Pure functions of their arguments: any thread may call them.
namespace InvoiceImageNormalizer {

inline constexpr int maximumPixelSize = 2048;
inline constexpr double documentConfidenceThreshold = 0.5; // strictly above is enough
inline constexpr int jpegQuality = 85;

class Error : public std::runtime_error
{
public:
    enum class Case { unreadableImage, couldNotCreateOpaqueImage, couldNotCreateEncoder, couldNotEncodeJPEG };
    explicit Error(Case errorCase);
    Case errorCase() const { return m_case; }

private:
    Case m_case;
};

using mivra::DocumentOutline;

// Writes the cleaned-up image as `destinationBase` + ".jpg", or copies a file that is not an image
// as `destinationBase` + its own extension; returns the written path. Throws Error, FileError
// when the copy fails, or LibraryUnavailable. A failed encoding leaves no file behind.
QString normalize(const QString &source, const QString &destinationBase);

// The file's type identifier: what its content says, else what its extension declares
// (ContentType::forFileContent); nothing when neither knows.
std::optional<QString> contentType(const QString &path);

// The most prominent document-like quadrilateral; nothing when none is found. These two open the
// document geometry module on first use and throw LibraryUnavailable when it cannot be opened.
std::optional<DocumentOutline> detectDocument(const QImage &image);
// The document warped to an upright rectangle when its outline is confident enough; nothing
// otherwise.
std::optional<QImage> correctPerspective(const QImage &image);

} // namespace InvoiceImageNormalizer
} // namespace mivra
