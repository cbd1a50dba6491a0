/*
 * Stores claim reports in SQLite and keeps the submission state of their invoices in step with
 * them. The work sits in free functions that take an already open database, so a public method can
 * run several of them inside one write. submitIn checks the invoices, writes the report, moves the
 * invoices and restates the totals, in that order; settleIn then spreads a report's status over
 * its invoices. submitInvoicesSettled chains the two, while submitInvoices and updateStatus run
 * one each.
 */
#include "Repositories/ClaimReportRepositorySQLite.h"

#include "Database/DatabaseDate.h"
#include "Database/DatabasePool.h"
#include "Database/FileKeepingEdit.h"
#include "Domain/Calendar.h"
#include "Domain/InsuranceInvoice.h"
#include "Rows/ClaimReportRecord.h"
#include "Rows/InsuranceInvoiceRecord.h"

#include <QSet>

#include <stdexcept>
#include <tuple>

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

// Shared by fetchAll and observeAll, so a one-off read and an observation deliver the same order.
QList<ClaimReport> fetchReports(SQLite::Database &db)
{
    std::vector<ClaimReport> reports = fetchDomain<ClaimReportRecord>(db, "ORDER BY periodStart DESC");
    return QList<ClaimReport>(std::make_move_iterator(reports.begin()), std::make_move_iterator(reports.end()));
}

// Insurer and period start together identify a report here, not its id. The instant goes through
// the same conversion as stored dates, so the comparison is between equal encodings.
std::optional<ClaimReportRecord> findReport(SQLite::Database &db, const QString &insurer, const QDateTime &periodStart)
{
    return fetchFirstRecord<ClaimReportRecord>(db, "WHERE insurer = ? AND periodStart = ?",
                                               {insurer, DatabaseRecord::value(periodStart)});
}

// A partial payment shows on the report alone: its invoices stay sent. They therefore still meet
// the condition in submitIn that lets sent invoices move to another report, which paid and
// rejected ones do not.
QString invoiceStateText(ClaimReportStatus status)
{
    switch (status) {
    case ClaimReportStatus::paid:
        return toText(InsuranceClaimSubmissionStatus::paid);
    case ClaimReportStatus::rejected:
        return toText(InsuranceClaimSubmissionStatus::rejected);
    case ClaimReportStatus::sent:
    case ClaimReportStatus::partiallyPaid:
        break;
    }
    return toText(InsuranceClaimSubmissionStatus::sent);
}

// Stores, as the report's count and amount, those of the invoices that belong to it now.
std::pair<qint64, double> restateTotals(SQLite::Database &db, const QString &reportId, const QDateTime &now)
{
    // TOTAL gives 0.0 where SUM would give NULL, so a report without invoices gets 0 and 0.0. An
    // invoice without an amount is counted but adds nothing: amounts of 40, NULL and 60 give 3 and
    // 100.
    SQLite::Statement totals(db, "SELECT COUNT(*), TOTAL(amountClaimed) FROM insurance_invoices WHERE claimReportId = ?");
    totals.bind(1, reportId.toStdString());
    // An aggregate without GROUP BY yields exactly one row, even over no invoices, so there is no
    // empty result to handle.
    totals.executeStep();
    const qint64 count = totals.getColumn(0).getInt64();
    const double amount = totals.getColumn(1).getDouble();
    execute(db, "UPDATE claim_reports SET claimCount = ?, amountClaimed = ?, updatedAt = ? WHERE id = ?",
            {count, amount, DatabaseRecord::value(now), reportId});
    return {count, amount};
}

