#pragma once

#include "Domain/Clock.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/Patient.h"
#include "InvoiceReading/CLIRunCancellation.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace mivra {

class FileStorageManager;
class InsuranceInvoiceExtracting;
class PatientRepository;

// One stored invoice as the inbox lists it.
struct InsuranceInvoiceListItem {
    QUuid id;
    QDateTime date; // when the file was added
    InsuranceInvoiceStatus status = InsuranceInvoiceStatus::pending;
    std::optional<QString> imageURL; // the stored (sealed) file, when it is on this device
    QString primaryText;             // insurer, else patient name, else "Insurance invoice"
    QString secondaryText;           // patient name, else "Unlinked"
    InsuranceInvoice invoice;

    bool isLinkedToPatient() const { return invoice.linkedPatientId.has_value(); }

    // The item of an invoice; the file check looks at the disk.
    static InsuranceInvoiceListItem from(const InsuranceInvoice &invoice, const FileStorageManager &files);
};

// Where invoice files enter the practice: an import stores a sealed copy and a pending invoice
// with the file's bytes for synchronisation (the queue reads it later) and selects it. Beside it:
// the list of stored invoices with one selection and an error text, reading one invoice now,
// linking an invoice to a patient, and patient search and suggestions.
//
// Lives on the GUI thread; every repository, file and tool call runs on the pool and its result
// comes back here. Failures end in errorMessage (never thrown); a successful operation leaves an
// earlier message, except a completed reading, which clears it.
class InsuranceInboxViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUuid selectedItemID READ selectedItemIDValue NOTIFY selectedItemIDChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)

public:
    InsuranceInboxViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                            std::shared_ptr<PatientRepository> patientRepository,
                            std::shared_ptr<InsuranceInvoiceExtracting> extractionService,
                            std::shared_ptr<const FileStorageManager> fileStorageManager, Clock clock = {},
                            QObject *parent = nullptr);
    // Stops a reading in flight: the invoice waits, pending.
    ~InsuranceInboxViewModel() override;

    const QList<InsuranceInvoiceListItem> &items() const { return m_items; }
    const std::optional<QUuid> &selectedItemID() const { return m_selectedItemID; }
    QUuid selectedItemIDValue() const { return m_selectedItemID.value_or(QUuid()); }
    void setSelectedItemID(const std::optional<QUuid> &id);
    std::optional<InsuranceInvoiceListItem> selectedItem() const;
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);

    // Stores the file as a new pending invoice, unlinked or linked to the patient and visit. An
    // empty file, or one that is no picture or PDF that opens, is refused with the reason.
    QFuture<void> importInvoice(const QString &path);
    QFuture<void> importInvoice(const QString &path, const QUuid &patientId, const QUuid &visitId,
                                const QString &patientName);
    // Keeps the list up to date, newest first, until this view model goes.
    void observeInvoices();
    // Reads the invoice now through the registered reader.
    QFuture<void> runExtraction(const QUuid &invoiceID);
    // Links the patient, dropping the visit when the patient changes; a submitted or claim-ready
    // invoice is left alone.
    QFuture<void> linkInvoice(const QUuid &invoiceID, const Patient &patient);
    // Patients whose name contains the trimmed text; nothing for a blank text or a failed read.
    QFuture<QList<Patient>> searchPatients(const QString &text) const;
    // At most `limit` patients that resemble the name, most alike first.
    QFuture<QList<Patient>> suggestedPatients(const QString &name, int limit) const;

signals:
    void itemsChanged();
    void selectedItemIDChanged();
    void errorMessageChanged();

private:
    QFuture<void> importFile(const QString &path, const std::optional<QUuid> &patientId,
                             const std::optional<QUuid> &visitId, const std::optional<QString> &patientName);
    void setItems(QList<InsuranceInvoiceListItem> items);

    std::shared_ptr<InsuranceInvoiceRepository> m_invoiceRepository;
    std::shared_ptr<PatientRepository> m_patientRepository;
    std::shared_ptr<InsuranceInvoiceExtracting> m_extractionService;
    // Stops the readings this view model started when it goes.
    CLIRunCancellation m_cancellation;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
    Clock m_clock;
    QList<InsuranceInvoiceListItem> m_items;
    std::optional<QUuid> m_selectedItemID;
    QString m_errorMessage;
    RepositoryObservation m_observation;
};

} // namespace mivra
