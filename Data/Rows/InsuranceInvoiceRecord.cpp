#include "Rows/InsuranceInvoiceRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace mivra {

namespace {

// Wraps a linked id in the key type used for columns; an absent link stays absent and does not
// become a key for a null id.
std::optional<DatabaseUUIDKey> invoiceKeyOf(const std::optional<QUuid> &id)
{
    return id ? std::optional<DatabaseUUIDKey>(DatabaseUUIDKey(*id)) : std::nullopt;
}

std::optional<QUuid> invoiceUuidOf(const std::optional<DatabaseUUIDKey> &key)
{
    return key ? std::optional<QUuid>(key->uuid()) : std::nullopt;
}

// Turns an optional enum into its stored text. E is deduced from the argument, while caseOf()
// needs it spelled out because its argument is plain text.
template <typename E>
std::optional<QString> codeOf(const std::optional<E> &value)
{
    return value ? std::optional<QString>(toText(*value)) : std::nullopt;
}

template <typename E>
std::optional<E> caseOf(const std::optional<QString> &text)
{
    return text ? fromText<E>(*text) : std::nullopt;
}

// Shared first step of both map decoders. Absent text, malformed JSON and valid JSON with another
// top level, such as [1,2], all give nullopt, which the decoders turn into an empty map.
std::optional<QJsonObject> parseObject(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// One non-finite value discards the whole map: 0.9 for one field and NaN for another store
// nothing, not the 0.9 alone. Qt would write the NaN as null, and decodeConfidence() would then
// empty the map on reading because null is not a number.
std::optional<QString> InsuranceInvoiceRecord::encodeConfidence(const QMap<InsuranceInvoiceFieldKey, double> &confidence)
{
    // Absent text stands for "no entries" here, and decodeConfidence() reads it back as an empty
    // map, so the round trip holds.
    if (confidence.isEmpty())
        return std::nullopt;
    QJsonObject object;
    for (auto it = confidence.begin(); it != confidence.end(); ++it) {
        if (!std::isfinite(it.value()))
            return std::nullopt; // JSON has no form for it
        object.insert(toText(it.key()), it.value());
    }
    return compact(object);
}

// Field and origin are both stored as their toText() codes, so renaming a code makes entries
// already stored under the old one drop out on reading. No value check is needed as in
// encodeConfidence(), since codes are plain text.
std::optional<QString> InsuranceInvoiceRecord::encodeProvenance(
    const QMap<InsuranceInvoiceFieldKey, FieldProvenance> &provenance)
{
    if (provenance.isEmpty())
        return std::nullopt;
    QJsonObject object;
    for (auto it = provenance.begin(); it != provenance.end(); ++it)
        object.insert(toText(it.key()), toText(it.value()));
    return compact(object);
}

QMap<InsuranceInvoiceFieldKey, double> InsuranceInvoiceRecord::decodeConfidence(const std::optional<QString> &text)
{
    const std::optional<QJsonObject> object = parseObject(text);
    if (!object)
        return {};
    QMap<InsuranceInvoiceFieldKey, double> confidence;
    // The value is checked before the key, so a non-number empties the map even under a key that
    // would have been dropped. With two known fields, 0.8 and "high" give an empty map, not one
    // entry. Numbers are taken as stored, with no range check.
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isDouble())
            return {};
        if (const auto key = fromText<InsuranceInvoiceFieldKey>(it.key()))
            confidence.insert(*key, it.value().toDouble());
    }
    return confidence;
}

QMap<InsuranceInvoiceFieldKey, FieldProvenance> InsuranceInvoiceRecord::decodeProvenance(const std::optional<QString> &text)
{
    const std::optional<QJsonObject> object = parseObject(text);
    if (!object)
        return {};
    QMap<InsuranceInvoiceFieldKey, FieldProvenance> provenance;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (!it.value().isString())
            return {};
        const auto key = fromText<InsuranceInvoiceFieldKey>(it.key());
        const auto origin = fromText<FieldProvenance>(it.value().toString());
        // Both sides must be known. A known field with an unknown origin is left out by itself,
        // whereas a value that is not text has already emptied the map above.
        if (key && origin)
            provenance.insert(*key, *origin);
    }
    return provenance;
}