// Creates or refreshes the insurer's report of the period and marks the listed invoices sent in it.
ClaimSubmission submitIn(SQLite::Database &db, const QDateTime &now, const QString &insurer,
                         const QDateTime &periodStart, qint64 claimCount, double amountClaimed,
                         const QList<QUuid> &invoiceIDs)
{
    ClaimSubmission submission;

    // All checks come before the first write, so a refused submission has changed nothing. An
    // empty list skips them and leaves the caller's figures in force.
    if (!invoiceIDs.isEmpty()) {
        // Repeated ids must go before the counts are compared. For A, A, B the query finds two
        // rows; measured against three ids, one invoice would wrongly count as missing.
        QList<QUuid> distinct;
        QSet<QUuid> seen;
        for (const QUuid &id : invoiceIDs) {
            if (!seen.contains(id)) {
                seen.insert(id);
                distinct.append(id);
            }
        }
        const Arguments ids = keys(distinct);
        const std::vector<InsuranceInvoice> invoices =
            fetchDomain<InsuranceInvoiceRecord>(db, "WHERE id IN (" + placeholders(ids.size()) + ")", ids);
        // Ids without a row are blocked from the start. With 5 distinct ids, 4 rows found and 1 of
        // those not processed, the error reports 2.
        qint64 blocked = static_cast<qint64>(distinct.size() - static_cast<qsizetype>(invoices.size()));
        for (const InsuranceInvoice &invoice : invoices) {
            // Readiness is tested before the submission state, so a paid invoice that is not ready
            // for a claim blocks the whole submission instead of being skipped.
            if (invoice.status != InsuranceInvoiceStatus::processed || !invoice.isClaimReady())
                ++blocked;
            else if (invoice.submissionStatus == InsuranceClaimSubmissionStatus::paid
                     || invoice.submissionStatus == InsuranceClaimSubmissionStatus::rejected)
                submission.skippedInvoiceIds.append(invoice.id);
        }
        if (blocked > 0)
            throw ClaimExportBlockedError(blocked);
    }

    ClaimReportRecord record;
    // A refresh replaces the figures and the stamp only. Status, sending date, due date, amount
    // paid and note remain as stored.
    if (std::optional<ClaimReportRecord> found = findReport(db, insurer, periodStart)) {
        record = std::move(*found);
        record.claimCount = claimCount;
        record.amountClaimed = amountClaimed;
        record.updatedAt = now;
        DatabaseRecord::update(db, record);
    } else {
        ClaimReport report;
        report.id = QUuid::createUuid();
        report.insurer = insurer;
        report.periodStart = periodStart;
        report.status = ClaimReportStatus::sent;
        report.claimCount = claimCount;
        report.amountClaimed = amountClaimed;
        report.sentAt = now;
        // The due date counts from the moment of sending, not from the period start, and the rule
        // behind it is stored beside it.
        const ClaimReport::DefaultDueDate due = ClaimReport::defaultDueDate(now, Calendar::current());
        report.dueDate = due.dueDate;
        report.dueDateRule = due.rule;
        report.updatedAt = now;
        record = ClaimReportRecord(report);
        DatabaseRecord::insert(db, record);
    }
    // These figures are final only when no invoices are listed; otherwise the restated totals
    // replace them. If the report holds 3 invoices and 2 others are listed, one of them paid under
    // another report, the result is 4, whatever claimCount says.
    submission.reportId = record.id.uuid();
    submission.claimCount = record.claimCount;
    submission.amountClaimed = record.amountClaimed;

    if (!invoiceIDs.isEmpty()) {
        const QString sent = toText(InsuranceClaimSubmissionStatus::sent);
        const Arguments ids = keys(invoiceIDs);
        // This condition selects the rows for the query, the update and the file handling alike,
        // so the three must keep sharing it. NULL needs its own test because a comparison with
        // NULL is not true in SQL. Paid and rejected invoices fall out, matching the skipped list.
        const std::string markedCondition = "id IN (" + placeholders(ids.size())
                                            + ")\n  AND (submissionStatus IS NULL OR submissionStatus = ?)";
        const std::string marked = "WHERE " + markedCondition;
        Arguments markedArguments = ids;
        markedArguments.push_back(sent);

        // Sent invoices that move here leave another report, which must stop counting them.
        Arguments leftArguments = markedArguments;
        leftArguments.push_back(record.id.rawValue());
        // Must run before the update, which overwrites claimReportId. Invoices without a report
        // drop out, since NULL != ? is not true: with R2 as the target, invoices on NULL, R1, R1
        // and R2 yield just R1.
        const std::vector<QString> left = fetchRows(
            db, "SELECT DISTINCT claimReportId FROM insurance_invoices\n" + marked + "\n  AND claimReportId != ?",
            leftArguments, [](const DatabaseRow &row) { return row.text("claimReportId"); });

        // Arguments are bound by position: the three SET values come first, then the ids and the
        // state of the condition.
        Arguments arguments{sent, record.id.rawValue(), DatabaseRecord::value(now)};
        arguments.insert(arguments.end(), markedArguments.begin(), markedArguments.end());
        // The invoices' large files stay out of the rows this rebuilds.
        FileKeepingEdit::runWhere(db, QStringLiteral("insurance_invoices"), QStringLiteral("icloudFilePayload"), markedCondition,
                                  markedArguments, [&] {
                                      execute(db, "UPDATE insurance_invoices\nSET submissionStatus = ?, claimReportId = ?, updatedAt = ?\n" + marked,
                                              arguments);
                                  });

        // Each report states what it holds: the invoices that belong to it now, not figures
        // that may count invoices the marking skipped or moved away.
        std::tie(submission.claimCount, submission.amountClaimed) = restateTotals(db, record.id.rawValue(), now);
        // A report that lost its last invoice is not deleted; it stays with a count and amount of
        // 0.
        for (const QString &reportId : left)
            restateTotals(db, reportId, now);
    }
    return submission;
}

