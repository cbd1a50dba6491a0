#include "Attachments/FileKind.h"

#include "Files/ContentType.h"

#include <QCoreApplication>

#include <array>

namespace mivra::FileKind {

namespace {

// A kind: the types it covers (the second may be missing) and what shows for it.
struct Kind {
    const char *type;
    const char *orType;
    const char *shown;
};

// The first kind of the list the type conforms to, in the list's order.
QString firstMatch(const QString &type, const std::array<Kind, 8> &kinds, const char *otherwise)
{
    if (ContentType::isKnown(type)) {
        for (const Kind &kind : kinds) {
            if (!kind.type)
                break;
            if (ContentType::conforms(type, QLatin1String(kind.type))
                || (kind.orType && ContentType::conforms(type, QLatin1String(kind.orType))))
                return QString::fromLatin1(kind.shown);
        }
    }
    return QString::fromLatin1(otherwise);
}

} // namespace

QString symbolName(const QString &type)
{
    static constexpr std::array<Kind, 8> kinds{{
        {ContentType::pdf, nullptr, "doc.richtext"},
        {ContentType::image, nullptr, "photo"},
        {ContentType::audio, nullptr, "waveform"},
        {ContentType::movie, ContentType::video, "film"},
        {ContentType::application, nullptr, "app.badge"},
        {ContentType::package, ContentType::bundle, "shippingbox"},
        {ContentType::spreadsheet, nullptr, "tablecells"},
        {ContentType::presentation, nullptr, "rectangle.on.rectangle"},
    }};
    return firstMatch(type, kinds, "doc");
}

QString colorName(const QString &type)
{
    // Packages, spreadsheets and presentations keep the secondary tint.
    static constexpr std::array<Kind, 8> tints{{
        {ContentType::pdf, nullptr, "red"},
        {ContentType::image, nullptr, "blue"},
        {ContentType::audio, nullptr, "purple"},
        {ContentType::movie, ContentType::video, "pink"},
        {ContentType::application, nullptr, "orange"},
        {ContentType::bundle, nullptr, "orange"},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    }};
    return firstMatch(type, tints, "secondary");
}

QString kindName(const QString &type)
{
    // Said in the words of the symbol the card shows, so both tell the same kind.
    const QString symbol = symbolName(type);
    if (symbol == QLatin1String("doc.richtext")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "PDF document");
    }
    if (symbol == QLatin1String("photo")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Image");
    }
    if (symbol == QLatin1String("waveform")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Audio");
    }
    if (symbol == QLatin1String("film")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Video");
    }
    if (symbol == QLatin1String("app.badge")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Application");
    }
    if (symbol == QLatin1String("shippingbox")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Package");
    }
    if (symbol == QLatin1String("tablecells")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Spreadsheet");
    }
    if (symbol == QLatin1String("rectangle.on.rectangle")) {
        //: A file's kind, said by a screen reader with the file's name
        return QCoreApplication::translate("mivra::FileKind", "Presentation");
    }
    //: A file's kind, said by a screen reader with the file's name, for a type nobody knows
    return QCoreApplication::translate("mivra::FileKind", "File");
}

bool isImage(const QString &type)
{
    return ContentType::isKnown(type) && ContentType::isImage(type);
}

bool isKnown(const QString &type)
{
    return ContentType::isKnown(type);
}

} // namespace mivra::FileKind
