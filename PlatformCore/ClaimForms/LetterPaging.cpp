// Reading and re-paging claim and invoice PDFs through the paging module (PdfPaging), which
// opens at the first such call.
#include "ClaimForms/InsurerFormRenderer.h"
#include "ClaimForms/PdfPaging.h"

#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Native/NativeModule.h"

#include <exception>

namespace mivra {

const PdfPaging *PdfPaging::opened()
{
    // The static keeps a failure as well as a success: after one failed open the pointer stays
    // null, the warning is not repeated and no later call tries again.
    static const PdfPaging *const paging = [] {
        const auto module = NativeModule::open<PdfPaging>(QString::fromLatin1(fileName), entryPoint);
        if (!module.interface)
            qCWarning(lcClaimForms).noquote() << "Could not read PDF pages:" << module.error;
        return module.interface;
    }();
    return paging;
}

namespace InsurerFormRenderer {

// The caller gets a usable document in every handled case: without the module, or when the paging
// throws a standard exception, the bytes come back as they were given.
QByteArray letterSizedPDF(const QByteArray &pdf)
{
    const PdfPaging *paging = PdfPaging::opened();
    if (!paging)
        return pdf;
    try {
        return paging->letterSized(pdf);
    } catch (const std::exception &error) {
        qCWarning(lcClaimForms).noquote() << "Kept an invoice PDF on its own paper size:"
                                          << SafeErrorDescription::describe(error);
        return pdf;
    }
}

// 0 stands for an unreadable PDF and for a module that did not open, so a caller cannot tell the
// two apart from the result.
int pdfPageCount(const QByteArray &pdf)
{
    const PdfPaging *paging = PdfPaging::opened();
    if (!paging)
        return 0;
    try {
        return paging->pageCount(pdf);
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace InsurerFormRenderer

} // namespace mivra
