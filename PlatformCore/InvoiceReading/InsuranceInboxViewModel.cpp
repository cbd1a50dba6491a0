/*
 * Runs the invoice inbox: it imports files, keeps a sorted list with one selection, starts
 * readings, links invoices to patients and looks patients up. Work on files and repositories runs
 * in the background on captured shared pointers and plain values, and a second callback applies
 * the outcome to the view model's own state. The list is not edited by these operations: it is
 * replaced whole when the repository observation delivers, so a change shows up only after that
 * delivery. Import, reading and linking report failures through the error message, while the
 * patient lookups log a failed read and return an empty list.
 */
#include "InvoiceReading/InsuranceInboxViewModel.h"

#include "Async/BackgroundCall.h"
#include "Clinical/PatientNameMatcher.h"
#include "Files/ContentType.h"
#include "Files/FileStorageManager.h"
#include "Files/RecordFileLimit.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "InvoiceReading/InvoiceFileCheck.h"
#include "Repositories/PatientRepository.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace mivra {

namespace {

// How an import ended: the new invoice (absent when nothing was stored) and what went wrong.
struct ImportOutcome {
    // Both fields can be set at once: the invoice was saved, but storing its bytes for the other
    // devices failed.
    std::optional<QUuid> invoiceID;
    std::optional<QString> error;
};

// Takes an exception_ptr so that a catch (...) block can describe whatever was thrown, whatever
// its type.
QString describe(const std::exception_ptr &error)
{
    return AppError::localizedDescription(error);
}

} // namespace

// Builds a self-contained item with a full copy of the invoice, so the list can be read later
// without the repository.
InsuranceInvoiceListItem InsuranceInvoiceListItem::from(const InsuranceInvoice &invoice, const FileStorageManager &files)
{
    InsuranceInvoiceListItem item;
    item.id = invoice.id;
    item.date = invoice.attachedAt;
    item.status = invoice.status;
    item.imageURL = files.existingInsuranceInvoiceURL(invoice.storagePath);
    //: Fallback invoice title
    const QString untitled = QCoreApplication::translate("Mivra", "Insurance invoice");
    //: Invoice not linked to a patient
    const QString unlinked = QCoreApplication::translate("Mivra", "Unlinked");
    // An invoice with only the patient name "Ana" shows "Ana" on both lines; with neither value it
    // shows the two fallbacks. A value that is present but empty counts as present and hides the
    // fallback.
    item.primaryText = invoice.insurer.value_or(invoice.patientName.value_or(untitled));
    item.secondaryText = invoice.patientName.value_or(unlinked);
    item.invoice = invoice;
    return item;
}

InsuranceInboxViewModel::InsuranceInboxViewModel(std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository,
                                                 std::shared_ptr<PatientRepository> patientRepository,
                                                 std::shared_ptr<InsuranceInvoiceExtracting> extractionService,
                                                 std::shared_ptr<const FileStorageManager> fileStorageManager,
                                                 Clock clock, QObject *parent)
    : QObject(parent)
    , m_invoiceRepository(std::move(invoiceRepository))
    , m_patientRepository(std::move(patientRepository))
    , m_extractionService(std::move(extractionService))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_clock(std::move(clock))
{
}

// An unchanged selection emits nothing, which keeps a bound view from being notified again and
// calling back in a loop.
void InsuranceInboxViewModel::setSelectedItemID(const std::optional<QUuid> &id)
{
    if (m_selectedItemID == id)
        return;
    m_selectedItemID = id;
    emit selectedItemIDChanged();
}

// Looks the ID up in the current list and returns a copy. The result is empty when nothing is
// selected and also when the selected ID is not in the list, as for an imported invoice the
// observation has not delivered yet.
std::optional<InsuranceInvoiceListItem> InsuranceInboxViewModel::selectedItem() const
{
    if (!m_selectedItemID)
        return std::nullopt;
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&](const InsuranceInvoiceListItem &item) { return item.id == *m_selectedItemID; });
    if (found == m_items.cend())
        return std::nullopt;
    return *found;
}

void InsuranceInboxViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

QFuture<void> InsuranceInboxViewModel::importInvoice(const QString &path)
{
    return importFile(path, std::nullopt, std::nullopt, std::nullopt);
}

QFuture<void> InsuranceInboxViewModel::importInvoice(const QString &path, const QUuid &patientId,
                                                     const QUuid &visitId, const QString &patientName)
{
    return importFile(path, patientId, visitId, patientName);
}

