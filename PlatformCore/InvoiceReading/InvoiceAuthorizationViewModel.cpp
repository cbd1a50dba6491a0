/*
 * Backs the review of one invoice: it loads the invoice and the recent visits, ranks the visits
 * that may fit, repeats a reading and confirms the doctor's decision as an authorised claim.
 * Repository work runs in the background and the results are assigned to the members in a second
 * callback, which emits a signal only for a real change. The visit ranking uses the invoice held
 * at that moment, so load() should have finished before loadVisits() is called. Confirming checks
 * the stored data again instead of the loaded copy, because the invoice, the visit and its other
 * claims may have changed while the doctor was reading.
 */
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"

#include "Async/BackgroundCall.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "InvoiceReading/InsuranceExtraction.h"
#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>

namespace mivra {

namespace {

// An invoice that does not exist and one that could not be read look the same here: both leave the
// fields empty, and only the failed read is logged.
struct LoadedInvoice {
    std::optional<InsuranceInvoice> invoice;
    std::optional<QString> imageURL;
};

// The patients are keyed by ID so that ranking and filtering can find a visit's patient directly.
struct LoadedVisits {
    QList<VisitListItem> visits;
    QHash<QUuid, Patient> patients;
};

// How a confirmation ended; a message for the doctor unless it was saved or the invoice is gone.
struct Confirmation {
    // A result that is not saved and has no message means the invoice no longer exists.
    bool saved = false;
    std::optional<QString> message;
};

// Used when the visit is missing, when it belongs to another patient and when it could not be
// looked up; in each of these the link cannot be confirmed.
QString staleVisitMessage()
{
    //: Authorization stale visit error
    return QCoreApplication::translate("Mivra",
                                       "That visit is no longer available for this patient. Choose another visit.");
}

QString racedInvoiceMessage()
{
    //: Authorization raced invoice error
    return QCoreApplication::translate(
        "Mivra", "This claim changed before it could be confirmed. Review the latest version and try again.");
}

// Thrown inside a write to leave the row as it is.
struct NothingToWrite {};

} // namespace

// Either sign is enough: a submission status, or being processed and claim-ready. This is the same
// test that stops the inbox from relinking an invoice.
bool InvoiceAuthorizationViewModel::isAuthorizedClaim(const InsuranceInvoice &invoice)
{
    return invoice.submissionStatus || invoice.isProcessedAndClaimReady();
}

// Narrower than isAuthorizedClaim(): the other invoice must also carry form data, so an authorised
// invoice that was read from a file does not count. The invoice under review is skipped, or it
// would block its own confirmation.
bool InvoiceAuthorizationViewModel::isClaimedByClaimForm(const QList<InsuranceInvoice> &linkedToVisit,
                                                         const QUuid &invoiceID)
{
    return std::ranges::any_of(linkedToVisit, [&](const InsuranceInvoice &other) {
        return other.id != invoiceID && other.formDataJSON && isAuthorizedClaim(other);
    });
}

QString InvoiceAuthorizationViewModel::visitClaimedByFormMessage()
{
    //: Review of a read invoice: the chosen visit is already claimed by the claim form generated for it
    return QCoreApplication::translate("Mivra", "This visit is already claimed by the claim form generated for it, "
                                                "and a visit is claimed once. If this invoice belongs to another "
                                                "visit, choose that visit.");
}

QString InvoiceAuthorizationViewModel::visitAlreadyClaimedMessage()
{
    //: Review of a claim form the doctor saved: the chosen visit already has an authorised claim
    return QCoreApplication::translate("Mivra", "This visit already has an authorized claim. Finish this claim form "
                                                "from the visit: it can't be confirmed here as a second claim.");
}

InvoiceAuthorizationViewModel::InvoiceAuthorizationViewModel(
    std::shared_ptr<InsuranceInvoiceRepository> invoiceRepository, std::shared_ptr<PatientRepository> patientRepository,
    std::shared_ptr<VisitRepository> visitRepository, std::shared_ptr<InsuranceInvoiceExtracting> extractionService,
    std::shared_ptr<const FileStorageManager> fileStorageManager, Clock clock, QObject *parent)
    : QObject(parent)
    , m_invoiceRepository(std::move(invoiceRepository))
    , m_patientRepository(std::move(patientRepository))
    , m_visitRepository(std::move(visitRepository))
    , m_extractionService(std::move(extractionService))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_clock(std::move(clock))
{
}

// The common setter of the loaded state. The field is changed before the signal goes out, so a
// slot that reads the property sees the new value, and an equal value emits nothing.
template <typename T>
void InvoiceAuthorizationViewModel::assign(T &field, T value, void (InvoiceAuthorizationViewModel::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
}

void InvoiceAuthorizationViewModel::setErrorMessage(const QString &message)
{
    assign(m_errorMessage, message, &InvoiceAuthorizationViewModel::errorMessageChanged);
}

// A failed or empty fetch clears the held invoice but shows no error message.
QFuture<void> InvoiceAuthorizationViewModel::load(const QUuid &invoiceID)
{
    return runInBackground(
        this,
        [invoiceID, invoices = m_invoiceRepository, files = m_fileStorageManager] {
            LoadedInvoice loaded;
            try {
                loaded.invoice = invoices->fetch(invoiceID);
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not load the invoice to authorise:"
                                                << SafeErrorDescription::describe(error);
                return loaded;
            }
            // The file is looked up here, off the GUI thread, because the check goes to the disk.
            if (loaded.invoice)
                loaded.imageURL = files->existingInsuranceInvoiceURL(loaded.invoice->storagePath);
            return loaded;
        },
        [this](QFuture<LoadedInvoice> done) {
            LoadedInvoice loaded = done.result();
            const bool found = loaded.invoice.has_value();
            assign(m_invoice, std::move(loaded.invoice), &InvoiceAuthorizationViewModel::invoiceChanged);
            // The image is replaced only together with an invoice that was found; otherwise the
            // earlier value stays.
            if (found)
                assign(m_imageURL, std::move(loaded.imageURL), &InvoiceAuthorizationViewModel::imageURLChanged);
        });
}

// The two reads fail separately. Without the visits there are no patients to fetch either; without
// the patients the visits are still shown, and the ranking works with an empty patient map.
QFuture<void> InvoiceAuthorizationViewModel::loadVisits()
{
    return runInBackground(
        this,
        [visits = m_visitRepository, patients = m_patientRepository] {
            LoadedVisits loaded;
            try {
                loaded.visits = visits->fetchListItems(recentVisitLimit, 0);
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not load the recent visits:"
                                                << SafeErrorDescription::describe(error);
            }
            // A set, because one patient can have several recent visits: three visits of two
            // patients ask for two IDs.
            QSet<QUuid> ids;
            for (const VisitListItem &visit : std::as_const(loaded.visits))
                ids.insert(visit.patientId);
            try {
                for (const Patient &patient : patients->fetchByIds(ids.values()))
                    loaded.patients.insert(patient.id, patient);
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not load the recent visits' patients:"
                                                << SafeErrorDescription::describe(error);
            }
            return loaded;
        },
        [this](QFuture<LoadedVisits> done) {
            LoadedVisits loaded = done.result();
            // The visits and patients must be assigned before the ranking below, which reads them
            // from the members.
            assign(m_recentVisits, std::move(loaded.visits), &InvoiceAuthorizationViewModel::recentVisitsChanged);
            assign(m_patientsById, std::move(loaded.patients), &InvoiceAuthorizationViewModel::patientsByIdChanged);
            // Stays empty when no invoice is loaded, and the ranking then has no invoice values to
            // compare.
            VisitMatchingService::InvoiceFields fields;
            if (m_invoice)
                fields = {m_invoice->patientName, m_invoice->insurer, m_invoice->serviceDate, m_invoice->memberId};
            assign(m_likelyVisits,
                   VisitMatchingService::rankCandidates(fields, m_recentVisits, m_patientsById, nowFrom(m_clock),
                                                        likelyVisitLimit),
                   &InvoiceAuthorizationViewModel::likelyVisitsChanged);
        });
}

// Asks a reading started by retryExtraction() to stop. The background work owns shared pointers to
// what it uses, so it does not depend on this object to finish.
InvoiceAuthorizationViewModel::~InvoiceAuthorizationViewModel()
{
    m_cancellation.cancel();
}

// Runs the reading and then loads the invoice again, whatever the outcome, so the view shows the
// row as the reading left it. The callback itself returns a future; unwrap() joins the two, and
// the caller's future finishes only after the reload.
QFuture<void> InvoiceAuthorizationViewModel::retryExtraction(const QUuid &invoiceID)
{
    return runInBackground(
        this,
        [invoiceID, invoices = m_invoiceRepository, patients = m_patientRepository, reader = m_extractionService,
         files = m_fileStorageManager, cancellation = m_cancellation] {
            return InvoiceExtractionRunner::run(invoiceID, *invoices, *patients, *reader, *files, cancellation);
        },
        [this, invoiceID](QFuture<InvoiceExtractionRunResult> done) {
            // Set before the reload starts. A reading without a message clears the older error.
            setErrorMessage(done.result().shownMessage().value_or(QString()));
            return load(invoiceID);
        })
        .unwrap();
}

// Ends in true only when the authorisation was written. The checks run in this order: the form's
// own validity, the visit and its patient, then the invoice and the visit's other claims. A
// refusal sets the error message, except when the invoice has disappeared, which gives just false.
QFuture<bool> InvoiceAuthorizationViewModel::confirm(const QUuid &invoiceID,
                                                     const InsuranceInvoiceReviewAuthorization &authorization)
{
    // Has to come first: the background code dereferences linkedVisitId without testing it again.
    if (!authorization.isValid()) {
        //: Authorization validation error
        setErrorMessage(QCoreApplication::translate(
            "Mivra", "Complete the required fields and choose a visit before confirming."));
        return QtFuture::makeReadyFuture(false);
    }
    return runInBackground(
        this,
        [invoiceID, authorization, now = nowFrom(m_clock), invoices = m_invoiceRepository,
         visits = m_visitRepository]() -> Confirmation {
            try {
                // Read again at confirmation time, since the visit may have been deleted or moved
                // to another patient after the list was loaded.
                const std::optional<Visit> visit = visits->fetch(*authorization.linkedVisitId);
                if (!visit || visit->patientId != authorization.linkedPatientId)
                    return {false, staleVisitMessage()};
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not check the authorised visit:"
                                                << SafeErrorDescription::describe(error);
                return {false, staleVisitMessage()};
            }
            // The write callbacks can only return a row, decline or throw, so they record the
            // reason for a refusal in these flags, which are turned into messages after the write.
            bool applied = false;
            bool gone = false;
            bool visitClaimed = false;
            bool formClaimed = false;
            try {
                // This first read only chooses the way to write, by whether the invoice carries
                // form data. The authorisation itself is applied to the row the write hands over.
                const std::optional<InsuranceInvoice> current = invoices->fetch(invoiceID);
                if (!current)
                    return {false, std::nullopt};
                if (current->formDataJSON) {
                    // The doctor's own claim form: authorised in the write that reads the visit's
                    // invoices, and never as a second claim of a visit that has one.
                    invoices->saveGeneratedClaim(
                        invoiceID, *authorization.linkedVisitId,
                        [&](const std::optional<InsuranceInvoice> &saved, const QList<InsuranceInvoice> &linked) {
                            // The invoice can disappear between the fetch above and this write, so
                            // its absence is checked a second time.
                            gone = !saved;
                            if (gone)
                                throw NothingToWrite{};
                            // For a claim form, an authorised claim of either kind blocks the
                            // visit. In the other branch only a claim form does, so several read
                            // invoices can be authorised for one visit.
                            visitClaimed = std::ranges::any_of(linked, [&](const InsuranceInvoice &other) {
                                return other.id != invoiceID && isAuthorizedClaim(other);
                            });
                            if (visitClaimed)
                                throw NothingToWrite{};
                            InsuranceInvoice fresh = *saved;
                            // Applied to a copy of the row just read. When it declines, the throw
                            // prevents a save, and the doctor is told that the claim changed.
                            applied = fresh.applyReviewAuthorization(authorization, now);
                            if (!applied)
                                throw NothingToWrite{};
                            return fresh;
                        });
                } else {
                    // A visit claimed by its claim form (what the insurer receives) takes no read
                    // invoice as a second claim: it would stand nowhere the visit's claims show.
                    const bool claimedByForm =
                        isClaimedByClaimForm(invoices->fetchByLinkedVisitId(*authorization.linkedVisitId), invoiceID);
                    // Applied to the invoice as stored now, in the write that saves it.
                    const std::optional<InsuranceInvoice> stored =
                        invoices->modify(invoiceID, [&](InsuranceInvoice &fresh) {
                            // Worked on as a copy, so `fresh` stays untouched when either test
                            // below declines.
                            InsuranceInvoice authorized = fresh;
                            applied = authorized.applyReviewAuthorization(authorization, now);
                            if (!applied)
                                return false;
                            // Tested after the authorisation was tried, so an invoice that changed
                            // in the meantime is reported as changed and not as a claimed visit.
                            if (claimedByForm) {
                                formClaimed = true;
                                return false;
                            }
                            fresh = std::move(authorized);
                            return true;
                        });
                    // No row came back, so the invoice is gone; it is treated like a missing one
                    // above.
                    if (!stored)
                        return {false, std::nullopt};
                }
            } catch (const NothingToWrite &) {
            } catch (...) {
                // Other failures, such as one from the repository, are shown to the doctor in
                // their own words.
                return {false, AppError::localizedDescription(std::current_exception())};
            }
            // The order matters. With `gone` or `visitClaimed` the authorisation was never tried
            // and `applied` is still false, so testing `applied` first would give the wrong
            // message. With `formClaimed` it is already true although nothing was written, so
            // without that test the refusal would be returned as saved.
            if (gone)
                return {false, std::nullopt};
            if (visitClaimed)
                return {false, visitAlreadyClaimedMessage()};
            if (formClaimed)
                return {false, visitClaimedByFormMessage()};
            if (!applied)
                return {false, racedInvoiceMessage()};
            return {true, std::nullopt};
        },
        [this](QFuture<Confirmation> done) {
            const Confirmation confirmation = done.result();
            // A successful confirmation does not clear an older message.
            if (confirmation.message)
                setErrorMessage(*confirmation.message);
            return confirmation.saved;
        });
}

// Works in two steps: patients that match the text, then the visits of those patients. Both are
// limited, so a very general text may not bring up every fitting visit. A blank text or a failed
// read gives an empty list.
QFuture<QList<VisitListItem>> InvoiceAuthorizationViewModel::searchStoredVisits(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return QtFuture::makeReadyFuture(QList<VisitListItem>());
    return runInBackground(
        this,
        [trimmed, visits = m_visitRepository, patients = m_patientRepository] {
            try {
                QList<QUuid> ids;
                for (const Patient &patient : patients->search(trimmed, searchPatientLimit))
                    ids.append(patient.id);
                // Without a matching patient there is nothing to ask the visits for, so the second
                // query is skipped.
                if (ids.isEmpty())
                    return QList<VisitListItem>();
                return visits->fetchListItemsByPatientIds(ids, recentVisitLimit);
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not search the visits:" << SafeErrorDescription::describe(error);
                return QList<VisitListItem>();
            }
        },
        [](QList<VisitListItem> found) { return found; });
}

// Takes the count out of otherVisitClaims(), so a failed lookup is passed on as that function's
// default value and not as an error.
QFuture<int> InvoiceAuthorizationViewModel::otherAuthorizedInvoiceCount(const QUuid &visitID, const QUuid &invoiceID)
{
    return otherVisitClaims(visitID, invoiceID).then([](const OtherVisitClaims &claims) { return claims.authorized; });
}

// Both answers come from one fetch and therefore describe the same state of the visit. If the
// visit has this invoice, an authorised read invoice and an authorised claim form, the count is 2
// and byClaimForm is true.
QFuture<InvoiceAuthorizationViewModel::OtherVisitClaims>
InvoiceAuthorizationViewModel::otherVisitClaims(const QUuid &visitID, const QUuid &invoiceID)
{
    return runInBackground(
        this,
        [visitID, invoiceID, invoices = m_invoiceRepository] {
            // Returned with its default values when the lookup fails, so the result is a hint for
            // the view; confirm() makes its own check.
            OtherVisitClaims claims;
            try {
                const QList<InsuranceInvoice> linked = invoices->fetchByLinkedVisitId(visitID);
                claims.authorized = int(std::ranges::count_if(linked, [&](const InsuranceInvoice &other) {
                    return other.id != invoiceID && isAuthorizedClaim(other);
                }));
                claims.byClaimForm = isClaimedByClaimForm(linked, invoiceID);
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not look up the visit's other invoices:"
                                                << SafeErrorDescription::describe(error);
            }
            return claims;
        },
        [](OtherVisitClaims claims) { return claims; });
}

// Builds the list row for a single visit by its ID, so a linked visit can be shown even when it is
// not among the recent ones.
QFuture<std::optional<VisitListItem>> InvoiceAuthorizationViewModel::fetchVisitItem(const QUuid &visitID)
{
    return runInBackground(
        this,
        [visitID, visits = m_visitRepository, patients = m_patientRepository]() -> std::optional<VisitListItem> {
            try {
                const std::optional<Visit> visit = visits->fetch(visitID);
                if (!visit)
                    return std::nullopt;
                // A missing patient leaves the name empty but still gives the row; only a missing
                // visit or a failed read gives nothing.
                const std::optional<Patient> patient = patients->fetch(visit->patientId);
                return VisitListItem{visit->id, visit->patientId, patient ? patient->name : QString(), visit->date,
                                     visit->visitType, visit->insurer};
            } catch (const std::exception &error) {
                qCWarning(lcAppError).noquote() << "Could not load the linked visit:"
                                                << SafeErrorDescription::describe(error);
                return std::nullopt;
            }
        },
        [](std::optional<VisitListItem> found) { return found; });
}

// Copies the visits into a vector because the grouping takes one. The calendar's time zone decides
// on which day a visit close to midnight falls.
std::vector<VisitGroup<VisitListItem>> InvoiceAuthorizationViewModel::recentVisitGroups() const
{
    return VisitGroup<VisitListItem>::groupedByDay(std::vector<VisitListItem>(m_recentVisits.begin(), m_recentVisits.end()),
                                                   Calendar::current().timeZone());
}

// Filters the visits already in memory and so answers at once, but it cannot find a visit beyond
// the loaded recent ones; searchStoredVisits() asks the repository for those.
QList<VisitListItem> InvoiceAuthorizationViewModel::filteredRecentVisits(const QString &query) const
{
    return VisitMatchingService::filterVisits(query, m_recentVisits, m_patientsById);
}

} // namespace mivra
