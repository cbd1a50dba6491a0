// The form picture placed beneath a claim page with libqpdf, as the stored file's bytes: Qt's PDF
// writer would decode it and deflate every pixel again for each claim, most of a page's cost.
#include "ClaimForms/StoredPicture.h"

#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QtEndian>

#include <exception>
#include <string>

namespace mivra::InsurerFormRenderer {

namespace {

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype signatureSize = 8;
constexpr quint32 largestChunk = 0x7fffffff;
constexpr const char *pictureName = "/FormPicture";

enum PngColorType { grey = 0, rgb = 2, paletted = 3 };

std::string asString(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

std::optional<StoredPicture> StoredPicture::fromPNG(const QByteArray &png)
{
    if (!png.startsWith(QByteArray::fromRawData(pngSignature, signatureSize)))
        return std::nullopt;
    StoredPicture picture;
    bool headerSeen = false;
    int colorType = -1;
    qsizetype at = signatureSize;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (length > largestChunk || qsizetype(length) > png.size() - at - 12)
            return std::nullopt;
        const char *data = png.constData() + at + 8;
        at += 12 + qsizetype(length);
        if (type == "IHDR") {
            if (length < 13)
                return std::nullopt;
            picture.width = int(qFromBigEndian<quint32>(data));
            picture.height = int(qFromBigEndian<quint32>(data + 4));
            picture.bitsPerComponent = quint8(data[8]);
            colorType = quint8(data[9]);
            const bool interlaced = data[12] != 0;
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
            picture.deflatedRows.append(data, length);
        } else if (type == "IEND") {
            break;
        }
    }
    const bool paletteFits = colorType != paletted || (!picture.palette.isEmpty() && picture.palette.size() % 3 == 0);
    if (!headerSeen || picture.deflatedRows.isEmpty() || !paletteFits)
        return std::nullopt;
    if (colorType != paletted)
        picture.palette.clear();
    return picture;
}

std::optional<QByteArray> withPictureBeneath(const QByteArray &pdf, const StoredPicture &picture)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("claim.pdf", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.size() != 1)
            return std::nullopt;
        QPDFPageObjectHelper &page = pages.front();

        QPDFObjectHandle image = QPDFObjectHandle::newStream(&document);
        QPDFObjectHandle parameters = QPDFObjectHandle::newDictionary();
        parameters.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
        parameters.replaceKey("/Colors", QPDFObjectHandle::newInteger(picture.colors));
        parameters.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(picture.bitsPerComponent));
        parameters.replaceKey("/Columns", QPDFObjectHandle::newInteger(picture.width));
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
            indexed.appendItem(QPDFObjectHandle::newInteger(picture.palette.size() / 3 - 1));
            indexed.appendItem(QPDFObjectHandle::newString(asString(picture.palette)));
            imageDictionary.replaceKey("/ColorSpace", indexed);
        }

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
        const auto number = [](double value) { return QPDFObjectHandle::newReal(value, 9).unparse(); };
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        const std::string place = "q 1 0 0 -1 " + number(box.llx) + " " + number(box.ury) + " cm " +
                                  number(width / picture.width) + " 0 0 " + number(height / picture.height) +
                                  " 0 0 cm " + std::to_string(picture.width) + " 0 0 -" +
                                  std::to_string(picture.height) + " 0 " + std::to_string(picture.height) + " cm " +
                                  pictureName + " Do Q\n";
        page.addPageContents(QPDFObjectHandle::newStream(&document, place), true);

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Streams are copied as they are: the picture's rows stay the stored file's, never inflated.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setMinimumPDFVersion(document.getPDFVersion() < "1.4" ? std::string("1.4") : document.getPDFVersion());
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &error) {
        qCWarning(lcClaimForms).noquote() << "Could not place the form picture:" << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

} // namespace mivra::InsurerFormRenderer
