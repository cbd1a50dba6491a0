/*
 * Holds the invoices and reports and derives from them what the settlement desk shows. Data enters
 * through load() or the observe() callbacks, goes through setInvoices() and setReports(), and each
 * of those ends in recompute(), which rebuilds the shelf, the ledger and the totals. The ledger
 * lists are all cut from one sorted row list, which firstLedgerRow() searches and focusLedgerRow()
 * relies on being current.
 */
#include "ClaimReports/SettlementDeskViewModel.h"

#include "Async/ErrorState.h"
#include "ClaimReports/ClaimCalendar.h"
#include "ClaimReports/SettlementDeskOrdering.h"
#include "Infrastructure/AppError.h"
#include "Repositories/ClaimReportRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"

namespace mivra {

namespace {

// Stores the value and tells observers only when it changed.
template <typename T>
void assign(SettlementDeskViewModel *model, T &stored, const T &value, void (SettlementDeskViewModel::*changed)())
{
    if (stored == value)
        return;
    // Stored before the signal goes out, so a directly connected slot that reads the property gets
    // the new value.
    stored = value;
    emit(model->*changed)();
}

} // namespace

SettlementDeskViewModel::SettlementDeskViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                                                 std::shared_ptr<ClaimReportRepository> claimReportRepository,
                                                 Clock clock, QObject *parent)
    : QObject(parent)
    , m_invoiceRepository(std::move(invoiceRepository))
    , m_claimReportRepository(std::move(claimReportRepository))
    , m_clock(clock ? std::move(clock) : systemClock())
{
    // An empty clock was replaced in the initializer list, so the call is valid. The month is
    // written straight to the member, without a signal.
    const QDateTime now = m_clock();
    m_selectedMonth = ClaimCalendar::monthStart(now, Calendar::current()).value_or(now);
}

SettlementDeskViewModel::~SettlementDeskViewModel() = default;

void SettlementDeskViewModel::setSelectedMonth(const QDateTime &month)
{
    assign(this, m_selectedMonth, month, &SettlementDeskViewModel::selectedMonthChanged);
    recompute();
}

void SettlementDeskViewModel::setSelectedLedgerRowID(const QString &id)
{
    assign(this, m_selectedLedgerRowID, id, &SettlementDeskViewModel::selectedLedgerRowIDChanged);
}

void SettlementDeskViewModel::setIsProgrammaticSelection(bool programmatic)
{
    assign(this, m_isProgrammaticSelection, programmatic, &SettlementDeskViewModel::isProgrammaticSelectionChanged);
}

void SettlementDeskViewModel::setScrollOffset(std::optional<QPointF> offset)
{
    assign(this, m_scrollOffset, offset, &SettlementDeskViewModel::scrollOffsetChanged);
}

void SettlementDeskViewModel::setInvoices(const QList<InsuranceInvoice> &invoices)
{
    // invoicesChanged goes out before the rebuild, so a slot on it still sees the previous derived
    // lists; those announce themselves through their own signals.
    assign(this, m_invoices, invoices, &SettlementDeskViewModel::invoicesChanged);
    recompute();
}

void SettlementDeskViewModel::setReports(const QList<ClaimReport> &reports)
{
    assign(this, m_reports, reports, &SettlementDeskViewModel::reportsChanged);
    recompute();
}

void SettlementDeskViewModel::setIsLoading(bool loading)
{
    assign(this, m_isLoading, loading, &SettlementDeskViewModel::isLoadingChanged);
}

void SettlementDeskViewModel::setErrorMessage(const QString &message)
{
    assign(this, m_errorMessage, message, &SettlementDeskViewModel::errorMessageChanged);
}

void SettlementDeskViewModel::recompute()
{
    // Each assign() emits at once, so a slot that runs during the rebuild can see lists from
    // before and after it side by side.
    assign(this, m_actionableClaims, SettlementDeskOrdering::actionableClaims(m_invoices),
           &SettlementDeskViewModel::actionableClaimsChanged);
    assign(this, m_processingClaims, SettlementDeskOrdering::processingClaims(m_invoices),
           &SettlementDeskViewModel::processingClaimsChanged);
    assign(this, m_processingSummary, ProcessingSummary::fromInvoices(m_invoices),
           &SettlementDeskViewModel::processingSummaryChanged);

    const Calendar calendar = Calendar::current();
    QList<ClaimLine> lines;
    lines.reserve(m_invoices.size());
    for (const InsuranceInvoice &invoice : standingClaims(m_invoices))
        lines.append(ClaimLine::fromInvoice(invoice));
    // One clock reading serves both the rows and the current month, so a rebuild at midnight on
    // the last day of a month cannot mix two months.
    const QDateTime now = m_clock();
    QList<LedgerRow> rows;
    for (const ClaimPeriodSummary &summary : ClaimPeriodSummary::summaries(lines, m_reports, calendar))
        rows.append(LedgerRow::fromSummary(summary, now));
    // Must come before the split below: the main and earlier lists inherit this order, and
    // firstLedgerRow() depends on it.
    SettlementDeskOrdering::sortLedgerRows(rows);
    assign(this, m_allLedgerRows, rows, &SettlementDeskViewModel::allLedgerRowsChanged);

    const QDateTime currentMonth = ClaimCalendar::monthStart(now, calendar).value_or(now);
    QList<LedgerRow> mainRows;
    QList<LedgerRow> earlierRows;
    // The two tests are independent. With today in May and March selected, an unpaid March row
    // goes into both lists, a paid March row only into the main one, and an unpaid April row only
    // into the earlier one.
    for (const LedgerRow &row : rows) {
        if (ClaimCalendar::isSameMonth(row.periodStart, m_selectedMonth, calendar))
            mainRows.append(row);
        if (row.periodStart < currentMonth && row.bucket != LedgerBucket::paid)
            earlierRows.append(row);
    }
    assign(this, m_ledgerMainRows, mainRows, &SettlementDeskViewModel::ledgerMainRowsChanged);
    assign(this, m_ledgerAwaitingEarlierRows, earlierRows, &SettlementDeskViewModel::ledgerAwaitingEarlierRowsChanged);
    // Totals cover the rows of all months, so switching the month alone does not change which rows
    // are counted.
    assign(this, m_railTotals, MoneyInFlightTotals::fromRows(rows), &SettlementDeskViewModel::railTotalsChanged);
}

