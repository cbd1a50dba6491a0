/*
 * Keeps the practice's claims and reports together with a date window, and derives the figures per
 * insurer shown for it. Loading reads both repositories in the background and stores the results
 * through setters that rerun recomputeSummaries, as the range setters do. Submitting or settling
 * first fixes the figures in a snapshot on the caller's thread, then writes in the background,
 * rereads the reports and applies them back on this object's thread. Background work gets copies
 * and shared repository pointers, never this object's members, so no lock is needed for them.
 */
#include "ClaimReports/ClaimSummaryViewModel.h"

#include "Async/BackgroundCall.h"
#include "Async/ErrorState.h"
#include "ClaimReports/ClaimCalendar.h"
#include "Infrastructure/AmountParser.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/PrintfFormat.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/ClaimReportRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QCoreApplication>

#include <algorithm>

namespace mivra {

namespace {

// Works on its own copy, so callers can pass a member's value without reordering it. Lines with
// the same service date keep their input order.
QList<ClaimLine> newestFirst(QList<ClaimLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ClaimLine &a, const ClaimLine &b) { return a.serviceDate > b.serviceDate; });
    return lines;
}

QString failureDescription(const std::exception_ptr &error)
{
    // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses pick the
    // message by type. The pointer must not be null here, so callers check it first.
    try {
        std::rethrow_exception(error);
    } catch (const ClaimExportBlockedError &blocked) {
        if (blocked.blockedCount() == 1) {
            //: Claim report submission refused: one claim of the insurer's month still needs review
            return QCoreApplication::translate("Mivra", "1 claim of this month is not ready to report. Review it first.");
        }
        //: Claim report submission refused: some claims of the insurer's month still need review
        return PrintfFormat::fill(
            QCoreApplication::translate("Mivra", "%lld claims of this month are not ready to report. Review them first."),
            {blocked.blockedCount()});
    } catch (...) {
        return AppError::localizedDescription(error);
    }
}

// What an action leaves behind: its failure, if any, and the reports read afterwards.
struct ActionOutcome {
    // Null means the write succeeded. The exception travels as data, so the reread reports reach
    // the receiver even after a failure.
    std::exception_ptr error;
    QList<ClaimReport> reports;
};

// A failed read is logged and gives an empty list, which callers cannot tell apart from having no
// reports.
QList<ClaimReport> reportsOrNone(const ClaimReportRepository &repository)
{
    try {
        return repository.fetchAll();
    } catch (...) {
        qCWarning(lcAppError).noquote() << "Could not load the claim reports:"
                                        << SafeErrorDescription::describe(std::current_exception());
        return {};
    }
}

// Runs one write on the reports and reads them again, whether or not the write failed.
template <typename Write>
ActionOutcome writeAndReread(ClaimReportRepository &repository, Write write)
{
    ActionOutcome outcome;
    try {
        write(repository);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    // Reading after a failed write as well makes the view follow what the store holds, not what
    // the action hoped to store.
    outcome.reports = reportsOrNone(repository);
    return outcome;
}

} // namespace

ClaimSummaryViewModel::ClaimSummaryViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                                             std::shared_ptr<ClaimReportRepository> claimReportRepository,
                                             Clock clock, QObject *parent)
    : QObject(parent)
    , m_invoiceRepository(std::move(invoiceRepository))
    , m_claimReportRepository(std::move(claimReportRepository))
    , m_clock(clock ? std::move(clock) : systemClock())
{
    // The window must be set before the first recompute, which reads both ends. An empty clock has
    // been replaced by the system clock by this point.
    const DateRange month = ClaimCalendar::monthRange(m_clock(), Calendar::current());
    m_rangeStart = month.start;
    m_rangeEnd = month.end;
    recomputeSummaries();
}

void ClaimSummaryViewModel::setRangeStart(const QDateTime &start)
{
    if (m_rangeStart != start) {
        m_rangeStart = start;
        emit rangeStartChanged();
    }
    // Runs even when the value is unchanged, so the figures are also redone with the calendar
    // current at this moment.
    recomputeSummaries();
}

void ClaimSummaryViewModel::setRangeEnd(const QDateTime &end)
{
    if (m_rangeEnd != end) {
        m_rangeEnd = end;
        emit rangeEndChanged();
    }
    recomputeSummaries();
}

void ClaimSummaryViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage != message) {
        m_errorMessage = message;
        emit errorMessageChanged();
    }
}

void ClaimSummaryViewModel::setAllClaims(const QList<ClaimLine> &claims)
{
    // Stored and announced without comparing, so each load refreshes the summaries even when the
    // claims are the same.
    m_allClaims = claims;
    emit allClaimsChanged();
    recomputeSummaries();
}

void ClaimSummaryViewModel::setAllReports(const QList<ClaimReport> &reports)
{
    if (m_allReports != reports) {
        m_allReports = reports;
        emit allReportsChanged();
        // A sent claim counts in its report's month, so the window's claims follow the reports.
        recomputeSummaries();
    }
}

