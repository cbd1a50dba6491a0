#include "InvoiceReading/InvoiceExtractionRunner.h"

#include "Clinical/PatientNameMatcher.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "InvoiceReading/InvoiceCLIProcessRunning.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientRepository.h"

#include <QCoreApplication>

#include <algorithm>

namespace mivra {

namespace {

using Key = InsuranceInvoiceFieldKey;

// The fields a reading fills; the visit type is never read from an invoice image.
const QList<Key> &readKeys()
{
    static const QList<Key> keys{Key::insurer, Key::patientName, Key::memberId, Key::serviceDate, Key::amountClaimed};
    return keys;
}

QString readOnlyMessage()
{
    //: Extraction retry lifecycle error
    return QCoreApplication::translate("Mivra", "Sent claims are read-only.");
}

InvoiceExtractionRunResult readOnly()
{
    return InvoiceExtractionRunResult::failed(readOnlyMessage(), QStringLiteral("submitted claim"));
}

QString imageNotAvailableMessage()
{
    //: Extraction error
    return QCoreApplication::translate("Mivra", "Image not available on this device yet.");
}

// Needs review, or processed without being claim-ready.
bool isAwaitingReview(const InsuranceInvoice &invoice)
{
    return invoice.status == InsuranceInvoiceStatus::needsReview
        || (invoice.status == InsuranceInvoiceStatus::processed && !invoice.isClaimReady());
}

// The best of the names the reading offers (candidates first, else the read name), skipping
// names of 3 characters or fewer; the earlier name wins a tie.
std::optional<PatientNameMatcher::Match> bestNameMatch(const InsuranceExtractionResult &result,
                                                       const QList<Patient> &patients)
{
    QStringList names = result.patientNameCandidates;
    if (names.isEmpty() && result.patientName)
        names.append(*result.patientName);
    std::optional<PatientNameMatcher::Match> best;
    for (const QString &name : std::as_const(names)) {
        if (name.size() <= 3)
            continue;
        std::optional<PatientNameMatcher::Match> match = PatientNameMatcher::bestMatch(name, patients);
        if (match && (!best || match->similarity > best->similarity))
            best = std::move(match);
    }
    return best;
}

// Writes the reading into the stored invoice; only the fields a reading owns change.
void applyReading(InsuranceInvoice &invoice, const InsuranceExtractionResult &result, const QList<Patient> &patients,
                  bool wasAwaitingReview)
{
    invoice.insurer = result.insurer;
    invoice.memberId = result.memberId;
    invoice.serviceDate = result.serviceDate;
    invoice.amountClaimed = result.amountClaimed;
    invoice.rawOCRText = result.rawText;

    for (Key key : readKeys()) {
        invoice.fieldConfidence.remove(key);
        invoice.fieldProvenance.remove(key);
    }
    // Sorted so that a reader naming one field twice ("amountClaimed", "amount_claimed") gives
    // the same value on every run.
    QStringList confidenceKeys = result.extractionConfidence.keys();
    std::sort(confidenceKeys.begin(), confidenceKeys.end());
    for (const QString &name : std::as_const(confidenceKeys)) {
        const std::optional<Key> key = insuranceInvoiceFieldKeyFromExtractionKey(name);
        if (key && readKeys().contains(*key))
            invoice.fieldConfidence.insert(*key, result.extractionConfidence.value(name));
    }
    const auto markRead = [&](Key key, bool present) {
        if (present)
            invoice.fieldProvenance.insert(key, FieldProvenance::machineExtracted);
    };
    markRead(Key::insurer, result.insurer.has_value());
    markRead(Key::patientName, result.patientName.has_value() || !result.patientNameCandidates.isEmpty());
    markRead(Key::memberId, result.memberId.has_value());
    markRead(Key::serviceDate, result.serviceDate.has_value());
    markRead(Key::amountClaimed, result.amountClaimed.has_value());

    // A visit linked with another patient is that patient's: it goes when this one is linked.
    const auto link = [&invoice](const Patient &patient) {
        if (invoice.linkedPatientId && *invoice.linkedPatientId != patient.id)
            invoice.linkedVisitId.reset();
        invoice.linkedPatientId = patient.id;
        invoice.patientName = patient.name;
    };
    if (const std::optional<Patient> byMember = PatientNameMatcher::patientMatchingMemberID(result.memberId, patients)) {
        link(*byMember);
    } else if (const std::optional<PatientNameMatcher::Match> byName = bestNameMatch(result, patients);
               byName && byName->isConfident()) {
        link(byName->patient);
    } else {
        invoice.patientName = result.patientName;
    }

    invoice.status = wasAwaitingReview || !invoice.isClaimReady() || invoice.lowestConfidenceNeedingReview()
                       ? InsuranceInvoiceStatus::needsReview
                       : InsuranceInvoiceStatus::processed;
}

// Writes only the reading status of the stored invoice, as the success path does: a claim sent
// while it was read keeps the status it had before the run. Returns whether the claim was sent
// meanwhile. A failure is logged and goes no further.
bool setStatus(const QUuid &id, InsuranceInvoiceRepository &invoices, InsuranceInvoiceStatus status,
               std::optional<InsuranceInvoiceStatus> statusBeforeRun)
{
    bool submitted = false;
    try {
        invoices.modify(id, [&](InsuranceInvoice &stored) {
            submitted = stored.submissionStatus.has_value();
            if (!submitted) {
                stored.status = status;
                return true;
            }
            if (statusBeforeRun && stored.status == InsuranceInvoiceStatus::processing) {
                stored.status = *statusBeforeRun;
                return true;
            }
            return false;
        });
    } catch (const std::exception &error) {
        qCWarning(lcInvoiceQueue).noquote() << "Could not write an invoice's reading status:"
                                            << SafeErrorDescription::describe(error);
    }
    return submitted;
}

// The run's outcome for an error of any step: the invoice waits (pending) for an account or
// device problem and for a stopped run, and is marked failed for anything else.
// `statusBeforeRun` is known once the run marked the invoice as being read.
InvoiceExtractionRunResult handleError(const QUuid &id, InsuranceInvoiceRepository &invoices,
                                       const std::exception_ptr &error,
                                       std::optional<InsuranceInvoiceStatus> statusBeforeRun)
{
    const QString safe = SafeErrorDescription::describe(error);
    bool found = false;
    try {
        found = invoices.fetch(id).has_value();
    } catch (const std::exception &lookup) {
        qCWarning(lcInvoiceQueue).noquote() << "Could not look up the invoice of a failed reading:"
                                            << SafeErrorDescription::describe(lookup);
    }
    const auto writeStatus = [&](InsuranceInvoiceStatus status) {
        return found && setStatus(id, invoices, status, statusBeforeRun);
    };
    try {
        std::rethrow_exception(error);
    } catch (const InsuranceExtractionError &extraction) {
        const QString message = extraction.errorDescription();
        if (!found)
            return InvoiceExtractionRunResult::failed(message, safe, extraction.errorCase());
        if (extraction.isAccountLevel()) {
            if (writeStatus(InsuranceInvoiceStatus::pending))
                return readOnly();
            if (extraction.errorCase() == InsuranceExtractionError::Case::notAvailableOnThisDevice)
                return InvoiceExtractionRunResult::deferred(std::nullopt, safe);
            return InvoiceExtractionRunResult::deferred(message, safe);
        }
        if (writeStatus(InsuranceInvoiceStatus::failed))
            return readOnly();
        return InvoiceExtractionRunResult::failed(message, safe, extraction.errorCase());
    } catch (const CLIProcessError &process) {
        if (process.kind() == CLIProcessError::Kind::cancelled) {
            // Stopped by its caller (the application quits): nothing is wrong with the invoice.
            if (writeStatus(InsuranceInvoiceStatus::pending))
                return readOnly();
            return InvoiceExtractionRunResult::deferred(std::nullopt, safe);
        }
    } catch (...) {
        // Any other error fails the reading below; the result carries its safe description.
    }
    const QString message = AppError::localizedDescription(error);
    if (writeStatus(InsuranceInvoiceStatus::failed))
        return readOnly();
    return InvoiceExtractionRunResult::failed(message, safe);
}

} // namespace

namespace InvoiceExtractionRunner {

InvoiceExtractionRunResult run(const QUuid &invoiceID, InsuranceInvoiceRepository &invoices,
                               PatientRepository &patients, InsuranceInvoiceExtracting &reader,
                               const FileStorageManager &files, const CLIRunCancellation &cancellation)
{
    std::optional<InsuranceInvoiceStatus> statusBeforeRun;
    try {
        const std::optional<InsuranceInvoice> invoice = invoices.fetch(invoiceID);
        if (!invoice)
            return InvoiceExtractionRunResult::completed();
        if (invoice->submissionStatus)
            return readOnly();
        const bool wasAwaitingReview = isAwaitingReview(*invoice);
        if (!files.existingInsuranceInvoiceURL(invoice->storagePath))
            return InvoiceExtractionRunResult::failed(imageNotAvailableMessage(), QStringLiteral("file not on this device"));

        bool submitted = false;
        const auto marked = invoices.modify(invoiceID, [&](InsuranceInvoice &stored) {
            submitted = stored.submissionStatus.has_value();
            if (!submitted)
                stored.status = InsuranceInvoiceStatus::processing;
            return !submitted;
        });
        if (!marked)
            return InvoiceExtractionRunResult::completed();
        if (submitted)
            return readOnly();
        statusBeforeRun = invoice->status;

        FileStorageManager::DecryptedFile copy = files.decryptedInsuranceInvoiceCopy(invoice->storagePath);
        const InsuranceExtractionResult result = reader.extract(copy.url(), cancellation);
        copy.cleanup();

        QList<Patient> allPatients;
        try {
            allPatients = patients.fetchAll();
        } catch (const std::exception &error) {
            // Matching goes on without patients; the doctor links the patient in review.
            qCWarning(lcInvoiceQueue).noquote() << "Matching a read invoice without patients:"
                                                << SafeErrorDescription::describe(error);
        }

        const auto saved = invoices.modify(invoiceID, [&](InsuranceInvoice &stored) {
            submitted = stored.submissionStatus.has_value();
            if (submitted)
                stored.status = invoice->status; // sent while it was read: leave the claim as it was
            else
                applyReading(stored, result, allPatients, wasAwaitingReview);
            return true;
        });
        if (saved && submitted)
            return readOnly();
        return InvoiceExtractionRunResult::completed();
    } catch (...) {
        return handleError(invoiceID, invoices, std::current_exception(), statusBeforeRun);
    }
}

} // namespace InvoiceExtractionRunner

namespace InsuranceInvoiceLifecycle {

bool reopenForReview(const QUuid &invoiceID, InsuranceInvoiceRepository &invoices)
{
    bool reopened = false;
    try {
        invoices.modify(invoiceID, [&](InsuranceInvoice &stored) {
            reopened = !stored.submissionStatus && stored.status == InsuranceInvoiceStatus::processed;
            if (reopened) {
                stored.status = InsuranceInvoiceStatus::needsReview;
                stored.reviewAuthorizedAt.reset();
            }
            return reopened;
        });
    } catch (const std::exception &error) {
        qCWarning(lcInvoiceQueue).noquote() << "Could not reopen an invoice for review:"
                                            << SafeErrorDescription::describe(error);
        return false;
    }
    return reopened;
}

bool refileAfterReview(const QUuid &invoiceID, const std::optional<QDateTime> &authorizedAt,
                       InsuranceInvoiceRepository &invoices)
{
    bool refiled = false;
    try {
        invoices.modify(invoiceID, [&](InsuranceInvoice &stored) {
            refiled = !stored.submissionStatus && stored.status == InsuranceInvoiceStatus::needsReview
                      && stored.isClaimReady();
            if (refiled) {
                stored.status = InsuranceInvoiceStatus::processed;
                stored.reviewAuthorizedAt = authorizedAt;
            }
            return refiled;
        });
    } catch (const std::exception &error) {
        qCWarning(lcInvoiceQueue).noquote() << "Could not file a claim again after its review:"
                                            << SafeErrorDescription::describe(error);
        return false;
    }
    return refiled;
}

} // namespace InsuranceInvoiceLifecycle

} // namespace mivra
