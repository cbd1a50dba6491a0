#pragma once

#include "Domain/ClaimReport.h"
#include "Domain/InsuranceInvoice.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace mivra {

class ClaimReportRepository;
class InsuranceInvoiceRepository;

// One claim of a patient's history.
struct PatientClaimHistoryEntry {
    QUuid id;              // the invoice's
    QDateTime serviceDate; // the service date, or the attachment time when none was read
    std::optional<QString> insurer;
    std::optional<double> amount;
    std::optional<QDateTime> reportPeriod; // the month of the claim report it went into
    std::optional<InsuranceClaimSubmissionStatus> lifecycleState;

    bool operator==(const PatientClaimHistoryEntry &) const = default;
};

namespace PatientClaimHistory {

// The invoices that went into a claim report, or are processed and ready to claim, newest
// service date first (equal dates keep their order), each with its report's month.
QList<PatientClaimHistoryEntry> entries(const QList<InsuranceInvoice> &invoices, const QList<ClaimReport> &reports);

} // namespace PatientClaimHistory

// The one text of a claim's submission state, wherever the claim shows (its visit's files, the
// claims list and detail, the report): "Sent", "Rejected", "Paid", or "Not yet sent".
QString claimLifecycleLabel(const std::optional<InsuranceClaimSubmissionStatus> &state);

// The state behind a patient's list of insurance claims: the entries and two filters (insurer
// text, year of service). Lives on the GUI thread; loading runs on the pool. Properties notify
// only when they change.
class PatientInsuranceClaimsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString insurerFilter READ insurerFilterText WRITE setInsurerFilterText NOTIFY insurerFilterChanged)
    Q_PROPERTY(int yearFilter READ yearFilterValue WRITE setYearFilterValue NOTIFY yearFilterChanged)
    Q_PROPERTY(QStringList availableInsurers READ availableInsurers NOTIFY entriesChanged)
    Q_PROPERTY(QList<int> availableYears READ availableYears NOTIFY entriesChanged)

public:
    PatientInsuranceClaimsViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                                    std::shared_ptr<ClaimReportRepository> claimReportRepository,
                                    QObject *parent = nullptr);

    const QList<PatientClaimHistoryEntry> &entries() const { return m_entries; }
    void setEntries(const QList<PatientClaimHistoryEntry> &entries);
    const std::optional<QString> &insurerFilter() const { return m_insurerFilter; }
    void setInsurerFilter(const std::optional<QString> &insurer);
    const std::optional<int> &yearFilter() const { return m_yearFilter; }
    void setYearFilter(const std::optional<int> &year);

    // For the screen: an empty text and 0 mean "all".
    QString insurerFilterText() const { return m_insurerFilter.value_or(QString()); }
    void setInsurerFilterText(const QString &insurer);
    int yearFilterValue() const { return m_yearFilter.value_or(0); }
    void setYearFilterValue(int year);

    // Reads the patient's invoices and every report; a failed read counts as an empty list, without
    // a message. The filters stay.
    QFuture<void> load(const QUuid &patientId);

    // In the order of entries(); the year is the service date's in the user's calendar.
    QList<PatientClaimHistoryEntry> filteredEntries() const;
    // From all entries: insurer texts in Unicode order, years newest first.
    QStringList availableInsurers() const;
    QList<int> availableYears() const;

signals:
    void entriesChanged();
    void insurerFilterChanged();
    void yearFilterChanged();

private:
    std::shared_ptr<InsuranceInvoiceRepository> m_invoiceRepository;
    std::shared_ptr<ClaimReportRepository> m_claimReportRepository;
    QList<PatientClaimHistoryEntry> m_entries;
    std::optional<QString> m_insurerFilter;
    std::optional<int> m_yearFilter;
};

} // namespace mivra
