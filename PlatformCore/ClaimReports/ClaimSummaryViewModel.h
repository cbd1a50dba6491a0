#pragma once

#include "Async/AsyncCall.h"
#include "ClaimReports/ClaimSummaries.h"
#include "Domain/ClaimReport.h"
#include "Domain/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace mivra {

class ClaimReportRepository;
class InsuranceInvoiceRepository;

// One insurer's month as a report page showed it: the claims it counted, fixed when the page was
// rendered, so what is marked sent is what the insurer received even when claims change later.
struct ClaimReportSnapshot {
    QString insurer;
    QDateTime periodStart;
    qint64 claimCount = 0;
    double amountClaimed = 0;
    QList<QUuid> invoiceIDs;
};

// The state behind the claim report of the insurance hub: every claim line and stored report of
// the practice, a window of whole days and its summaries, the questions the report page asks
// about one insurer, and the two report actions (submit a month, save its status and payment).
//
// Lives on the thread that created it (the GUI thread); repository calls run on the thread pool
// and their results come back to it. Scalar properties notify only when they change; the four
// lists notify on every assignment. Changing the window, or the claims, recomputes the summaries.
class ClaimSummaryViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime rangeStart READ rangeStart WRITE setRangeStart NOTIFY rangeStartChanged)
    Q_PROPERTY(QDateTime rangeEnd READ rangeEnd WRITE setRangeEnd NOTIFY rangeEndChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(qint64 incompleteCount READ incompleteCount NOTIFY incompleteCountChanged)
    Q_PROPERTY(double grandTotal READ grandTotal NOTIFY grandTotalChanged)
    // Empty when there is nothing to show; the screen clears it once shown.
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

public:
    // Starts on the current month (the clock's, in the user's calendar) with nothing loaded.
    ClaimSummaryViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                          std::shared_ptr<ClaimReportRepository> claimReportRepository, Clock clock = {},
                          QObject *parent = nullptr);

    QDateTime rangeStart() const { return m_rangeStart; }
    void setRangeStart(const QDateTime &start);
    QDateTime rangeEnd() const { return m_rangeEnd; }
    void setRangeEnd(const QDateTime &end);
    bool isLoading() const { return m_isLoading; }
    qint64 incompleteCount() const { return m_incompleteCount; }
    double grandTotal() const { return m_grandTotal; }
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    const QList<InsurerSummary> &insurerSummaries() const { return m_insurerSummaries; }
    const QList<ClaimLine> &completeClaims() const { return m_completeClaims; }
    const QHash<QString, QList<ClaimLine>> &blockedClaimsByInsurer() const { return m_blockedClaimsByInsurer; }
    const QList<ClaimLine> &allClaims() const { return m_allClaims; }
    void setAllClaims(const QList<ClaimLine> &claims);
    const QList<ClaimReport> &allReports() const { return m_allReports; }
    void setAllReports(const QList<ClaimReport> &reports);

    // Reads every invoice and report again; a failed read leaves that list empty, without message.
    // A newer load drops the result of an older one (its future ends canceled).
    QFuture<void> load();
    // The window's summaries from the claims and reports held now.
    void recomputeSummaries();

    // The window's complete, and blocked, claims of the insurer text, newest service date first.
    QList<ClaimLine> completeClaims(const QString &insurer) const;
    QList<ClaimLine> blockedClaims(const QString &insurer) const;
    // The stored report of the insurer text for the month of rangeStart.
    std::optional<ClaimReport> existingReport(const QString &insurer) const;
    QList<CategoryTotal> categoryTotals(const QString &insurer) const;
    // One row per insurer and month over all claims and reports, newest month first.
    QList<ClaimPeriodSummary> periodSummaries() const;

    // Each write below reports its own outcome, none replaces another; nothing is applied, and
    // the future ends canceled, once the view model is gone.

    // Reports the insurer's claims of rangeStart's month: refused, writing nothing, while any of
    // its claims in the window is blocked. A failure becomes errorMessage. Reads the reports again.
    QFuture<void> submitReport(const QString &insurer);
    // The insurer's month as it stands now, for a page about to be rendered.
    ClaimReportSnapshot reportSnapshot(const QString &insurer) const;
    // Marks sent exactly the snapshot's claims, with its count and amount.
    QFuture<void> submitReport(const ClaimReportSnapshot &snapshot);
    // Stores the status, amount paid and note on the month's report. A month without a report is
    // first sent as submitReport sends it (refused, writing nothing, while a claim of it is
    // blocked), so its claims carry the state recorded. Gives false, with errorMessage set, when it could not be saved: the screen then keeps
    // what the doctor entered. Reads the reports again either way.
    QFuture<bool> savePayment(const QString &insurer, ClaimReportStatus status, std::optional<double> amountPaid,
                              std::optional<QString> reconciliationNote);
    // The same with the amount paid as the doctor typed it, read by AmountParser in the current
    // locale: a blank text clears the amount; a text that is no amount saves nothing and gives
    // false, with errorMessage saying what to type.
    QFuture<bool> savePayment(const QString &insurer, ClaimReportStatus status, const QString &amountPaidText,
                              std::optional<QString> reconciliationNote);

signals:
    void rangeStartChanged();
    void rangeEndChanged();
    void isLoadingChanged();
    void incompleteCountChanged();
    void grandTotalChanged();
    void errorMessageChanged();
    void insurerSummariesChanged();
    void completeClaimsChanged();
    void blockedClaimsByInsurerChanged();
    void allClaimsChanged();
    void allReportsChanged();

private:
    QDateTime reportPeriodStart(const QString &insurer) const;
    void setIsLoading(bool loading);

    std::shared_ptr<InsuranceInvoiceRepository> m_invoiceRepository;
    std::shared_ptr<ClaimReportRepository> m_claimReportRepository;
    Clock m_clock;

    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
    bool m_isLoading = false;
    QList<InsurerSummary> m_insurerSummaries;
    qint64 m_incompleteCount = 0;
    double m_grandTotal = 0;
    QList<ClaimLine> m_completeClaims;
    QHash<QString, QList<ClaimLine>> m_blockedClaimsByInsurer;
    QString m_errorMessage;
    QList<ClaimLine> m_allClaims;
    QList<ClaimReport> m_allReports;
    AsyncCall m_load{this};
};

} // namespace mivra