// Stores the report, stamped now, and gives its invoices the matching submission state.
void settleIn(SQLite::Database &db, const ClaimReport &report, const QDateTime &now)
{
    ClaimReportRecord record(report);
    record.updatedAt = now;
    // The id decides here, not insurer and period. The check and the write that depends on it run
    // in the caller's one write.
    if (fetchInteger(db, "SELECT COUNT(*) FROM claim_reports WHERE id = ?", {record.id.rawValue()}) > 0)
        DatabaseRecord::update(db, record);
    else
        DatabaseRecord::insert(db, record);
    // There is no filter on the invoices' present state: settling a report as rejected also turns
    // its paid invoices to rejected.
    FileKeepingEdit::runWhere(db, QStringLiteral("insurance_invoices"), QStringLiteral("icloudFilePayload"), "claimReportId = ?",
                              {record.id.rawValue()}, [&] {
                                  execute(db, "UPDATE insurance_invoices\nSET submissionStatus = ?, updatedAt = ?\nWHERE claimReportId = ?",
                                          {invoiceStateText(report.status), DatabaseRecord::value(now), record.id.rawValue()});
                              });
}

} // namespace

ClaimReportRepositorySQLite::ClaimReportRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

void ClaimReportRepositorySQLite::save(const ClaimReport &report, bool touchingUpdatedAt)
{
    saveValue<ClaimReportRecord>(*m_db, report, touchingUpdatedAt, WriteWay::insert);
}

// Leaves the invoices alone, even when the status differs from the stored one. A status change
// that they should follow goes through updateStatus.
void ClaimReportRepositorySQLite::update(const ClaimReport &report)
{
    m_db->write([&](SQLite::Database &db) { DatabaseRecord::update(db, ClaimReportRecord(report)); });
}

std::optional<ClaimReport> ClaimReportRepositorySQLite::fetch(const QString &insurer, const QDateTime &periodStart) const
{
    return m_db->read([&](SQLite::Database &db) -> std::optional<ClaimReport> {
        if (const std::optional<ClaimReportRecord> record = findReport(db, insurer, periodStart))
            return record->toDomain();
        return std::nullopt;
    });
}

QList<ClaimReport> ClaimReportRepositorySQLite::fetchAll() const
{
    return m_db->read([](SQLite::Database &db) { return fetchReports(db); });
}

TolerantFetch<ClaimReport> ClaimReportRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) {
        // The namespace must be spelled out, because inside this class the plain name finds the
        // member function and hides the helper.
        return DatabaseRecord::fetchAllTolerant<ClaimReportRecord>(db, "ORDER BY periodStart DESC");
    });
}

// Invoices may thus name a report that is gone. When submitIn later moves such an invoice,
// restating the old report matches no row and does nothing.
void ClaimReportRepositorySQLite::deleteAll()
{
    m_db->write([](SQLite::Database &db) { execute(db, "DELETE FROM claim_reports"); });
}

RepositoryObservation ClaimReportRepositorySQLite::observeAll(OnValue<QList<ClaimReport>> onValue, QObject *context,
                                                              OnEnd onEnd) const
{
    return observe(*m_db, [](SQLite::Database &db) { return fetchReports(db); }, std::move(onValue), context,
                   std::move(onEnd));
}

ClaimSubmission ClaimReportRepositorySQLite::submitInvoices(const QString &insurer, const QDateTime &periodStart,
                                                            qint64 claimCount, double amountClaimed,
                                                            const QList<QUuid> &invoiceIDs)
{
    return m_db->write([&](SQLite::Database &db) {
        // The time is read inside the write, so it dates from when the write runs, not from when
        // the caller asked.
        return submitIn(db, m_db->now(), insurer, periodStart, claimCount, amountClaimed, invoiceIDs);
    });
}

void ClaimReportRepositorySQLite::updateStatus(const ClaimReport &report)
{
    m_db->write([&](SQLite::Database &db) { settleIn(db, report, m_db->now()); });
}

ClaimReport ClaimReportRepositorySQLite::submitInvoicesSettled(const QString &insurer, const QDateTime &periodStart,
                                                               qint64 claimCount, double amountClaimed,
                                                               const QList<QUuid> &invoiceIDs,
                                                               const ClaimSettlement &settlement)
{
    return m_db->write([&](SQLite::Database &db) {
        // One instant serves both steps, so a new report's sentAt equals its updatedAt.
        const QDateTime now = m_db->now();
        const ClaimSubmission submission = submitIn(db, now, insurer, periodStart, claimCount, amountClaimed, invoiceIDs);
        // Read back because submitIn may have refreshed an older report, whose due date and
        // sending date must survive, and because the totals may have been restated.
        const std::optional<ClaimReportRecord> stored =
            fetchFirstRecord<ClaimReportRecord>(db, "WHERE id = ?", {key(submission.reportId)});
        if (!stored)
            throw std::logic_error("The submitted claim report is not stored");
        ClaimReport report = stored->toDomain();
        report.status = settlement.status;
        // An empty amount or note in the settlement clears the stored one; it does not mean
        // unchanged.
        report.amountPaid = settlement.amountPaid;
        report.reconciliationNote = settlement.reconciliationNote;
        settleIn(db, report, now);
        // settleIn stamps its own record, not this value, so the stamp is repeated to make the
        // returned report match the stored row.
        report.updatedAt = now;
        return report;
    });
}

} // namespace mivra
