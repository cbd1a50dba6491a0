#pragma once

#include "ClaimForms/StoredPicture.h"

#include <QByteArray>

#include <optional>

namespace mivra {

// The work done on a PDF's own objects with libqpdf: counting pages, placing a page on Letter
// paper and laying the form picture beneath a claim page. It lives in a module of its own
// (NativeModule), opened the first time a PDF is read this way, so that libqpdf and the TLS and
// crypto libraries it pulls in stay out of every start. Each call throws what libqpdf throws for
// data it cannot read.
class PdfPaging
{
public:
    static constexpr char fileName[] = "libmivra_pdfpaging.so";
    static constexpr char entryPoint[] = "mivraPdfPaging";

    // The module, opened once per process; nullptr (logged once) when it cannot be opened.
    static const PdfPaging *opened();

    virtual int pageCount(const QByteArray &pdf) const = 0;
    // The first page placed centred on a Letter page, as InsurerFormRenderer::letterSizedPDF
    // describes; the data unchanged when it needs no new page.
    virtual QByteArray letterSized(const QByteArray &pdf) const = 0;
    // The one-page document with the picture stretched over its whole page beneath what the page
    // draws; nothing when it has other than one page.
    virtual std::optional<QByteArray> withPictureBeneath(const QByteArray &pdf,
                                                         const InsurerFormRenderer::StoredPicture &picture) const = 0;

protected:
    ~PdfPaging() = default;
};

} // namespace mivra
