// The form picture placed beneath a claim page with libqpdf (in the paging module), as the stored
// file's bytes: Qt's PDF writer would decode it and deflate every pixel again for each claim, most
// of a page's cost.
#include "ClaimForms/StoredPicture.h"

#include "ClaimForms/PdfPaging.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QtEndian>

#include <exception>

namespace mivra::InsurerFormRenderer {

namespace {

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
// Given explicitly because the array also holds the literal's terminating zero.
constexpr qsizetype signatureSize = 8;
constexpr quint32 largestChunk = 0x7fffffff;

enum PngColorType { grey = 0, rgb = 2, paletted = 3 };

} // namespace

std::optional<StoredPicture> StoredPicture::fromPNG(const QByteArray &png)
{
    if (!png.startsWith(QByteArray::fromRawData(pngSignature, signatureSize)))
        return std::nullopt;
    StoredPicture picture;
    bool headerSeen = false;
    int colorType = -1;
    qsizetype at = signatureSize;
    // Besides its data a chunk takes 12 bytes: a big-endian length, a type and a checksum of 4
    // each. A header chunk of 13 data bytes at offset 8 thus puts the next one at 33.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        // Subtracting from the size, which the loop condition keeps from going negative, avoids an
        // overflowing sum. In a file of 100 bytes a chunk at 33 may hold at most 55.
        if (length > largestChunk || qsizetype(length) > png.size() - at - 12)
            return std::nullopt;
        const char *data = png.constData() + at + 8;
        // Moves on to the next chunk already here; the branches below read only through the data
        // pointer.
        at += 12 + qsizetype(length);
        if (type == "IHDR") {
            if (length < 13)
                return std::nullopt;
            // A size above the int range turns negative and is refused by the check below.
            picture.width = int(qFromBigEndian<quint32>(data));
            picture.height = int(qFromBigEndian<quint32>(data + 4));
            picture.bitsPerComponent = quint8(data[8]);
            colorType = quint8(data[9]);
            const bool interlaced = data[12] != 0;
            // Colour types with an alpha channel match neither test, and neither do 16-bit
            // samples.
            const bool rgbIn8Bits = colorType == rgb && picture.bitsPerComponent == 8;
            const bool upTo8Bits = (colorType == grey || colorType == paletted) && picture.bitsPerComponent <= 8;
            if (interlaced || (!rgbIn8Bits && !upTo8Bits) || picture.width <= 0 || picture.height <= 0)
                return std::nullopt;
            picture.colors = colorType == rgb ? 3 : 1;
            headerSeen = true;
        } else if (!headerSeen) {
            return std::nullopt;
        } else if (type == "PLTE") {
            picture.palette = QByteArray(data, length);
        } else if (type == "tRNS") {
            picture.hasTransparencyTable = true;
        } else if (type == "IDAT") {
            // The chunks are pieces of a single zlib stream, cut at arbitrary points, so they are
            // joined in file order with nothing between them.
            picture.deflatedRows.append(data, length);
        } else if (type == "IEND") {
            break;
        }
    }
    // Palette pixels mean nothing without a table of whole 3-byte colours.
    const bool paletteFits = colorType != paletted || (!picture.palette.isEmpty() && picture.palette.size() % 3 == 0);
    if (!headerSeen || picture.deflatedRows.isEmpty() || !paletteFits)
        return std::nullopt;
    // An RGB picture may carry a suggested palette; dropping it leaves a palette only where pixels
    // are indexes.
    if (colorType != paletted)
        picture.palette.clear();
    return picture;
}

std::optional<QByteArray> withPictureBeneath(const QByteArray &pdf, const StoredPicture &picture)
{
    const PdfPaging *paging = PdfPaging::opened();
    if (!paging)
        return std::nullopt;
    // A paging module that is not available and an exception while placing the picture both end as
    // an empty result, the latter with a warning in the log.
    try {
        return paging->withPictureBeneath(pdf, picture);
    } catch (const std::exception &error) {
        qCWarning(lcClaimForms).noquote() << "Could not place the form picture:" << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

} // namespace mivra::InsurerFormRenderer
