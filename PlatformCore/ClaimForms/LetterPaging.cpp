// Re-paging of claim PDFs onto Letter pages with libqpdf: Qt can draw PDFs but cannot place an
// existing PDF page, as vectors, inside a new one.
#include "ClaimForms/InsurerFormRenderer.h"

#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace mivra::InsurerFormRenderer {

namespace {

constexpr double letterShort = 612;
constexpr double letterLong = 792;
constexpr double tolerance = 1;

QByteArray repaged(QPDFPageObjectHelper page, const QPDFObjectHandle::Rectangle &box, double targetWidth,
                   double targetHeight)
{
    QPDF out;
    out.emptyPDF();
    const QPDFObjectHandle form = out.copyForeignObject(page.getFormXObjectForPage(false));
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    const double dx = (targetWidth - width) / 2 - box.llx;
    const double dy = (targetHeight - height) / 2 - box.lly;
    const std::string content = "q 1 0 0 1 " + QPDFObjectHandle::newReal(dx, 3).unparse() + " " +
                                QPDFObjectHandle::newReal(dy, 3).unparse() + " cm /Fx0 Do Q\n";
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Fx0", form);
    resources.replaceKey("/XObject", xobjects);
    QPDFObjectHandle newPage = QPDFObjectHandle::newDictionary();
    newPage.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    newPage.replaceKey("/MediaBox",
                       QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, targetWidth, targetHeight)));
    newPage.replaceKey("/Resources", resources);
    newPage.replaceKey("/Contents", QPDFObjectHandle::newStream(&out, content));
    QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(out.makeIndirectObject(newPage)), false);

    QPDFWriter writer(out);
    writer.setOutputMemory();
    // Without it the output claims PDF 1.3 although the placed page may need more.
    writer.setMinimumPDFVersion(out.getPDFVersion() < "1.4" ? std::string("1.4") : out.getPDFVersion());
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace

QByteArray letterSizedPDF(const QByteArray &pdf)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("claim.pdf", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty())
            return pdf;
        const QPDFObjectHandle::Rectangle box = pages.front().getMediaBox().getArrayAsRectangle();
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        const bool landscape = height < width;
        const double targetWidth = landscape ? letterLong : letterShort;
        const double targetHeight = landscape ? letterShort : letterLong;
        const bool notLarger = width <= targetWidth + tolerance && height <= targetHeight + tolerance;
        const bool smaller = width < targetWidth - tolerance || height < targetHeight - tolerance;
        if (!notLarger || !smaller)
            return pdf;
        return repaged(pages.front(), box, targetWidth, targetHeight);
    } catch (const std::exception &error) {
        qCWarning(lcClaimForms).noquote() << "Kept an invoice PDF on its own paper size:"
                                          << SafeErrorDescription::describe(error);
        return pdf;
    }
}

int pdfPageCount(const QByteArray &pdf)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("invoice", pdf.constData(), size_t(pdf.size()));
        return int(QPDFPageDocumentHelper(document).getAllPages().size());
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace mivra::InsurerFormRenderer
