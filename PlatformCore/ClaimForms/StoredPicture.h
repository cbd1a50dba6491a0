#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace mivra::InsurerFormRenderer {

// A stored PNG as a PDF image can carry it without decoding: PNG's compressed pixel data is a
// zlib stream with PNG predictors, which PDF's FlateDecode reads as it is. Only pictures whose
// pixels mean the same in both: no alpha channel, no interlacing, at most 8 bits; a picture with
// a transparency table is embedded only when none of its pixels uses it (see the caller).
struct StoredPicture {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    int colors = 1;          // 1 (grey or palette index) or 3 (RGB)
    QByteArray palette;      // RGB triples when the pixels are palette indexes
    QByteArray deflatedRows; // the IDAT chunks' data, joined
    bool hasTransparencyTable = false; // a tRNS chunk: some colours may be transparent

    // Nothing when the data is no PNG, its chunks are damaged or a PDF would read it differently.
    static std::optional<StoredPicture> fromPNG(const QByteArray &png);
};

// The one-page PDF with the picture stretched over its whole page beneath what the page draws;
// nothing when the PDF cannot be read.
std::optional<QByteArray> withPictureBeneath(const QByteArray &pdf, const StoredPicture &picture);

} // namespace mivra::InsurerFormRenderer
