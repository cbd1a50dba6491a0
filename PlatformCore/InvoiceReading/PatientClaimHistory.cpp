/*
 * Builds a patient's claim list from invoices and claim reports and offers it filtered by insurer
 * and year. load() reads both repositories in the background, entries() joins and sorts them, and
 * setEntries() stores the outcome. The filters never alter the stored entries: filteredEntries()
 * works its answer out anew on each call, so a view has to ask again after a change of the entries
 * or of either filter.
 */
#include "InvoiceReading/PatientClaimHistory.h"

#include "Async/BackgroundCall.h"
#include "ClaimReports/ClaimLine.h"
#include "Domain/Calendar.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/ClaimReportRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace mivra {

// No submission state means the claim has not been sent. The switch has no default, so a compiler
// can warn when a new state lacks a label; a value outside the cases gives an empty text.
QString claimLifecycleLabel(const std::optional<InsuranceClaimSubmissionStatus> &state)
{
    if (!state)
        //: Claim lifecycle state
        return QCoreApplication::translate("PatientClaimListModel", "Not yet sent");
    switch (*state) {
    case InsuranceClaimSubmissionStatus::sent:
        //: Claim lifecycle state
        return QCoreApplication::translate("PatientClaimListModel", "Sent");
    case InsuranceClaimSubmissionStatus::rejected:
        //: Claim lifecycle state
        return QCoreApplication::translate("PatientClaimListModel", "Rejected");
    case InsuranceClaimSubmissionStatus::paid:
        //: Claim lifecycle state
        return QCoreApplication::translate("PatientClaimListModel", "Paid");
    }
    return {};
}

namespace PatientClaimHistory {

QList<PatientClaimHistoryEntry> entries(const QList<InsuranceInvoice> &invoices, const QList<ClaimReport> &reports)
{
    // Maps each report id to its period start, so the reports are not searched again for every
    // invoice.
    QHash<QUuid, QDateTime> periods;
    for (const ClaimReport &report : reports)
        periods.insert(report.id, report.periodStart);

    QList<PatientClaimHistoryEntry> history;
    for (const InsuranceInvoice &invoice : standingClaims(invoices)) {
        // An invoice with a submission state is listed whatever its processing state; one without
        // is listed only when it is processed and claim-ready.
        if (!invoice.submissionStatus && !invoice.isProcessedAndClaimReady())
            continue;
        // Stays empty when the invoice names no report or names one that is not among the reports
        // given, so the claim is still listed.
        std::optional<QDateTime> period;
        if (invoice.claimReportId && periods.contains(*invoice.claimReportId))
            period = periods.value(*invoice.claimReportId);
        // An invoice without a service date is dated by when it was attached, and sorting and the
        // year filter use that date too.
        history.append({invoice.id, invoice.serviceDate.value_or(invoice.attachedAt), invoice.insurer,
                        invoice.amountClaimed, period, invoice.submissionStatus});
    }
    // Newest first; the stable sort keeps claims of the same date and time in the order
    // standingClaims gave them.
    std::stable_sort(history.begin(), history.end(), [](const auto &a, const auto &b) {
        return a.serviceDate > b.serviceDate;
    });
    return history;
}

} // namespace PatientClaimHistory

PatientInsuranceClaimsViewModel::PatientInsuranceClaimsViewModel(
    std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
    std::shared_ptr<ClaimReportRepository> claimReportRepository, QObject *parent)
    : QObject(parent)
    , m_invoiceRepository(std::move(invoiceRepository))
    , m_claimReportRepository(std::move(claimReportRepository))
{
}

void PatientInsuranceClaimsViewModel::setEntries(const QList<PatientClaimHistoryEntry> &entries)
{
    if (m_entries == entries)
        return;
    m_entries = entries;
    emit entriesChanged();
}

void PatientInsuranceClaimsViewModel::setInsurerFilter(const std::optional<QString> &insurer)
{
    if (m_insurerFilter == insurer)
        return;
    m_insurerFilter = insurer;
    emit insurerFilterChanged();
}

void PatientInsuranceClaimsViewModel::setYearFilter(const std::optional<int> &year)
{
    if (m_yearFilter == year)
        return;
    m_yearFilter = year;
    emit yearFilterChanged();
}

// Lets a caller express "no filter" as an empty text, so an insurer with an empty name cannot be
// filtered for this way.
void PatientInsuranceClaimsViewModel::setInsurerFilterText(const QString &insurer)
{
    setInsurerFilter(insurer.isEmpty() ? std::nullopt : std::optional<QString>(insurer));
}

// Here 0 stands for "no filter".
void PatientInsuranceClaimsViewModel::setYearFilterValue(int year)
{
    setYearFilter(year == 0 ? std::nullopt : std::optional<int>(year));
}

QFuture<void> PatientInsuranceClaimsViewModel::load(const QUuid &patientId)
{
    // The background part captures the repositories and the id, not the model, so it never touches
    // m_entries; only the continuation does.
    return runInBackground(
        this,
        [invoices = m_invoiceRepository, reports = m_claimReportRepository, patientId] {
            QList<InsuranceInvoice> linked;
            QList<ClaimReport> allReports;
            // The two reads fail separately. Without the reports the claims still appear, just
            // with no period; without the invoices the list comes out empty and replaces the
            // entries shown before.
            try {
                linked = invoices->fetchByLinkedPatientId(patientId);
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not load the patient's invoices:"
                                                << SafeErrorDescription::describe(error);
            }
            try {
                allReports = reports->fetchAll();
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not load the claim reports:"
                                                << SafeErrorDescription::describe(error);
            }
            return PatientClaimHistory::entries(linked, allReports);
        },
        [this](QFuture<QList<PatientClaimHistoryEntry>> done) { setEntries(done.result()); });
}

QList<PatientClaimHistoryEntry> PatientInsuranceClaimsViewModel::filteredEntries() const
{
    const Calendar calendar = Calendar::current();
    QList<PatientClaimHistoryEntry> kept;
    for (const PatientClaimHistoryEntry &entry : m_entries) {
        // Both sides are optional, so an entry without an insurer never matches a set filter. The
        // comparison is exact, including case.
        if (m_insurerFilter && entry.insurer != m_insurerFilter)
            continue;
        // Uses the calendar day's year just as availableYears() does, so a year offered there
        // finds its entries here, also for times close to New Year.
        if (m_yearFilter && calendar.dayOf(entry.serviceDate).year() != *m_yearFilter)
            continue;
        kept.append(entry);
    }
    return kept;
}

QStringList PatientInsuranceClaimsViewModel::availableInsurers() const
{
    // Collected from all entries, not the filtered ones, so choosing one insurer does not remove
    // the others from the choice.
    QStringList insurers;
    for (const PatientClaimHistoryEntry &entry : m_entries) {
        if (entry.insurer && !insurers.contains(*entry.insurer))
            insurers.append(*entry.insurer);
    }
    // Orders by Unicode code point, independent of the locale: "Z" comes before "a". Plain QString
    // comparison goes by UTF-16 units and would put U+1F600 (stored as D83D DE00) before U+FB01.
    std::sort(insurers.begin(), insurers.end(), [](const QString &a, const QString &b) {
        return a.toStdU32String() < b.toStdU32String();
    });
    return insurers;
}

QList<int> PatientInsuranceClaimsViewModel::availableYears() const
{
    const Calendar calendar = Calendar::current();
    QList<int> years;
    for (const PatientClaimHistoryEntry &entry : m_entries) {
        const int year = calendar.dayOf(entry.serviceDate).year();
        if (!years.contains(year))
            years.append(year);
    }
    // Latest year first, like the entries.
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

} // namespace mivra
