#pragma once

#include "Domain/ClaimFieldKey.h"
#include "Domain/EnumText.h"
#include "Domain/Insurer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivra {

// Which of an insurer's documents a template draws. Stored as the case name.
enum class ClaimDocumentKind { perClaim, batchCover };

template <>
struct StoredCases<ClaimDocumentKind> {
    static constexpr StoredCase<ClaimDocumentKind> cases[] = {
        {ClaimDocumentKind::perClaim, u"perClaim"},
        {ClaimDocumentKind::batchCover, u"batchCover"},
    };
};

// One insurer form: the background picture, the page size in points and where each claim field
// goes. Boxes are fractions of the page measured from its top-left corner, y downwards, and are
// drawn in list order. Read from the JSON files of the "InsurerForms" resource folder.
struct InsurerFormTemplate
{
    struct FieldBox {
        enum class BoxType { text, checkbox, combDigits, tableCell, signature, stamp, signatureRegion };

        ClaimFieldKey key = ClaimFieldKey::patientName;
        BoxType type = BoxType::text;
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
        std::optional<QString> option; // checkbox alternatives separated by "|"
        std::optional<qint64> row;     // tableCell line-item row, from 0
        std::optional<double> fontSize;
        std::optional<qint64> cells;
        std::optional<qint64> offset;
        std::optional<bool> perDigit;
        std::optional<QString> align; // "center" centres
        std::optional<QString> mark;  // "dot" draws a dot
        std::optional<qint64> maxLines;

        friend bool operator==(const FieldBox &, const FieldBox &) = default;
    };

    Insurer insurer = Insurer::arsAbelGonzalez;
    ClaimDocumentKind documentKind = ClaimDocumentKind::perClaim;
    QString background;
    qint64 imageWidth = 0;
    qint64 imageHeight = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    std::optional<double> baselineOffset;
    std::optional<bool> verified;
    QList<FieldBox> fields;

    // The keys of every box, of every type.
    QSet<ClaimFieldKey> fieldKeys() const;
    // One more than the highest row of the table cells that have one; 0 without any.
    qint64 lineItemRowCount() const;
    // What is wrong with the template for its author, in a fixed order; empty when sound.
    QStringList validate() const;

    // Decodes one template file strictly: a missing required key, a value of the wrong JSON type
    // (a fraction where an integer belongs included) or an unknown stored text fails the whole file.
    // Throws DecodingError.
    static InsurerFormTemplate fromJson(const QByteArray &json);
    // The file's keys in table order; absent optional values are left out.
    QJsonObject toJson() const;

    friend bool operator==(const InsurerFormTemplate &, const InsurerFormTemplate &) = default;
};

template <>
struct StoredCases<InsurerFormTemplate::FieldBox::BoxType> {
    using BoxType = InsurerFormTemplate::FieldBox::BoxType;
    static constexpr StoredCase<BoxType> cases[] = {
        {BoxType::text, u"text"},
        {BoxType::checkbox, u"checkbox"},
        {BoxType::combDigits, u"combDigits"},
        {BoxType::tableCell, u"tableCell"},
        {BoxType::signature, u"signature"},
        {BoxType::stamp, u"stamp"},
        {BoxType::signatureRegion, u"signatureRegion"},
    };
};

} // namespace mivra
