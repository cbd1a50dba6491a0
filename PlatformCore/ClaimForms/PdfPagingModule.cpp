// The PDF paging module: libqpdf behind PdfPaging, built as a module of its own so that libqpdf
// (and the TLS and crypto libraries it links) loads only when a PDF is first read this way.
// Qt can draw PDFs but cannot place an existing page, as vectors, inside a new one, nor keep a
// picture's compressed rows as they are stored.
#include "ClaimForms/PdfPaging.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace mivra {

namespace {

using InsurerFormRenderer::StoredPicture;

// Used both as the key in the page's XObject resources and as the operand of Do in the page
// content; the two must stay the same or the picture is not found. An entry the page already has
// under this name is replaced.
constexpr const char *pictureName = "/FormPicture";

// The explicit length keeps zero bytes, which compressed rows and palettes can contain.
std::string asString(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The document reads from the given bytes without copying them, so pdf must stay alive and
// unchanged for as long as the document is used. The name only labels the library's error
// messages. Throws when the data cannot be parsed.
void open(QPDF &document, const QByteArray &pdf, const char *name)
{
    document.setSuppressWarnings(true);
    document.processMemoryFile(name, pdf.constData(), size_t(pdf.size()));
}

// What a writer set to write to memory (setOutputMemory) wrote.
QByteArray written(QPDFWriter &writer)
{
    // The QByteArray constructor copies the bytes, so the result outlives both the writer and its
    // buffer.
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// US Letter, 8.5 by 11 inches, at 72 points per inch. The tolerance of one point absorbs rounded
// page sizes, so a page of 611.5 by 792 counts as Letter already.
constexpr double letterShort = 612;
constexpr double letterLong = 792;
constexpr double tolerance = 1;

// The page, as a form, centred on a new page of the target size.
QByteArray repaged(QPDFPageObjectHelper page, const QPDFObjectHandle::Rectangle &box, double targetWidth,
                   double targetHeight)
{
    QPDF out;
    out.emptyPDF();
    // An object belongs to one document, so the form and what it refers to must be copied into the
    // new one before it can be used there. The source document has to stay open until the writer
    // has finished, which holds because the caller keeps it on its stack.
    const QPDFObjectHandle form = out.copyForeignObject(page.getFormXObjectForPage(false));
    const double width = box.urx - box.llx;
    const double height = box.ury - box.lly;
    // Subtracting the box's lower-left corner makes up for pages whose media box does not start at
    // the origin. A 420 by 595 page at (0, 0) on 612 by 792 moves by 96 and 98.5; if its box
    // started at (10, 0), dx would be 86.
    const double dx = (targetWidth - width) / 2 - box.llx;
    const double dy = (targetHeight - height) / 2 - box.lly;
    // The matrix only moves the form and keeps its size. The name /Fx0 must match the key put into
    // the XObject dictionary below.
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
    // The page has to be an indirect object of the output document before it can join the page
    // tree; false adds it at the end.
    QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(out.makeIndirectObject(newPage)), false);

    QPDFWriter writer(out);
    writer.setOutputMemory();
    // Without it the output claims PDF 1.3 although the placed page may need more.
    writer.setMinimumPDFVersion(out.getPDFVersion() < "1.4" ? std::string("1.4") : out.getPDFVersion());
    writer.write();
    return written(writer);
}

// Has no fields: each call parses its own document from the bytes, so the one shared instance
// carries nothing from call to call.
class QpdfPaging final : public PdfPaging
{
public:
    int pageCount(const QByteArray &pdf) const override
    {
        QPDF document;
        open(document, pdf, "invoice");
        return int(QPDFPageDocumentHelper(document).getAllPages().size());
    }

    // Only the first page reaches a new document, so the further pages of a longer PDF are dropped
    // when it is re-paged, yet kept when the data is returned unchanged.
    QByteArray letterSized(const QByteArray &pdf) const override
    {
        QPDF document;
        open(document, pdf, "claim.pdf");
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty())
            return pdf;
        const QPDFObjectHandle::Rectangle box = pages.front().getMediaBox().getArrayAsRectangle();
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        // A square page counts as portrait.
        const bool landscape = height < width;
        const double targetWidth = landscape ? letterLong : letterShort;
        const double targetHeight = landscape ? letterShort : letterLong;
        // Re-paging needs a page that fits on the target and is clearly smaller in at least one
        // direction. A 420 by 595 page qualifies. A4, 595 by 842, is narrower than Letter but
        // taller than 793, so it is returned as it is; 612 by 792 fits but is not smaller, so it
        // is returned too.
        const bool notLarger = width <= targetWidth + tolerance && height <= targetHeight + tolerance;
        const bool smaller = width < targetWidth - tolerance || height < targetHeight - tolerance;
        if (!notLarger || !smaller)
            return pdf;
        return repaged(pages.front(), box, targetWidth, targetHeight);
    }

    std::optional<QByteArray> withPictureBeneath(const QByteArray &pdf, const StoredPicture &picture) const override
    {
        QPDF document;
        open(document, pdf, "claim.pdf");
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.size() != 1)
            return std::nullopt;
        QPDFPageObjectHelper &page = pages.front();

        QPDFObjectHandle image = QPDFObjectHandle::newStream(&document);
        QPDFObjectHandle parameters = QPDFObjectHandle::newDictionary();
        // Predictor values from 10 up mean PNG row filters, where each row starts with a byte
        // naming its own filter. The reader undoes them with the colours, bits and columns given
        // here, so these must describe the stored rows exactly or the picture comes out garbled.
        parameters.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
        parameters.replaceKey("/Colors", QPDFObjectHandle::newInteger(picture.colors));
        parameters.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(picture.bitsPerComponent));
        parameters.replaceKey("/Columns", QPDFObjectHandle::newInteger(picture.width));
        // Naming the filter here declares the data as already deflated, so the rows go in without
        // being compressed again.
        image.replaceStreamData(asString(picture.deflatedRows), QPDFObjectHandle::newName("/FlateDecode"), parameters);
        QPDFObjectHandle imageDictionary = image.getDict();
        imageDictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        imageDictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        imageDictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width));
        imageDictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height));
        imageDictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(picture.bitsPerComponent));
        // Smoothed when scaled, as the painter's SmoothPixmapTransform asks for the picture it draws.
        imageDictionary.replaceKey("/Interpolate", QPDFObjectHandle::newBool(true));
        if (picture.palette.isEmpty()) {
            imageDictionary.replaceKey("/ColorSpace",
                                       QPDFObjectHandle::newName(picture.colors == 3 ? "/DeviceRGB" : "/DeviceGray"));
        } else {
            QPDFObjectHandle indexed = QPDFObjectHandle::newArray();
            indexed.appendItem(QPDFObjectHandle::newName("/Indexed"));
            indexed.appendItem(QPDFObjectHandle::newName("/DeviceRGB"));
            // An indexed colour space wants the highest index, not the number of colours. The
            // palette holds three bytes per colour, so 768 bytes are 256 colours and give 255.
            indexed.appendItem(QPDFObjectHandle::newInteger(picture.palette.size() / 3 - 1));
            indexed.appendItem(QPDFObjectHandle::newString(asString(picture.palette)));
            imageDictionary.replaceKey("/ColorSpace", indexed);
        }

        // With true, a dictionary that is inherited or indirect is first copied onto the page, so
        // that adding the picture does not alter resources used elsewhere.
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        }
        xobjects.replaceKey(pictureName, document.makeIndirectObject(image));

        // Placed as Qt's PDF writer places a picture drawn over the page (a flipped page, the
        // picture scaled from its pixels, itself flipped), so a reader resamples it alike.
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        // Nine decimals, because the scale factors are small and are multiplied by the picture's
        // pixel counts; rounding them coarsely would shift the far edge.
        const auto number = [](double value) { return QPDFObjectHandle::newReal(value, 9).unparse(); };
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        // The first matrix puts the origin at the page's top-left corner with y downwards, the
        // second turns pixels into points and the third stands the flipped picture upright again.
        // For a 1700 by 2200 picture on a 612 by 792 page the scale is 0.36 both ways: the
        // picture's bottom edge lies at pixel row 2200, 792 points down, which is the page's lower
        // edge.
        const std::string place = "q 1 0 0 -1 " + number(box.llx) + " " + number(box.ury) + " cm " +
                                  number(width / picture.width) + " 0 0 " + number(height / picture.height) +
                                  " 0 0 cm " + std::to_string(picture.width) + " 0 0 -" +
                                  std::to_string(picture.height) + " 0 " + std::to_string(picture.height) + " cm " +
                                  pictureName + " Do Q\n";
        // True puts the stream before the page's own content, so what the page draws lands on top
        // of the picture. The q and Q around it keep the flipped matrix from reaching that
        // content.
        page.addPageContents(QPDFObjectHandle::newStream(&document, place), true);

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Streams are copied as they are: the picture's rows stay the stored file's, never inflated.
        writer.setDecodeLevel(qpdf_dl_none);
        // The versions are compared as text, which orders them correctly while each part is a
        // single digit, as in 1.3, 1.7 or 2.0.
        writer.setMinimumPDFVersion(document.getPDFVersion() < "1.4" ? std::string("1.4") : document.getPDFVersion());
        writer.write();
        return written(writer);
    }
};

} // namespace

} // namespace mivra

// The function name must equal PdfPaging::entryPoint, and extern "C" keeps it unmangled so that it
// can be found by that name. The pointer is turned into the base class before it becomes void,
// because the receiver reads it back as PdfPaging. The static object stays owned by the module.
extern "C" __attribute__((visibility("default"))) const void *mivraPdfPaging()
{
    static const mivra::QpdfPaging paging;
    return static_cast<const mivra::PdfPaging *>(&paging);
}
