#pragma once

#include "ClaimReports/VisitMatchingService.h"
#include "Domain/Clock.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/InsuranceInvoiceReviewAuthorization.h"
#include "Domain/Patient.h"
#include "Domain/VisitListItem.h"
#include "Infrastructure/VisitGroup.h"
#include "InvoiceReading/CLIRunCancellation.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceExtracting;
class InsuranceInvoiceRepository;
class PatientRepository;
class VisitRepository;

// The state behind the review and authorisation sheet of one invoice at a time: the invoice and
// where its stored image lies, the practice's recent visits with the likely ones for the invoice,
// reading the invoice again, and the doctor's confirmation, which checks the chosen visit still
// belongs to the chosen patient and applies the authorisation to the invoice as stored at that
// moment (one transaction), so a change made meanwhile elsewhere is never overwritten.
//
// Lives on the GUI thread; repository and tool work runs on the pool. Properties notify only
// when they change. Failures the doctor can act on end in errorMessage; failed reads leave the
// data empty or as it was, without a message.
class InvoiceAuthorizationViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString imageURL READ imageURLText NOTIFY imageURLChanged)

public:
    static constexpr qint64 recentVisitLimit = 200;
    static constexpr qsizetype likelyVisitLimit = 5;
    static constexpr qint64 searchPatientLimit = 50;

    InvoiceAuthorizationViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                                  std::shared_ptr<PatientRepository> patientRepository,
                                  std::shared_ptr<VisitRepository> visitRepository,
                                  std::shared_ptr<InsuranceInvoiceExtracting> extractionService,
                                  std::shared_ptr<const FileStorageManager> fileStorageManager, Clock clock = {},
                                  QObject *parent = nullptr);
    // Stops a reading in flight: the invoice waits, pending.
    ~InvoiceAuthorizationViewModel() override;

    const std::optional<InsuranceInvoice> &invoice() const { return m_invoice; }
    // The stored (sealed) file; decrypting it for display is the viewer's task.
    const std::optional<QString> &imageURL() const { return m_imageURL; }
    QString imageURLText() const { return m_imageURL.value_or(QString()); }
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);
    const QList<VisitMatchCandidate> &likelyVisits() const { return m_likelyVisits; }
    const QList<VisitListItem> &recentVisits() const { return m_recentVisits; }
    const QHash<QUuid, Patient> &patientsById() const { return m_patientsById; }

    // Reloads the invoice; a missing one clears it and keeps the image location.
    QFuture<void> load(const QUuid &invoiceID);
    // The 200 newest visits, their patients, and up to 5 proposals for the current invoice.
    QFuture<void> loadVisits();
    // Reads the invoice again through the registered reader, then reloads it.
    QFuture<void> retryExtraction(const QUuid &invoiceID);
    // Whether the authorisation was applied and saved. A claim form the doctor saved is never
    // confirmed as a second claim of a visit that already has an authorised one: it is refused, in
    // the write that reads the visit's invoices, with visitAlreadyClaimedMessage(). A read invoice
    // is refused, with visitClaimedByFormMessage(), for a visit claimed by its claim form.
    QFuture<bool> confirm(const QUuid &invoiceID, const InsuranceInvoiceReviewAuthorization &authorization);

    // The visits of the patients whose name holds `query`, older ones included (the recent
    // visits reach back only 200 visits), newest first; empty for a blank query or a failed read.
    QFuture<QList<VisitListItem>> searchStoredVisits(const QString &query);
    // One visit, wherever it lies in time, with its patient's name; absent when it is gone.
    QFuture<std::optional<VisitListItem>> fetchVisitItem(const QUuid &visitID);
    // How many invoices other than `invoiceID` are already authorised for the visit (processed and
    // claim-ready, or submitted): the same visit claimed twice is most often one invoice read
    // twice. 0 for a failed read.
    QFuture<int> otherAuthorizedInvoiceCount(const QUuid &visitID, const QUuid &invoiceID);
    // The claims of the visit besides `invoiceID`: how many are authorised, and whether one of
    // them is the claim form generated for the visit. Nothing for a failed read.
    struct OtherVisitClaims {
        int authorized = 0;
        bool byClaimForm = false;
    };
    QFuture<OtherVisitClaims> otherVisitClaims(const QUuid &visitID, const QUuid &invoiceID);
    // Whether an invoice other than `invoiceID`, among those linked to a visit, is the visit's
    // authorised claim form: the visit is then claimed, by the form the insurer receives.
    static bool isClaimedByClaimForm(const QList<InsuranceInvoice> &linkedToVisit, const QUuid &invoiceID);
    // Why a read invoice cannot be confirmed for a visit claimed by its claim form.
    static QString visitClaimedByFormMessage();
    // Whether the invoice stands as its visit's claim: processed and claim-ready, or submitted.
    static bool isAuthorizedClaim(const InsuranceInvoice &invoice);
    // Why a saved claim form cannot be confirmed for a visit that already has an authorised claim.
    static QString visitAlreadyClaimedMessage();

    // The recent visits by calendar day, newest day first.
    std::vector<VisitGroup<VisitListItem>> recentVisitGroups() const;
    QList<VisitListItem> filteredRecentVisits(const QString &query) const;

signals:
    void invoiceChanged();
    void imageURLChanged();
    void errorMessageChanged();
    void likelyVisitsChanged();
    void recentVisitsChanged();
    void patientsByIdChanged();

private:
    template <typename T>
    void assign(T &field, T value, void (InvoiceAuthorizationViewModel::*changed)());

    std::shared_ptr<InsuranceInvoiceRepository> m_invoiceRepository;
    std::shared_ptr<PatientRepository> m_patientRepository;
    std::shared_ptr<VisitRepository> m_visitRepository;
    std::shared_ptr<InsuranceInvoiceExtracting> m_extractionService;
    // Stops the readings this view model started when it goes.
    CLIRunCancellation m_cancellation;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
    Clock m_clock;

    std::optional<InsuranceInvoice> m_invoice;
    std::optional<QString> m_imageURL;
    QString m_errorMessage;
    QList<VisitMatchCandidate> m_likelyVisits;
    QList<VisitListItem> m_recentVisits;
    QHash<QUuid, Patient> m_patientsById;
};

} // namespace mivra
