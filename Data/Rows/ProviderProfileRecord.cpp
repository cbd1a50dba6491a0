#include "Rows/ProviderProfileRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mivra {

namespace {

// Serves both insurer-keyed and visit-type-keyed maps; Key needs a toText() overload whose codes
// fromText() can read back and which differ between values, since two equal codes would overwrite
// one another in the object. An empty map gives "{}".
template <typename Key>
QString encodeMap(const QMap<Key, QString> &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(toText(it.key()), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Returns the whole document and leaves the shape to the caller, because the maps and prices
// expect an object and the insurer list an array.
std::optional<QJsonDocument> parsedJson(const QString &text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// Members named by no insurer are dropped; a value that is not text empties the map.
QMap<Insurer, QString> decodeInsurerMap(const QString &text)
{
    const std::optional<QJsonDocument> document = parsedJson(text);
    if (!document || !document->isObject())
        return {};
    QMap<Insurer, QString> map;
    const QJsonObject object = document->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Checked before the name, so a number under an unknown insurer also empties the map.
        if (!it.value().isString())
            return {};
        if (const auto insurer = fromText<Insurer>(it.key()))
            map.insert(*insurer, it.value().toString());
    }
    return map;
}

// Keeps the stored order and any duplicates. Unknown codes are skipped, so the result can be
// shorter than the stored array: three entries with one unknown give two insurers.
QList<Insurer> decodeInsurerList(const QString &text)
{
    const std::optional<QJsonDocument> document = parsedJson(text);
    if (!document || !document->isArray())
        return {};
    QList<Insurer> insurers;
    for (const QJsonValue &entry : document->array()) {
        // One entry that is not text, such as a number among valid codes, discards the insurers
        // already collected.
        if (!entry.isString())
            return {};
        if (const auto insurer = fromText<Insurer>(entry.toString()))
            insurers.append(*insurer);
    }
    return insurers;
}

// A member that names no visit type, or holds no text, is dropped alone; the other prices stay.
QMap<VisitType, QString> decodePrices(const QString &text)
{
    const std::optional<QJsonDocument> document = parsedJson(text);
    if (!document || !document->isObject())
        return {};
    QMap<VisitType, QString> prices;
    const QJsonObject object = document->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto type = fromText<VisitType>(it.key());
        // Both conditions sit in one test so that a failing entry is passed over without leaving
        // the loop. Prices remain text; nothing here checks that they are numbers.
        if (type && it.value().isString())
            prices.insert(*type, it.value().toString());
    }
    return prices;
}

} // namespace

// The initialiser list leaves out acceptedInsurersJSON, which briefly holds its "[]" default until
// the body replaces it.
ProviderProfileRecord::ProviderProfileRecord(const ProviderProfile &profile)
    : id(profile.id)
    , doctorName(profile.doctorName)
    , specialty(profile.specialty)
    , identificationNumber(profile.identificationNumber)
    , taxRegistryId(profile.taxRegistryId)
    , medicalLicenseNumber(profile.medicalLicenseNumber)
    , healthProviderName(profile.healthProviderName)
    , clinicPhone(profile.clinicPhone)
    , fiscalReceiptNumber(profile.fiscalReceiptNumber)
    , fiscalReceiptSequence(profile.fiscalReceiptSequence)
    , signatureImageData(profile.signatureImageData)
    , stampImageData(profile.stampImageData)
    , insurerProviderCodesJSON(encodeMap(profile.insurerProviderCodes))
    , insurerDoctorCodesJSON(encodeMap(profile.insurerDoctorCodes))
    , visitTypePricesJSON(encodeMap(profile.visitTypePrices))
    , updatedAt(profile.updatedAt)
{
    // Built by hand because encodeMap() makes objects and a list needs an array. The array keeps
    // the order of the profile's list, and an empty list gives "[]" again.
    QJsonArray accepted;
    for (const Insurer insurer : profile.acceptedInsurers)
        accepted.append(toText(insurer));
    acceptedInsurersJSON = QString::fromUtf8(QJsonDocument(accepted).toJson(QJsonDocument::Compact));
}

// The four collections are decoded independently, so unreadable text in one does not affect the
// others or the plain fields.
ProviderProfile ProviderProfileRecord::toDomain() const
{
    ProviderProfile profile;
    profile.id = id.uuid();
    profile.doctorName = doctorName;
    profile.specialty = specialty;
    profile.identificationNumber = identificationNumber;
    profile.taxRegistryId = taxRegistryId;
    profile.medicalLicenseNumber = medicalLicenseNumber;
    profile.healthProviderName = healthProviderName;
    profile.clinicPhone = clinicPhone;
    profile.fiscalReceiptNumber = fiscalReceiptNumber;
    // Copied as stored; this conversion does not advance the sequence.
    profile.fiscalReceiptSequence = fiscalReceiptSequence;
    profile.signatureImageData = signatureImageData;
    profile.stampImageData = stampImageData;
    profile.insurerProviderCodes = decodeInsurerMap(insurerProviderCodesJSON);
    profile.insurerDoctorCodes = decodeInsurerMap(insurerDoctorCodesJSON);
    profile.acceptedInsurers = decodeInsurerList(acceptedInsurersJSON);
    profile.visitTypePrices = decodePrices(visitTypePricesJSON);
    profile.updatedAt = updatedAt;
    return profile;
}

ProviderProfileRecord ProviderProfileRecord::fromRow(const DatabaseRow &row)
{
    ProviderProfileRecord record;
    record.id = row.key("id");
    record.doctorName = row.text("doctorName");
    record.specialty = row.text("specialty");
    record.identificationNumber = row.text("identificationNumber");
    record.taxRegistryId = row.text("taxRegistryId");
    record.medicalLicenseNumber = row.text("medicalLicenseNumber");
    record.healthProviderName = row.text("healthProviderName");
    record.clinicPhone = row.text("clinicPhone");
    record.fiscalReceiptNumber = row.text("fiscalReceiptNumber");
    record.fiscalReceiptSequence = row.int64("fiscalReceiptSequence");
    record.signatureImageData = row.optionalBlob("signatureImageData");
    record.stampImageData = row.optionalBlob("stampImageData");
    record.insurerProviderCodesJSON = row.text("insurerProviderCodesJSON");
    record.insurerDoctorCodesJSON = row.text("insurerDoctorCodesJSON");
    record.acceptedInsurersJSON = row.text("acceptedInsurersJSON");
    record.visitTypePricesJSON = row.text("visitTypePricesJSON");
    record.updatedAt = row.date("updatedAt");
    return record;
}

// Both images are listed even when absent, unlike the file payload in InsuranceInvoiceRecord,
// which is left out. A record meant to keep a stored signature or stamp therefore has to carry its
// bytes.
ColumnValues ProviderProfileRecord::columnValues() const
{
    using DatabaseRecord::value;
    return {
        {"id", value(id)},
        {"doctorName", value(doctorName)},
        {"specialty", value(specialty)},
        {"identificationNumber", value(identificationNumber)},
        {"taxRegistryId", value(taxRegistryId)},
        {"medicalLicenseNumber", value(medicalLicenseNumber)},
        {"healthProviderName", value(healthProviderName)},
        {"clinicPhone", value(clinicPhone)},
        {"fiscalReceiptNumber", value(fiscalReceiptNumber)},
        {"fiscalReceiptSequence", value(fiscalReceiptSequence)},
        {"signatureImageData", value(signatureImageData)},
        {"stampImageData", value(stampImageData)},
        {"insurerProviderCodesJSON", value(insurerProviderCodesJSON)},
        {"insurerDoctorCodesJSON", value(insurerDoctorCodesJSON)},
        {"acceptedInsurersJSON", value(acceptedInsurersJSON)},
        {"visitTypePricesJSON", value(visitTypePricesJSON)},
        {"updatedAt", value(updatedAt)},
    };
}

} // namespace mivra
