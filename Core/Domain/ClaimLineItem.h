#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// One row of a claim form's line-item table. Every cell holds the text as typed; only the
// claimed amount has a numeric reading, used to total the claim.
struct ClaimLineItem
{
    QUuid id;
    QString code;
    QString itemDescription;
    QString quantity;
    QString unitPrice;
    QString claimedAmount;
    QString authorizedAmount;
    QString patientAmount;
    QString totalExpenses;
    QString notCovered;
    QString rowDate;
    QString rowAuthorization;

    // The saved form's object: all twelve keys, the id as upper-case UUID text.
    QJsonObject toJson() const;

    // Reads the saved form's object. "id" is required; the other cells may be missing or null
    // (empty text); unknown keys are ignored.
    // Throws DecodingError on a missing or malformed id or a cell that is not text.
    static ClaimLineItem fromJson(const QJsonObject &object);

    friend bool operator==(const ClaimLineItem &, const ClaimLineItem &) = default;
};

size_t qHash(const ClaimLineItem &item, size_t seed = 0) noexcept;

} // namespace mivra