QFuture<void> SettlementDeskViewModel::load()
{
    struct Loaded {
        std::optional<QList<InsuranceInvoice>> invoices;
        std::optional<QList<ClaimReport>> reports;
        std::exception_ptr firstError;
    };
    // The fetching lambda captures the repositories rather than this: it runs off the GUI thread,
    // must not touch the view model, and keeps both repositories alive until it ends.
    return m_load.run(
        [invoices = m_invoiceRepository, reports = m_claimReportRepository] {
            Loaded loaded;
            // Each fetch has its own try block, so a failure in the first does not skip the
            // second. A failed fetch leaves its optional empty, which tells the next lambda to
            // leave that list alone.
            try {
                loaded.invoices = invoices->fetchAll();
            } catch (...) {
                loaded.firstError = std::current_exception();
            }
            try {
                loaded.reports = reports->fetchAll();
            } catch (...) {
                if (!loaded.firstError)
                    loaded.firstError = std::current_exception();
            }
            return loaded;
        },
        [this](const Loaded &loaded) {
            // Each setter recomputes, so for a moment the new invoices are combined with the old
            // reports.
            if (loaded.invoices)
                setInvoices(*loaded.invoices);
            if (loaded.reports)
                setReports(*loaded.reports);
            setErrorMessage(loaded.firstError ? AppError::localizedDescription(loaded.firstError) : QString());
            // Cleared last, so that slots on isLoadingChanged find the lists and the error text
            // already in place.
            setIsLoading(false);
        },
        [this](const ErrorState &error) {
            // Exceptions from the fetches are caught above and reach the other callback, not this
            // one.
            setErrorMessage(error.description);
            setIsLoading(false);
        });
}

void SettlementDeskViewModel::observe()
{
    m_invoiceObservation = m_invoiceRepository->observeAll(
        [this](QList<InsuranceInvoice> invoices) {
            setInvoices(invoices);
            // Whichever list arrives first ends the loading state, even if the other has not been
            // delivered yet.
            setIsLoading(false);
        },
        this);
    m_reportObservation = m_claimReportRepository->observeAll(
        [this](QList<ClaimReport> reports) {
            setReports(reports);
            setIsLoading(false);
        },
        this);
}

void SettlementDeskViewModel::stopObserving()
{
    m_invoiceObservation.reset();
    m_reportObservation.reset();
}

std::optional<LedgerRow> SettlementDeskViewModel::firstLedgerRow(LedgerBucket bucket) const
{
    // Rows are sorted by bucket and then date, so the first hit is the bucket's earliest. It is
    // returned as a copy and outlives the next recompute().
    for (const LedgerRow &row : m_allLedgerRows) {
        if (row.bucket == bucket)
            return row;
    }
    return std::nullopt;
}

void SettlementDeskViewModel::focusLedgerRow(const LedgerRow &row)
{
    // Taken before the month changes: row may refer into one of the lists that setSelectedMonth()
    // replaces, so only this copy is used afterwards.
    const QString id = row.id();
    const bool listedAsEarlier = std::any_of(m_ledgerAwaitingEarlierRows.cbegin(), m_ledgerAwaitingEarlierRows.cend(),
                                             [&](const LedgerRow &earlier) { return earlier.id() == id; });
    if (!ClaimCalendar::isSameMonth(row.periodStart, m_selectedMonth, Calendar::current()) && !listedAsEarlier)
        setSelectedMonth(row.periodStart);
    // Assigning the same id would emit nothing, so no selection change would be on its way and the
    // flag must not stay set.
    if (m_selectedLedgerRowID == id) {
        setIsProgrammaticSelection(false);
        return;
    }
    // Set before the id, so that slots on selectedLedgerRowIDChanged already see the change as
    // programmatic.
    setIsProgrammaticSelection(true);
    setSelectedLedgerRowID(id);
}

} // namespace mivra