// The initialisers follow the declaration order in the header, which is the order C++ runs them
// in. insurer is copied as free text while insurerId is stored as a code, so the two are
// independent. formDataJSON passes through as it is, without being parsed.
InsuranceInvoiceRecord::InsuranceInvoiceRecord(const InsuranceInvoice &invoice)
    : id(invoice.id)
    , filename(invoice.filename)
    , fileSize(invoice.fileSize)
    , contentType(invoice.contentType)
    , storagePath(invoice.storagePath)
    , attachedAt(invoice.attachedAt)
    , status(toText(invoice.status))
    , submissionStatus(codeOf(invoice.submissionStatus))
    , claimReportId(invoiceKeyOf(invoice.claimReportId))
    , reviewAuthorizedAt(invoice.reviewAuthorizedAt)
    , linkedPatientId(invoiceKeyOf(invoice.linkedPatientId))
    , linkedVisitId(invoiceKeyOf(invoice.linkedVisitId))
    , insurer(invoice.insurer)
    , insurerId(codeOf(invoice.insurerId))
    , patientName(invoice.patientName)
    , memberId(invoice.memberId)
    , serviceDate(invoice.serviceDate)
    , amountClaimed(invoice.amountClaimed)
    , visitType(codeOf(invoice.visitType))
    , rawOCRText(invoice.rawOCRText)
    , formDataJSON(invoice.formDataJSON)
    , fieldConfidenceJSON(encodeConfidence(invoice.fieldConfidence))
    , fieldProvenanceJSON(encodeProvenance(invoice.fieldProvenance))
    , updatedAt(invoice.updatedAt)
{
}

InsuranceInvoice InsuranceInvoiceRecord::toDomain() const
{
    InsuranceInvoice invoice;
    invoice.id = id.uuid();
    invoice.filename = filename;
    invoice.fileSize = fileSize;
    invoice.contentType = contentType;
    invoice.storagePath = storagePath;
    invoice.attachedAt = attachedAt;
    // A status this build does not know (say, from a newer device) must not send the invoice back to
    // the reading queue, which would read it again over fields the doctor may have authorised.
    invoice.status = fromText<InsuranceInvoiceStatus>(status).value_or(InsuranceInvoiceStatus::needsReview);
    // For these optional codes an unknown text gives none, unlike status, which needs a value and
    // so has a fallback.
    invoice.submissionStatus = caseOf<InsuranceClaimSubmissionStatus>(submissionStatus);
    invoice.claimReportId = invoiceUuidOf(claimReportId);
    invoice.reviewAuthorizedAt = reviewAuthorizedAt;
    invoice.linkedPatientId = invoiceUuidOf(linkedPatientId);
    invoice.linkedVisitId = invoiceUuidOf(linkedVisitId);
    invoice.insurer = insurer;
    invoice.insurerId = caseOf<Insurer>(insurerId);
    invoice.patientName = patientName;
    invoice.memberId = memberId;
    invoice.serviceDate = serviceDate;
    invoice.amountClaimed = amountClaimed;
    invoice.visitType = caseOf<VisitType>(visitType);
    invoice.rawOCRText = rawOCRText;
    invoice.formDataJSON = formDataJSON;
    // The two maps are decoded separately, so damaged confidence text leaves provenance intact,
    // and the reverse.
    invoice.fieldConfidence = decodeConfidence(fieldConfidenceJSON);
    invoice.fieldProvenance = decodeProvenance(fieldProvenanceJSON);
    invoice.updatedAt = updatedAt;
    return invoice;
}

