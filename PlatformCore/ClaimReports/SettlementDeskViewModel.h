#pragma once

#include "Async/AsyncCall.h"
#include "ClaimReports/AttentionShelf.h"
#include "ClaimReports/Ledger.h"
#include "Domain/ClaimReport.h"
#include "Domain/InsuranceInvoice.h"
#include "Database/DatabaseObservation.h"
#include "Domain/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace mivra {

class ClaimReportRepository;
class InsuranceInvoiceRepository;

// The state behind the settlement desk: the attention shelf, the claims being read, the ledger of
// insurer months (the selected month's rows, and earlier months still unpaid) and the money in
// flight. It holds every stored invoice and claim report, fetched on request and followed through
// the repositories' observation, and rebuilds every derived list from scratch when they or the
// selected month are assigned.
//
// Lives on the thread that created it (the GUI thread); fetches run on the thread pool and
// observed lists arrive on its thread. Every property notifies only when its value changes.
class SettlementDeskViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime selectedMonth READ selectedMonth WRITE setSelectedMonth NOTIFY selectedMonthChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Empty when the last load succeeded.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // The selected row's identity; empty for none.
    Q_PROPERTY(QString selectedLedgerRowID READ selectedLedgerRowID WRITE setSelectedLedgerRowID NOTIFY
                   selectedLedgerRowIDChanged)
    // Set while a selection change made by focusLedgerRow() is on its way to the ledger screen.
    Q_PROPERTY(bool isProgrammaticSelection READ isProgrammaticSelection WRITE setIsProgrammaticSelection NOTIFY
                   isProgrammaticSelectionChanged)

public:
    // Selects the clock's current month; loads and computes nothing yet.
    SettlementDeskViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                            std::shared_ptr<ClaimReportRepository> claimReportRepository, Clock clock = {},
                            QObject *parent = nullptr);
    ~SettlementDeskViewModel() override;

    QDateTime selectedMonth() const { return m_selectedMonth; }
    // Recomputes even when the month is the same, so overdue states catch up with the time.
    void setSelectedMonth(const QDateTime &month);
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage; }
    QString selectedLedgerRowID() const { return m_selectedLedgerRowID; }
    void setSelectedLedgerRowID(const QString &id);
    bool isProgrammaticSelection() const { return m_isProgrammaticSelection; }
    void setIsProgrammaticSelection(bool programmatic);
    // The ledger's scroll position, kept for the screen to restore; never changed here.
    std::optional<QPointF> scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(std::optional<QPointF> offset);

    const QList<InsuranceInvoice> &invoices() const { return m_invoices; }
    void setInvoices(const QList<InsuranceInvoice> &invoices);
    const QList<ClaimReport> &reports() const { return m_reports; }
    void setReports(const QList<ClaimReport> &reports);

    const QList<ActionableClaim> &actionableClaims() const { return m_actionableClaims; }
    const QList<ProcessingClaim> &processingClaims() const { return m_processingClaims; }
    const ProcessingSummary &processingSummary() const { return m_processingSummary; }
    const QList<LedgerRow> &ledgerMainRows() const { return m_ledgerMainRows; }
    const QList<LedgerRow> &ledgerAwaitingEarlierRows() const { return m_ledgerAwaitingEarlierRows; }
    const MoneyInFlightTotals &railTotals() const { return m_railTotals; }
    const QList<LedgerRow> &allLedgerRows() const { return m_allLedgerRows; }

    // Fetches invoices and reports once. A failed fetch keeps its list and shows its error (the
    // invoices' when both fail); a successful load clears an earlier error. A newer load drops the
    // result of an older one (its future ends canceled), as does the view model's destruction.
    QFuture<void> load();
    // Follows both repositories until stopObserving() or destruction; every delivered list is
    // assigned (which recomputes) and ends the loading state.
    void observe();
    void stopObserving();

    void recompute();

    // The first row of the bucket in ledger order; nothing when the bucket is empty.
    std::optional<LedgerRow> firstLedgerRow(LedgerBucket bucket) const;
    // Shows the row (switching the month unless the row is already listed) and selects it as a
    // programmatic selection.
    void focusLedgerRow(const LedgerRow &row);

signals:
    void selectedMonthChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void selectedLedgerRowIDChanged();
    void isProgrammaticSelectionChanged();
    void scrollOffsetChanged();
    void invoicesChanged();
    void reportsChanged();
    void actionableClaimsChanged();
    void processingClaimsChanged();
    void processingSummaryChanged();
    void ledgerMainRowsChanged();
    void ledgerAwaitingEarlierRowsChanged();
    void railTotalsChanged();
    void allLedgerRowsChanged();

private:
    void setIsLoading(bool loading);
    void setErrorMessage(const QString &message);

    std::shared_ptr<InsuranceInvoiceRepository> m_invoiceRepository;
    std::shared_ptr<ClaimReportRepository> m_claimReportRepository;
    Clock m_clock;
    RepositoryObservation m_invoiceObservation;
    RepositoryObservation m_reportObservation;

    QDateTime m_selectedMonth;
    bool m_isLoading = true;
    QString m_errorMessage;
    QString m_selectedLedgerRowID;
    bool m_isProgrammaticSelection = false;
    std::optional<QPointF> m_scrollOffset;
    QList<InsuranceInvoice> m_invoices;
    QList<ClaimReport> m_reports;
    QList<ActionableClaim> m_actionableClaims;
    QList<ProcessingClaim> m_processingClaims;
    ProcessingSummary m_processingSummary;
    QList<LedgerRow> m_ledgerMainRows;
    QList<LedgerRow> m_ledgerAwaitingEarlierRows;
    MoneyInFlightTotals m_railTotals;
    QList<LedgerRow> m_allLedgerRows;
    AsyncCall m_load{this};
};

} // namespace mivra
