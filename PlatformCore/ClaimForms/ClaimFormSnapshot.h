#pragma once

#include "Domain/ClaimLineItem.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace mivra {

// A saved claim form as kept in a generated claim's "formDataJSON": the insurer, the printed form
// values by claim field key text and the line items. Written as version 2 with sorted keys, so
// two encodings of one form are the same text; any version that decodes is read alike.
struct ClaimFormSnapshot
{
    static constexpr int currentVersion = 2;

    int version = currentVersion;
    QString insurerId; // an insurer's stored text, empty when none was chosen
    QMap<QString, QString> fields;
    QList<ClaimLineItem> lineItems;

    // Compact JSON, keys sorted at every level.
    QString toJsonText() const;
    // Nothing when the text is not a snapshot: the four keys are required, "fields" holds only
    // texts, and every line item needs its "id".
    static std::optional<ClaimFormSnapshot> fromJsonText(const QString &text);

    friend bool operator==(const ClaimFormSnapshot &, const ClaimFormSnapshot &) = default;
};

} // namespace mivra