// Both importInvoice overloads end here; the unlinked one passes empty optionals. The steps run
// from cheap refusals to lasting changes: size, content, sealed copy, record, payload. A failure
// before the record is saved leaves no invoice, while a failure after it keeps the invoice and
// only reports the error.
QFuture<void> InsuranceInboxViewModel::importFile(const QString &path, const std::optional<QUuid> &patientId,
                                                  const std::optional<QUuid> &visitId,
                                                  const std::optional<QString> &patientName)
{
    return runInBackground(
        this,
        [invoices = m_invoiceRepository, files = m_fileStorageManager, now = nowFrom(m_clock), path, patientId,
         visitId, patientName]() -> ImportOutcome {
            // A file too large to travel with its row is refused before it is read or stored.
            try {
                RecordFileLimit::check(path);
            } catch (const RecordFileLimit::TooLarge &tooLarge) {
                return {std::nullopt, tooLarge.errorDescription()};
            }
            // Nothing to read is refused here, with the reason, rather than queued for reading.
            if (std::optional<QString> refusal = InvoiceFileCheck::refusal(path))
                return {std::nullopt, std::move(refusal)};
            // Declared outside the try block because the record and the clean-up after a failed
            // save both need the stored path.
            FileStorageManager::StoredFile stored;
            try {
                stored = files->storeInsuranceInvoice(path);
            } catch (...) {
                return {std::nullopt, describe(std::current_exception())};
            }
            InsuranceInvoice invoice;
            invoice.id = QUuid::createUuid();
            invoice.filename = QFileInfo(path).fileName();
            invoice.fileSize = stored.size;
            // The type is taken from the content of the file being imported, not from its name. It
            // has to be the original, since the stored copy is sealed.
            invoice.contentType = ContentType::forFileContent(path).value_or(QString::fromLatin1(ContentType::data));
            invoice.storagePath = stored.relativePath;
            // The same instant goes into attachedAt and updatedAt. It was taken when the import
            // was asked for, so time spent waiting for a pool thread does not shift the invoice's
            // place in the list.
            invoice.attachedAt = now;
            invoice.status = InsuranceInvoiceStatus::pending;
            invoice.linkedPatientId = patientId;
            invoice.linkedVisitId = visitId;
            invoice.patientName = patientName;
            invoice.updatedAt = now;
            try {
                // The record is saved before the payload because the payload is stored under the
                // invoice's ID.
                invoices->save(invoice, true);
            } catch (...) {
                // No record points to the sealed copy: it goes too.
                files->deleteInsuranceInvoiceFile(stored.relativePath);
                return {std::nullopt, describe(std::current_exception())};
            }
            // The bytes travel with the row to the doctor's other devices; one retry covers a
            // passing lock, and a lasting failure is shown rather than ignored.
            std::optional<QString> payloadError;
            // Two attempts at most. If the first fails and the second succeeds, the reset drops
            // the first error and the import ends without a message; if both fail, the second
            // error is the one shown.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    invoices->storeFilePayload(invoice.id, files->insuranceInvoicesDirectory());
                    payloadError.reset();
                    break;
                } catch (...) {
                    payloadError = describe(std::current_exception());
                }
            }
            // The ID is returned even with a payload error, so the stored invoice is still
            // selected while the message appears.
            return {invoice.id, payloadError};
        },
        [this](QFuture<ImportOutcome> done) {
            const ImportOutcome outcome = done.result();
            if (outcome.error)
                setErrorMessage(*outcome.error);
            if (outcome.invoiceID)
                setSelectedItemID(outcome.invoiceID);
        });
}

void InsuranceInboxViewModel::observeInvoices()
{
    // Built where the observation delivers (a query thread: the file checks stay off the GUI
    // thread), then handed over.
    m_observation = m_invoiceRepository->observeAll([this, files = m_fileStorageManager](QList<InsuranceInvoice> invoices) {
        QList<InsuranceInvoiceListItem> items;
        items.reserve(invoices.size());
        for (const InsuranceInvoice &invoice : std::as_const(invoices))
            items.append(InsuranceInvoiceListItem::from(invoice, *files));
        // Newest first. The sort is stable, so invoices with the same date stay in the order the
        // repository gave and do not swap places between deliveries.
        std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.date > b.date; });
        // Queued to the thread this object lives on, because m_items and the signals belong there
        // and this code runs on the observation's thread.
        QMetaObject::invokeMethod(this, [this, items = std::move(items)]() mutable { setItems(std::move(items)); },
                                  Qt::QueuedConnection);
    });
}

