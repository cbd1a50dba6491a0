#pragma once

#include "ClaimReports/ClaimSummaries.h"
#include "Domain/ClaimReport.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// Where an insurer's month stands on the settlement ledger; the most urgent first.
enum class LedgerBucket { overdue = 0, readyToSend = 1, awaitingPayment = 2, paid = 3 };

// Accepts 0 to 3 only.
std::optional<LedgerBucket> ledgerBucketFromRawValue(int rawValue);

// What the doctor does next with a ledger row.
enum class LedgerNextAction { reviewAndSend, recordPayment, reviewDifference, paid };

// The localized title ("Review & send", "Record payment", "Review difference", "Paid").
QString title(LedgerNextAction action);

// One insurer and month on the settlement ledger.
struct LedgerRow {
    QString insurer;
    QDateTime periodStart;
    qint64 claimCount = 0;
    double claimed = 0; // the report's figures once a report exists
    std::optional<double> paid;
    std::optional<ClaimReport> report;
    LedgerBucket bucket = LedgerBucket::readyToSend;
    LedgerNextAction nextAction = LedgerNextAction::reviewAndSend;
    QDateTime sortDate; // orders the row within its bucket

    // Bucket, next action and sort date follow from the report's status and due date at `now`;
    // the amounts are carried, never compared. A month without a report is never overdue.
    static LedgerRow fromSummary(const ClaimPeriodSummary &summary, const QDateTime &now);

    // The same identity as the summary's (insurer "|" seconds); the desk keeps its selection by it.
    QString id() const;

    friend bool operator==(const LedgerRow &, const LedgerRow &) = default;
};

// The money still in flight, in pesos: ready to send, awaiting payment and overdue.
struct MoneyInFlightTotals {
    double readyToSend = 0;
    double awaitingPayment = 0;
    double overdue = 0;

    // Ready rows add their claimed amount; awaiting and overdue rows add the report's claimed minus
    // paid (negative when overpaid); paid rows add nothing.
    static MoneyInFlightTotals fromRows(const QList<LedgerRow> &rows);

    friend bool operator==(const MoneyInFlightTotals &, const MoneyInFlightTotals &) = default;
};

} // namespace mivra
