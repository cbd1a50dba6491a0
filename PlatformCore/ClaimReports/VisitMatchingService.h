#pragma once

#include "Domain/Calendar.h"
#include "Domain/Patient.h"
#include "Domain/VisitListItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// A visit proposed for an invoice, with the sentence that says why.
struct VisitMatchCandidate {
    VisitListItem visit;
    QString reason;

    const QUuid &id() const { return visit.id; }
    friend bool operator==(const VisitMatchCandidate &, const VisitMatchCandidate &) = default;
};

// Proposes the visits a read invoice may belong to, and searches visits by free text. Pure: no
// state, no database, never fails; safe from any thread.
namespace VisitMatchingService {

// What the invoice's reader found.
struct InvoiceFields {
    std::optional<QString> patientName;
    std::optional<QString> insurer; // the read text, not the parsed insurer
    std::optional<QDateTime> serviceDate;
    std::optional<QString> memberId;
};

// A visit is proposed only when its patient's name resembles the read name (similarity 0.5 or
// more); the same insurer (+0.2), the same calendar day (+0.3), a member id of more than 8 digits
// equal to the patient's identification or social security number (+0.5) and recency (up to
// +0.05, nothing from 180 days or for a future visit) only raise it. Best first; equal scores
// keep the visits' order. At most `limit` candidates.
QList<VisitMatchCandidate> rankCandidates(const InvoiceFields &invoice, const QList<VisitListItem> &visits,
                                          const QHash<QUuid, Patient> &patientsById, const QDateTime &now,
                                          qsizetype limit, const Calendar &calendar = Calendar::current());

// The visits, in their order, whose patient name or insurer name contains the trimmed query
// (letter case ignored), whose patient's identification or social security number contains the
// query's digits (4 or more), or whose medium date in the locale contains the query. A blank
// query finds nothing.
QList<VisitListItem> filterVisits(const QString &query, const QList<VisitListItem> &visits,
                                  const QHash<QUuid, Patient> &patientsById,
                                  const Calendar &calendar = Calendar::current(), const QLocale &locale = QLocale());

} // namespace VisitMatchingService
} // namespace mivra