// Replaces the list and then repairs the selection. A selected invoice that is still listed stays
// selected; otherwise the newest one is taken, or nothing when the list is empty.
void InsuranceInboxViewModel::setItems(QList<InsuranceInvoiceListItem> items)
{
    // The new list has to be in place before selectedItem() is asked below, since that searches
    // m_items.
    m_items = std::move(items);
    emit itemsChanged();
    if (!selectedItem())
        setSelectedItemID(m_items.isEmpty() ? std::nullopt : std::optional<QUuid>(m_items.first().id));
}

// The readings hold copies of this token and shared pointers to the repositories, so one already
// running can still end in an orderly way after the view model is gone.
InsuranceInboxViewModel::~InsuranceInboxViewModel()
{
    m_cancellation.cancel();
}

QFuture<void> InsuranceInboxViewModel::runExtraction(const QUuid &invoiceID)
{
    return runInBackground(
        this,
        [invoiceID, invoices = m_invoiceRepository, patients = m_patientRepository, reader = m_extractionService,
         files = m_fileStorageManager, cancellation = m_cancellation] {
            return InvoiceExtractionRunner::run(invoiceID, *invoices, *patients, *reader, *files, cancellation);
        },
        [this](QFuture<InvoiceExtractionRunResult> done) {
            // A result without a message turns into an empty string, which clears an older error.
            setErrorMessage(done.result().shownMessage().value_or(QString()));
        });
}

// The decision is made inside modify() on the stored row and not on the list's copy, which may be
// older. Returning false from the callback leaves the row unchanged, and that is not reported as
// an error.
QFuture<void> InsuranceInboxViewModel::linkInvoice(const QUuid &invoiceID, const Patient &patient)
{
    return runInBackground(
        this,
        [invoiceID, patient, invoices = m_invoiceRepository]() -> std::optional<QString> {
            try {
                invoices->modify(invoiceID, [&](InsuranceInvoice &stored) {
                    if (stored.submissionStatus || stored.isProcessedAndClaimReady())
                        return false;
                    // Must be compared before linkedPatientId is overwritten below. An invoice
                    // without a patient also counts as different, so a first link clears the visit
                    // too; linking the same patient again keeps it.
                    if (stored.linkedPatientId != patient.id)
                        stored.linkedVisitId.reset(); // the visit belonged to the other patient
                    stored.linkedPatientId = patient.id;
                    stored.patientName = patient.name;
                    return true;
                });
            } catch (...) {
                return describe(std::current_exception());
            }
            return std::nullopt;
        },
        [this](QFuture<std::optional<QString>> done) {
            if (const std::optional<QString> error = done.result())
                setErrorMessage(*error);
        });
}

// Runs on the pool and touches no member after it has started, so the future stands on its own and
// the caller receives the list directly.
QFuture<QList<Patient>> InsuranceInboxViewModel::searchPatients(const QString &text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QtFuture::makeReadyFuture(QList<Patient>());
    return QtConcurrent::run([patients = m_patientRepository, trimmed] {
        try {
            return patients->fetchByName(trimmed);
        } catch (const std::exception &error) {
            qCWarning(lcAppError).noquote() << "Patient search failed:" << SafeErrorDescription::describe(error);
            return QList<Patient>();
        }
    });
}

// Scores the name against the whole patient list in memory, since likeness cannot be asked of the
// repository here. If the list cannot be loaded, the loop has nothing to score and the result is
// empty.
QFuture<QList<Patient>> InsuranceInboxViewModel::suggestedPatients(const QString &name, int limit) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || limit <= 0)
        return QtFuture::makeReadyFuture(QList<Patient>());
    return QtConcurrent::run([patients = m_patientRepository, trimmed, limit] {
        QList<Patient> all;
        try {
            all = patients->fetchAll();
        } catch (const std::exception &error) {
            qCWarning(lcAppError).noquote() << "Could not load the patients to match:"
                                            << SafeErrorDescription::describe(error);
        }
        QList<std::pair<double, Patient>> scored;
        for (const Patient &patient : std::as_const(all)) {
            const double score = PatientNameMatcher::similarity(trimmed, patient.name);
            // A score of zero means no likeness, so such patients are left out even when fewer
            // than `limit` remain.
            if (score > 0)
                scored.append({score, patient});
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<Patient> best;
        // The smaller number ends the loop: with a limit of 5 and three scored patients, three are
        // returned. The type is spelled out because `limit` is an int and size() is not.
        for (qsizetype i = 0; i < std::min<qsizetype>(limit, scored.size()); ++i)
            best.append(scored.at(i).second);
        return best;
    });
}

} // namespace mivra
