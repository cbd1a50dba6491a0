#pragma once

#include "Domain/ClaimReport.h"
#include "Database/DatabaseObservation.h"
#include "Database/TolerantFetch.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <optional>

class QObject;

namespace mivra {

// Some of the invoices asked for cannot go into a report (missing, not processed or not ready
// for a claim). Callers word the message themselves.
class ClaimExportBlockedError : public std::exception
{
public:
    explicit ClaimExportBlockedError(qint64 blockedCount) : m_blockedCount(blockedCount) {}
    qint64 blockedCount() const { return m_blockedCount; }
    const char *what() const noexcept override { return "ClaimExportBlockedError"; }

private:
    qint64 m_blockedCount;
};

// What a submission stored: the report and its totals over every invoice that belongs to it
// afterwards, and the listed invoices left where they were because they are paid or rejected.
struct ClaimSubmission {
    QUuid reportId;
    qint64 claimCount = 0;
    double amountClaimed = 0;
    QList<QUuid> skippedInvoiceIds;
};

// What a doctor records on a report: its status, the amount the insurer paid and a note.
struct ClaimSettlement {
    ClaimReportStatus status = ClaimReportStatus::sent;
    std::optional<double> amountPaid;
    std::optional<QString> reconciliationNote;
};

// Every access to the claim reports ("claim_reports") and to the submission state of their
// invoices, which changes in the same transactions. Calls may block and may come from any
// thread; they throw the database's errors unchanged.
class ClaimReportRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~ClaimReportRepository() = default;

    // Inserts a new report; a stored id fails with the database's constraint error.
    virtual void save(const ClaimReport &report, bool touchingUpdatedAt) = 0;
    // Updates the stored report with the value's own updatedAt; RecordNotFound when there is none.
    virtual void update(const ClaimReport &report) = 0;
    // The report of exactly this insurer text and period start instant.
    virtual std::optional<ClaimReport> fetch(const QString &insurer, const QDateTime &periodStart) const = 0;
    // Latest period first.
    virtual QList<ClaimReport> fetchAll() const = 0;
    // Every report in the same order; rows that do not decode are set aside, not thrown.
    virtual TolerantFetch<ClaimReport> fetchAllTolerant() const = 0;
    // The reports only: invoices keep their report id and state.
    virtual void deleteAll() = 0;
    virtual RepositoryObservation observeAll(OnValue<QList<ClaimReport>> onValue, QObject *context = nullptr,
                                             OnEnd onEnd = {}) const = 0;
    // Creates or refreshes the insurer's report of the period and marks the listed invoices as
    // sent in it, in one transaction. Throws ClaimExportBlockedError, before writing anything,
    // when a listed invoice is missing, not processed or not ready for a claim. Invoices that are
    // paid or rejected stay as they are and are reported as skipped. With invoices listed, the
    // report's count and amount are those of the invoices that belong to it afterwards, and a
    // report that sent invoices moved out of is restated the same way; with none, the given
    // figures are stored.
    virtual ClaimSubmission submitInvoices(const QString &insurer, const QDateTime &periodStart, qint64 claimCount,
                                           double amountClaimed, const QList<QUuid> &invoiceIDs) = 0;
    // Stores the report (inserted when new), stamped now, and gives its invoices the matching
    // submission state: sent for sent or partially paid, paid, rejected.
    virtual void updateStatus(const ClaimReport &report) = 0;
    // submitInvoices, then updateStatus of the report the invoices went into with the
    // settlement's status, amount paid and note, in one transaction: a month whose state is
    // recorded before it was ever sent holds its claims, and they carry the report's state.
    // Throws as submitInvoices does, writing nothing. Returns the report as stored.
    virtual ClaimReport submitInvoicesSettled(const QString &insurer, const QDateTime &periodStart, qint64 claimCount,
                                              double amountClaimed, const QList<QUuid> &invoiceIDs,
                                              const ClaimSettlement &settlement) = 0;
};

} // namespace mivra