void ClaimSummaryViewModel::setIsLoading(bool loading)
{
    if (m_isLoading != loading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
}

// Rebuilds all derived members from the claims, the reports and the window. The lists are
// announced on each run, the two numbers only when they change. Signals go out between
// assignments, so a directly connected slot on completeClaimsChanged still reads the previous
// totals and insurer summaries.
void ClaimSummaryViewModel::recomputeSummaries()
{
    const ClaimWindowSummary summary =
        ClaimWindowSummary::summarize(m_allClaims, m_rangeStart, m_rangeEnd, Calendar::current(), m_allReports);
    m_completeClaims = summary.completeClaims;
    emit completeClaimsChanged();
    m_blockedClaimsByInsurer = summary.blockedClaimsByInsurer;
    emit blockedClaimsByInsurerChanged();
    if (m_incompleteCount != summary.incompleteCount) {
        m_incompleteCount = summary.incompleteCount;
        emit incompleteCountChanged();
    }
    if (m_grandTotal != summary.grandTotal) {
        m_grandTotal = summary.grandTotal;
        emit grandTotalChanged();
    }
    m_insurerSummaries = summary.insurerSummaries;
    emit insurerSummariesChanged();
}

QFuture<void> ClaimSummaryViewModel::load()
{
    setIsLoading(true);
    struct Loaded {
        QList<InsuranceInvoice> invoices;
        QList<ClaimReport> reports;
    };
    // The first function runs in the background and captures just the repositories; the other two
    // touch members and handle success and failure.
    return m_load.run(
        [invoices = m_invoiceRepository, reports = m_claimReportRepository] {
            Loaded loaded;
            // A failed invoice read is caught here so that the reports are still loaded; the view
            // then shows them with no claims.
            try {
                loaded.invoices = invoices->fetchAll();
            } catch (...) {
                qCWarning(lcAppError).noquote() << "Could not load the insurance invoices:"
                                                << SafeErrorDescription::describe(std::current_exception());
            }
            loaded.reports = reportsOrNone(*reports);
            return loaded;
        },
        [this](const Loaded &loaded) {
            QList<ClaimLine> lines;
            lines.reserve(loaded.invoices.size());
            // The whole list goes through standingClaims before lines are made, since a ClaimLine
            // no longer carries the visit link or the form data that decide which invoice gives
            // way.
            for (const InsuranceInvoice &invoice : standingClaims(loaded.invoices))
                lines.append(ClaimLine::fromInvoice(invoice));
            // This first recompute pairs the new claims with the reports held so far. If the
            // loaded reports differ, setAllReports recomputes again, so the final figures use both
            // new lists.
            setAllClaims(lines);
            setAllReports(loaded.reports);
            setIsLoading(false);
        },
        [this](const ErrorState &) { setIsLoading(false); });
}

QList<ClaimLine> ClaimSummaryViewModel::completeClaims(const QString &insurer) const
{
    QList<ClaimLine> lines;
    for (const ClaimLine &line : m_completeClaims) {
        if (line.insurer == insurer)
            lines.append(line);
    }
    return newestFirst(lines);
}

QList<ClaimLine> ClaimSummaryViewModel::blockedClaims(const QString &insurer) const
{
    // An insurer without blocked claims gives an empty list, since value() returns a default for a
    // missing key.
    return newestFirst(m_blockedClaimsByInsurer.value(insurer));
}

std::optional<ClaimReport> ClaimSummaryViewModel::existingReport(const QString &insurer) const
{
    const Calendar calendar = Calendar::current();
    // The month comes from the range start alone. A window from 10 March to 20 April therefore
    // looks for the March report.
    const QDateTime monthStart = ClaimCalendar::monthRange(m_rangeStart, calendar).start;
    for (const ClaimReport &report : m_allReports) {
        // Both sides are month starts in the current calendar, so a report made in another time
        // zone is still found although its stored period start differs.
        if (report.insurer == insurer && ClaimCalendar::reportMonthStart(report.periodStart, calendar) == monthStart)
            return report;
    }
    return std::nullopt;
}

QList<CategoryTotal> ClaimSummaryViewModel::categoryTotals(const QString &insurer) const
{
    return mivra::categoryTotals(m_completeClaims, insurer);
}

QList<ClaimPeriodSummary> ClaimSummaryViewModel::periodSummaries() const
{
    QList<ClaimPeriodSummary> rows = ClaimPeriodSummary::summaries(m_allClaims, m_allReports, Calendar::current());
    // Sorting by month alone keeps the incoming insurer order within a month, so rows of the same
    // month do not jump about between calls.
    std::stable_sort(rows.begin(), rows.end(), [](const ClaimPeriodSummary &a, const ClaimPeriodSummary &b) {
        return a.monthStart > b.monthStart;
    });
    return rows;
}

QDateTime ClaimSummaryViewModel::reportPeriodStart(const QString &insurer) const
{
    // A report of this month made in another time zone keeps its own period start, so the
    // repository refreshes it instead of adding a second report of the month.
    if (const std::optional<ClaimReport> report = existingReport(insurer))
        return report->periodStart;
    return ClaimCalendar::monthRange(m_rangeStart, Calendar::current()).start;
}

QFuture<void> ClaimSummaryViewModel::submitReport(const QString &insurer)
{
    return submitReport(reportSnapshot(insurer));
}

// Freezes what a submission will record, so that a range change or reload while the write runs
// cannot alter it. Call it on this object's thread, as it reads the current window's claims.
ClaimReportSnapshot ClaimSummaryViewModel::reportSnapshot(const QString &insurer) const
{
    ClaimReportSnapshot snapshot;
    snapshot.insurer = insurer;
    snapshot.periodStart = reportPeriodStart(insurer);
    const QList<ClaimLine> complete = completeClaims(insurer);
    // Blocked claims are named by id but left out of the count and amount: 4 complete and 1
    // blocked give 5 ids and a claimCount of 4. The repository thus learns of claims in the month
    // that are not ready, the case failureDescription words for the doctor.
    for (const ClaimLine &line : complete + blockedClaims(insurer))
        snapshot.invoiceIDs.append(line.id);
    snapshot.claimCount = complete.size();
    snapshot.amountClaimed = claimsTotal(complete);
    return snapshot;
}

QFuture<void> ClaimSummaryViewModel::submitReport(const ClaimReportSnapshot &snapshot)
{
    // The repository is captured as a shared pointer and the snapshot by value, so both outlive
    // this call and even this object if it is destroyed during the write.
    return runInBackground(
        this,
        [repository = m_claimReportRepository, snapshot] {
            return writeAndReread(*repository, [&](ClaimReportRepository &reports) {
                reports.submitInvoices(snapshot.insurer, snapshot.periodStart, snapshot.claimCount,
                                       snapshot.amountClaimed, snapshot.invoiceIDs);
            });
        },
        [this](QFuture<ActionOutcome> done) {
            // A failed write does not throw here, because writeAndReread has already caught it
            // into the outcome.
            const ActionOutcome outcome = done.result();
            if (outcome.error)
                setErrorMessage(failureDescription(outcome.error));
            setAllReports(outcome.reports);
        });
}

QFuture<bool> ClaimSummaryViewModel::savePayment(const QString &insurer, ClaimReportStatus status,
                                                 std::optional<double> amountPaid,
                                                 std::optional<QString> reconciliationNote)
{
    const ClaimSettlement settlement{status, amountPaid, std::move(reconciliationNote)};
    // This is a copy: editing it leaves m_allReports as it was until the reread reports arrive, so
    // a failed save shows no false state.
    std::optional<ClaimReport> existing = existingReport(insurer);
    // A month recorded before it was ever sent is sent now, with the claims its page shows, so
    // its claims carry the state recorded on it wherever they show.
    const std::optional<ClaimReportSnapshot> unsent =
        existing ? std::nullopt : std::optional<ClaimReportSnapshot>(reportSnapshot(insurer));
    // Status, amount and note are all overwritten, so a missing amount or note clears the one
    // stored before.
    if (existing) {
        existing->status = settlement.status;
        existing->amountPaid = settlement.amountPaid;
        existing->reconciliationNote = settlement.reconciliationNote;
    }

    return runInBackground(
        this,
        [repository = m_claimReportRepository, existing, unsent, settlement] {
            return writeAndReread(*repository, [&](ClaimReportRepository &reports) {
                // Exactly one of existing and unsent holds a value, which is why unsent can be
                // dereferenced in the other branch without a check.
                if (existing)
                    reports.updateStatus(*existing);
                else
                    reports.submitInvoicesSettled(unsent->insurer, unsent->periodStart, unsent->claimCount,
                                                  unsent->amountClaimed, unsent->invoiceIDs, settlement);
            });
        },
        [this](QFuture<ActionOutcome> done) {
            const ActionOutcome outcome = done.result();
            if (outcome.error) {
                //: Shown when a claim report's status or payment could not be stored
                const QString format = QCoreApplication::translate("Mivra", "The payment could not be saved: %@");
                setErrorMessage(PrintfFormat::fill(format, {failureDescription(outcome.error)}));
            }
            // The reports are applied before the future finishes, so a caller that continues on
            // true already sees the saved state when the reread succeeded.
            setAllReports(outcome.reports);
            return !outcome.error;
        });
}

QFuture<bool> ClaimSummaryViewModel::savePayment(const QString &insurer, ClaimReportStatus status,
                                                 const QString &amountPaidText,
                                                 std::optional<QString> reconciliationNote)
{
    const AmountParser::Result amount = AmountParser::parse(amountPaidText);
    // Empty text is the one refusal let through, so a status can be saved without an amount. Text
    // that is present but unreadable stops here.
    if (!amount.isAmount() && amount.refusal != AmountParser::Refusal::empty) {
        // Nothing is written: saving would clear the amount the insurer paid.
        const QString format = QCoreApplication::translate("Mivra", "The payment could not be saved: %@");
        setErrorMessage(PrintfFormat::fill(format, {AmountParser::refusalMessage(amount.refusal)}));
        // A finished future lets callers treat a refused amount like a failed write, though no
        // background work was started.
        return QtFuture::makeReadyFuture(false);
    }
    return savePayment(insurer, status, amount.pesos(), std::move(reconciliationNote));
}

} // namespace mivra