InsuranceInvoiceRecord InsuranceInvoiceRecord::fromRow(const DatabaseRow &row)
{
    // Optional columns that are missing from the row read as absent.
    const auto optionalText = [&row](const char *name) {
        return row.hasColumn(name) ? row.optionalText(name) : std::nullopt;
    };
    const auto optionalKey = [&row](const char *name) {
        return row.hasColumn(name) ? row.optionalKey(name) : std::nullopt;
    };
    const auto optionalDate = [&row](const char *name) {
        return row.hasColumn(name) ? row.optionalDate(name) : std::nullopt;
    };
    InsuranceInvoiceRecord record;
    // The plain reads here and below are not guarded by hasColumn(), so a selection used with this
    // method has to include id, filename, fileSize, contentType, storagePath, attachedAt, status
    // and updatedAt.
    record.id = row.key("id");
    record.filename = row.text("filename");
    record.fileSize = row.int64("fileSize");
    record.contentType = row.text("contentType");
    record.storagePath = row.text("storagePath");
    record.attachedAt = row.date("attachedAt");
    record.status = row.text("status");
    record.submissionStatus = optionalText("submissionStatus");
    record.claimReportId = optionalKey("claimReportId");
    record.reviewAuthorizedAt = optionalDate("reviewAuthorizedAt");
    record.linkedPatientId = optionalKey("linkedPatientId");
    record.linkedVisitId = optionalKey("linkedVisitId");
    record.insurer = optionalText("insurer");
    record.insurerId = optionalText("insurerId");
    record.patientName = optionalText("patientName");
    record.memberId = optionalText("memberId");
    record.serviceDate = optionalDate("serviceDate");
    record.amountClaimed = row.hasColumn("amountClaimed") ? row.optionalReal("amountClaimed") : std::nullopt;
    record.visitType = optionalText("visitType");
    record.rawOCRText = optionalText("rawOCRText");
    record.formDataJSON = optionalText("formDataJSON");
    record.fieldConfidenceJSON = optionalText("fieldConfidenceJSON");
    record.fieldProvenanceJSON = optionalText("fieldProvenanceJSON");
    record.updatedAt = row.date("updatedAt");
    // databaseSelection does not name this column, so rows read through it leave the payload
    // empty. A query that needs the bytes has to select the column itself.
    if (row.hasColumn("icloudFilePayload"))
        record.icloudFilePayload = row.optionalBlob("icloudFilePayload");
    return record;
}

// Column names must match those read in fromRow(). The list has 24 entries, or 25 when the payload
// is present.
ColumnValues InsuranceInvoiceRecord::columnValues() const
{
    using DatabaseRecord::value;
    ColumnValues values{
        {"id", value(id)},
        {"filename", value(filename)},
        {"fileSize", value(fileSize)},
        {"contentType", value(contentType)},
        {"storagePath", value(storagePath)},
        {"attachedAt", value(attachedAt)},
        {"status", value(status)},
        {"submissionStatus", value(submissionStatus)},
        {"claimReportId", value(claimReportId)},
        {"reviewAuthorizedAt", value(reviewAuthorizedAt)},
        {"linkedPatientId", value(linkedPatientId)},
        {"linkedVisitId", value(linkedVisitId)},
        {"insurer", value(insurer)},
        {"insurerId", value(insurerId)},
        {"patientName", value(patientName)},
        {"memberId", value(memberId)},
        {"serviceDate", value(serviceDate)},
        {"amountClaimed", value(amountClaimed)},
        {"visitType", value(visitType)},
        {"rawOCRText", value(rawOCRText)},
        {"formDataJSON", value(formDataJSON)},
        {"fieldConfidenceJSON", value(fieldConfidenceJSON)},
        {"fieldProvenanceJSON", value(fieldProvenanceJSON)},
        {"updatedAt", value(updatedAt)},
    };
    // The synced file bytes are written only by a record that carries them: a record made from the
    // domain value has none, and writing NULL would strip the file from sync on every save.
    if (icloudFilePayload)
        values.push_back({"icloudFilePayload", value(icloudFilePayload)});
    return values;
}

} // namespace mivra
