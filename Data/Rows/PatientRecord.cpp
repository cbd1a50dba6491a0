#include "Rows/PatientRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mivra {

// An empty map gives "{}", the same text the header uses as the field's default, so this column
// holds an object even without defaults. QJsonObject keeps its keys sorted, so equal maps give
// equal text.
QString PatientRecord::encodeInsuranceDefaults(const QMap<QString, QString> &defaults)
{
    QJsonObject object;
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Inverse of encodeInsuranceDefaults(). An empty result can mean either "no defaults" or
// "unreadable text", and callers cannot tell which.
QMap<QString, QString> PatientRecord::decodeInsuranceDefaults(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    QMap<QString, QString> defaults;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Returns a fresh empty map, not the entries gathered so far: {"a":"1","b":2} gives
        // nothing, not a alone. Keys are free text here, so none is dropped as unknown.
        if (!it.value().isString())
            return {};
        defaults.insert(it.key(), it.value().toString());
    }
    return defaults;
}

// visitCount and lastVisitDate are copied as the domain value holds them; nothing here derives
// them from visits. sex is also plain text, not a code that is translated.
PatientRecord::PatientRecord(const Patient &patient)
    : id(patient.id)
    , name(patient.name)
    , createdAt(patient.createdAt)
    , updatedAt(patient.updatedAt)
    , visitCount(patient.visitCount)
    , lastVisitDate(patient.lastVisitDate)
    , contactIdentifier(patient.contactIdentifier)
    , memberId(patient.memberId)
    , birthDate(patient.birthDate)
    , sex(patient.sex)
    , identificationNumber(patient.identificationNumber)
    , socialSecurityNumber(patient.socialSecurityNumber)
    , phone(patient.phone)
    , mobile(patient.mobile)
    , email(patient.email)
    , address(patient.address)
    , neighborhood(patient.neighborhood)
    , city(patient.city)
    , insuranceDefaultsJSON(encodeInsuranceDefaults(patient.insuranceDefaults))
{
    // Handled in the body because toText() needs an actual enum value; when there is none, the
    // record's optional keeps its empty default.
    if (patient.mostRecentInsurer)
        mostRecentInsurer = toText(*patient.mostRecentInsurer);
    if (patient.mostRecentVisitType)
        mostRecentVisitType = toText(*patient.mostRecentVisitType);
}

Patient PatientRecord::toDomain() const
{
    Patient patient;
    patient.id = id.uuid();
    patient.name = name;
    patient.createdAt = createdAt;
    patient.updatedAt = updatedAt;
    patient.visitCount = visitCount;
    patient.lastVisitDate = lastVisitDate;
    patient.contactIdentifier = contactIdentifier;
    // fromText() itself returns an optional, so an unknown code clears the field. Saving that
    // patient again then stores no code in place of the unknown one.
    if (mostRecentInsurer)
        patient.mostRecentInsurer = fromText<Insurer>(*mostRecentInsurer);
    if (mostRecentVisitType)
        patient.mostRecentVisitType = fromText<VisitType>(*mostRecentVisitType);
    patient.memberId = memberId;
    patient.birthDate = birthDate;
    patient.sex = sex;
    patient.identificationNumber = identificationNumber;
    patient.socialSecurityNumber = socialSecurityNumber;
    patient.phone = phone;
    patient.mobile = mobile;
    patient.email = email;
    patient.address = address;
    patient.neighborhood = neighborhood;
    patient.city = city;
    patient.insuranceDefaults = decodeInsuranceDefaults(insuranceDefaultsJSON);
    return patient;
}

PatientRecord PatientRecord::fromRow(const DatabaseRow &row)
{
    PatientRecord record;
    record.id = row.key("id");
    record.name = row.text("name");
    record.createdAt = row.date("createdAt");
    record.updatedAt = row.date("updatedAt");
    record.visitCount = row.int64("visitCount");
    record.lastVisitDate = row.optionalDate("lastVisitDate");
    record.contactIdentifier = row.optionalText("contactIdentifier");
    record.mostRecentInsurer = row.optionalText("mostRecentInsurer");
    record.mostRecentVisitType = row.optionalText("mostRecentVisitType");
    record.memberId = row.optionalText("memberId");
    record.birthDate = row.optionalDate("birthDate");
    record.sex = row.optionalText("sex");
    record.identificationNumber = row.optionalText("identificationNumber");
    record.socialSecurityNumber = row.optionalText("socialSecurityNumber");
    record.phone = row.optionalText("phone");
    record.mobile = row.optionalText("mobile");
    record.email = row.optionalText("email");
    record.address = row.optionalText("address");
    record.neighborhood = row.optionalText("neighborhood");
    record.city = row.optionalText("city");
    // Read as required text, unlike the optional columns above; the empty state is "{}" rather
    // than a missing value.
    record.insuranceDefaultsJSON = row.text("insuranceDefaultsJSON");
    return record;
}

// Lists absent optionals too, so a cleared phone or email is passed on as absent instead of being
// left out of the write.
ColumnValues PatientRecord::columnValues() const
{
    using DatabaseRecord::value;
    return {
        {"id", value(id)},
        {"name", value(name)},
        {"createdAt", value(createdAt)},
        {"updatedAt", value(updatedAt)},
        {"visitCount", value(visitCount)},
        {"lastVisitDate", value(lastVisitDate)},
        {"contactIdentifier", value(contactIdentifier)},
        {"mostRecentInsurer", value(mostRecentInsurer)},
        {"mostRecentVisitType", value(mostRecentVisitType)},
        {"memberId", value(memberId)},
        {"birthDate", value(birthDate)},
        {"sex", value(sex)},
        {"identificationNumber", value(identificationNumber)},
        {"socialSecurityNumber", value(socialSecurityNumber)},
        {"phone", value(phone)},
        {"mobile", value(mobile)},
        {"email", value(email)},
        {"address", value(address)},
        {"neighborhood", value(neighborhood)},
        {"city", value(city)},
        {"insuranceDefaultsJSON", value(insuranceDefaultsJSON)},
    };
}

} // namespace mivra
