#pragma once

#include "Domain/Calendar.h"
#include "Domain/Insurer.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// One patient of the practice: identity, personal and contact data, the member number, the
// summary of the patient's visits (kept in step by the storage layer) and the claim-form values
// remembered for the patient. Texts are kept as entered.
struct Patient {
    QUuid id;
    QString name;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 visitCount = 0;
    std::optional<QDateTime> lastVisitDate;
    std::optional<QString> contactIdentifier;
    std::optional<Insurer> mostRecentInsurer;
    std::optional<VisitType> mostRecentVisitType;
    std::optional<QString> memberId;
    std::optional<QDateTime> birthDate;
    std::optional<QString> sex;
    std::optional<QString> identificationNumber;
    std::optional<QString> socialSecurityNumber;
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> neighborhood;
    std::optional<QString> city;
    // Claim-form values by claim field key text; keys the claim form does not know are carried.
    QMap<QString, QString> insuranceDefaults;

    // Whole years from the birth date to the moment; nothing without a birth date or before it.
    std::optional<qint64> age(const QDateTime &at, const Calendar &calendar = Calendar::current()) const;

    // Every field takes part, so a changed remembered value makes the patient a different value.
    bool operator==(const Patient &) const = default;
};

size_t qHash(const Patient &patient, size_t seed = 0);

} // namespace mivra
