/*
 * Holds the editable state of one visit's claim form and turns it into printed values, a PDF and a
 * stored claim. The constructor fills it from the visit and patient, loadProfile adds the
 * practice's details, and restoreSavedForm lays the visit's earlier claim over them. Setters
 * signal real changes, and the template questions are answered afresh from the chosen insurer.
 * Saving copies what it needs into a job, runs that in the background and applies the outcome to
 * the model afterwards. The claim's id and form text, as last read or written, travel with the job
 * so that a claim changed elsewhere is noticed before it is overwritten.
 */
#include "ClaimForms/GenerateClaimViewModel.h"

#include "Async/BackgroundCall.h"
#include "ClaimForms/InsurerFormTemplateStore.h"
#include "Domain/FoldedQuery.h"
#include "Files/ContentType.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AmountParser.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/ProviderProfileRepository.h"
#include "Repositories/VisitRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace mivra {

using Key = ClaimFieldKey;

namespace {

// Used for printing and for reading back: the dates in a saved form are texts in this pattern, so
// a different pattern would leave stored claims with dates that parseFormDate no longer reads.
const QString formDateFormat = QStringLiteral("dd/MM/yyyy");

// Returns true only when the value really changed. The setters emit on that result, so writing
// back an equal value stays silent and two bound properties cannot keep triggering each other.
template <typename T>
bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// A future that is already finished, for the paths that have nothing to run in the background.
template <typename T>
QFuture<T> readyFuture(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

QFuture<void> readyFuture()
{
    return QtFuture::makeReadyFuture();
}

// To be called inside a catch block: outside one there is no current exception to describe.
QString currentErrorDescription()
{
    return AppError::localizedDescription(std::current_exception());
}

QString trimmedText(const QString &text)
{
    return FoldedQuery::trimmed(text);
}

// An empty profile with failed unset means none is stored yet, which is no error; failed marks a
// read that threw, and only that is reported to the doctor.
struct ProfileRead {
    std::optional<ProviderProfile> profile;
    bool failed = false;
};

struct InvoicesRead {
    QList<InsuranceInvoice> invoices;
};

// What a save wrote: the claim's id once its row exists, and the failure, if any.
struct SaveOutcome {
    std::optional<QByteArray> pdf; // once drawn
    std::optional<QUuid> savedInvoiceId;
    // Filled together with savedInvoiceId, so the next save compares against the text that was
    // really stored.
    std::optional<QString> savedFormData;
    // Can stand beside a savedInvoiceId: the row may be written and a later step, such as the
    // visit's insurer, still fail.
    std::optional<QString> error;
};

// Everything a save needs, copied so the work does not touch the model from the thread pool.
struct SaveJob {
    std::shared_ptr<InsuranceInvoiceRepository> invoices;
    std::shared_ptr<VisitRepository> visits;
    std::shared_ptr<const FileStorageManager> storage;
    // Empty until this form has saved a claim or adopted a stored one; it decides between updating
    // that claim and creating one.
    std::optional<QUuid> savedInvoiceId;
    std::optional<QString> knownFormData; // the saved claim's form as this form knows it
    InsuranceInvoice draft; // the new claim's values; an update takes the changing fields from it
    std::optional<Visit> visitWithInsurer; // the visit to write when its insurer changes
    // An empty result means the drawing failed; the save then stops with drawFailed as its message
    // and writes nothing.
    std::function<std::optional<QByteArray>()> draw; // the claim's PDF, drawn on the worker
    QString drawFailed;
    QDateTime now;
};

// Seals the PDF into the invoice folder. The plain bytes pass through one 0600 file in the
// store's private folder, never through the shared temporary folder.
FileStorageManager::StoredFile storeClaimPDF(const FileStorageManager &storage, const QByteArray &pdf)
{
    const QString folder = storage.decryptedDirectory();
    if (!QDir().mkpath(folder))
        throw FileError(FileError::Code::fileWriteUnknown);
    // The folder may exist already with wider permissions, so they are set on each call and not
    // just when mkpath creates it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plain = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    QFile file(plain);
    // NewOnly refuses a path that already exists, so no other file is ever overwritten, and the
    // owner-only permissions are given at creation rather than after the bytes are in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw FileError(FileError::Code::fileWriteUnknown);
    // Both the byte count and the flush must succeed. With a full disk, write may accept the bytes
    // into its buffer and only the flush fail; unchecked, a truncated PDF would be sealed as the
    // claim.
    const bool written = file.write(pdf) == pdf.size() && file.flush();
    file.close();
    try {
        // Thrown inside the try so that the handler below removes the partial plain file, just as
        // it does when the encrypted copy fails.
        if (!written)
            throw FileError(FileError::Code::fileWriteUnknown);
        const QString name = FileStorageManager::uniqueFileName(plain);
        const qint64 size = storage.writeEncryptedCopy(plain, storage.insuranceInvoicesDirectory(), name);
        QFile::remove(plain);
        return {name, size};
    } catch (...) {
        QFile::remove(plain);
        throw;
    }
}

// Thrown before anything is written when the visit's claim was saved elsewhere since this form
// read it: saving over it would silently drop the other window's (or device's) edits.
struct ClaimSavedElsewhere {
};

QString claimSavedElsewhereMessage()
{
    //: Claim form save refused: the same visit's claim form was saved in another window meanwhile
    return QCoreApplication::translate("Mivra", "This visit's claim was saved in another window or on another "
                                                "computer while this form was open, so this form was not saved. "
                                                "Close it and open the visit's claim form again to see that claim.");
}

// Thrown before anything is written when the visit is no longer stored (deleted in another window
// or on another computer while the form was open): a claim is not tied to a visit that is gone,
// and the visit is not made again by writing its insurer.
struct VisitDeletedElsewhere {
};

// Reads draft.linkedVisitId without a test, which holds because drawAndSave fills it in for each
// job.
void refuseVisitDeletedElsewhere(const SaveJob &job)
{
    if (!job.visits->fetch(*job.draft.linkedVisitId))
        throw VisitDeletedElsewhere{};
}

// Whether the visit's generated claim, still unsent, differs from what this form knows of it (a
// sent one refuses the save on its own, with its own message): `saved` is the claim this form
// saved before, as stored; `linked` the visit's invoices, read when this form saved none.
void refuseClaimSavedElsewhere(const SaveJob &job, const std::optional<InsuranceInvoice> &saved,
                               const QList<InsuranceInvoice> &linked)
{
    // With a claim of its own, the form compares the stored text with the one it last read or
    // wrote; any difference means another save came between. A row that no longer exists passes,
    // and claimToWrite then uses the draft as a new claim.
    if (job.savedInvoiceId) {
        if (saved && saved->formDataJSON != job.knownFormData && !saved->submissionStatus)
            throw ClaimSavedElsewhere();
        return;
    }
    // This form knows of no claim, and restoreSavedForm would have adopted one it had found. An
    // unsent generated claim among the visit's invoices is therefore news to it. Invoices without
    // form data are not generated claims and do not block the save.
    for (const InsuranceInvoice &other : linked) {
        if (other.formDataJSON && !other.submissionStatus)
            throw ClaimSavedElsewhere();
    }
}

// The claim to write over what is stored: a claim saved before keeps what others own of it (its
// payment, its report) and takes the form's fields; otherwise the draft is the new claim.
InsuranceInvoice claimToWrite(const SaveJob &job, const std::optional<InsuranceInvoice> &saved)
{
    if (!saved)
        return job.draft;
    // Starts from the stored row and replaces the form's own fields one by one, so the id and
    // whatever is not named below stay as stored. A new form field on the invoice must be added
    // here, or updates will keep its old value while new claims get it.
    InsuranceInvoice invoice = *saved;
    invoice.insurer = job.draft.insurer;
    invoice.insurerId = job.draft.insurerId;
    invoice.patientName = job.draft.patientName;
    invoice.memberId = job.draft.memberId;
    invoice.serviceDate = job.draft.serviceDate;
    invoice.amountClaimed = job.draft.amountClaimed;
    invoice.visitType = job.draft.visitType;
    invoice.formDataJSON = job.draft.formDataJSON;
    return invoice;
}

QString claimLeftUnlinkedMessage()
{
    //: Claim form save: another device saved a newer claim for the same visit, which keeps the visit
    return QCoreApplication::translate("Mivra", "A newer claim for this visit was saved on another device. This "
                                                "claim was kept without the visit; open the visit's claim form "
                                                "again to see the newer one.");
}

// Runs away from the model and works on the job alone. The order matters: refuse early, draw,
// store the file, write the row that points to it, and only then remove the replaced file and
// touch the visit. Exceptions do not leave this function; each becomes a message in the outcome,
// next to whatever was already written.
SaveOutcome runSave(const SaveJob &job)
{
    SaveOutcome outcome;
    try {
        // Refused at once when it is plain already, before drawing; the write checks again.
        const std::optional<InsuranceInvoice> known =
            job.savedInvoiceId ? job.invoices->fetch(*job.savedInvoiceId) : std::nullopt;
        // The linked invoices are fetched only for a form without a claim of its own, because
        // refuseClaimSavedElsewhere does not look at them otherwise.
        refuseClaimSavedElsewhere(job, known,
                                  job.savedInvoiceId ? QList<InsuranceInvoice>() : job.invoices->fetchByLinkedVisitId(*job.draft.linkedVisitId));
        refuseVisitDeletedElsewhere(job);
        outcome.pdf = job.draw();
        if (!outcome.pdf) {
            // Nothing has been stored at this point, so a failed drawing leaves neither a file nor
            // a row behind.
            outcome.error = job.drawFailed;
            return outcome;
        }
        // Drawing takes a while: the visit may have gone meanwhile.
        refuseVisitDeletedElsewhere(job);
        const FileStorageManager::StoredFile stored = storeClaimPDF(*job.storage, *outcome.pdf);
        // Filled in by the callback below and used after the write, when the replaced PDF can go.
        std::optional<QString> previousPath;
        InsuranceInvoice invoice;
        try {
            // Another window may have saved while this one drew: the check and the write are one
            // transaction, so that save is never written over.
            invoice = job.invoices->saveGeneratedClaim(
                job.savedInvoiceId, *job.draft.linkedVisitId,
                [&](const std::optional<InsuranceInvoice> &saved, const QList<InsuranceInvoice> &linked) {
                    // The same check as before drawing, now on the rows the transaction sees.
                    // Throwing from here abandons the write and ends in the message for a claim
                    // saved elsewhere.
                    refuseClaimSavedElsewhere(job, saved, linked);
                    // Taken from the row as it is inside the transaction, not from the fetch made
                    // before drawing, since that row may have been given another file in between.
                    previousPath = saved ? std::optional(saved->storagePath) : std::nullopt;
                    InsuranceInvoice toWrite = claimToWrite(job, saved);
                    toWrite.storagePath = stored.relativePath;
                    toWrite.fileSize = stored.size;
                    return toWrite;
                });
        } catch (...) {
            // No row points at the new file: it must not stay behind.
            job.storage->deleteInsuranceInvoiceFile(stored.relativePath);
            // Rethrown so that the outer handlers choose the message; this block only cleans up
            // the file.
            throw;
        }
        // Recorded as soon as the row exists. If a later step throws, the model still learns the
        // id, and the next save updates this claim instead of meeting it as a stranger's.
        outcome.savedInvoiceId = invoice.id;
        outcome.savedFormData = invoice.formDataJSON;
        // The synchronised copy of the file follows every new file, so other devices get this PDF.
        job.invoices->storeFilePayload(invoice.id, job.storage->insuranceInvoicesDirectory());
        // The old PDF is removed only after the row points to the new one, so a failure before
        // this leaves the stored claim with its file. The comparison keeps the current file from
        // being deleted should both paths be the same.
        if (previousPath && *previousPath != stored.relativePath)
            job.storage->deleteInsuranceInvoiceFile(*previousPath);
        // Present only when the form's insurer differs from the visit's; otherwise the visit is
        // not written at all.
        if (job.visitWithInsurer) {
            // The insurer lands on the visit as stored now: notes edited elsewhere since the form
            // opened stay, and a visit deleted meanwhile is not made again.
            if (std::optional<Visit> stored = job.visits->fetch(job.visitWithInsurer->id)) {
                stored->insurer = job.visitWithInsurer->insurer;
                job.visits->save(*stored, true);
            }
        }
        // One claim per visit: a newer one saved on another device keeps the visit. This claim is
        // stored but not linked, and the doctor must hear so rather than see it as done.
        if (const std::optional<InsuranceInvoice> saved = job.invoices->fetch(invoice.id); saved && !saved->linkedVisitId)
            outcome.error = claimLeftUnlinkedMessage();
    } catch (const ClaimSavedElsewhere &) {
        outcome.error = claimSavedElsewhereMessage();
    } catch (const VisitDeletedElsewhere &) {
        //: Claim form save refused: the visit was deleted in another window or on another computer while the form was open
        outcome.error = QCoreApplication::translate("Mivra", "This visit was deleted elsewhere while this form was open, "
                                                             "so this claim was not saved. Copy what you need from "
                                                             "the form before closing it.");
    } catch (const GeneratedClaimAlreadySentError &) {
        //: Claim form save refused: the visit's claim is already in a claim report
        outcome.error = QCoreApplication::translate("Mivra", "This visit's claim was already sent in a claim report, "
                                                             "so this one was not saved. Open the visit's claim "
                                                             "form again to see the claim that was sent.");
    } catch (...) {
        // Reached for storage and database failures alike. The outcome may already carry the PDF
        // and the saved id, and those stay in it.
        outcome.error = currentErrorDescription();
    }
    return outcome;
}

} // namespace

// ---- construction and profile ----

GenerateClaimViewModel::GenerateClaimViewModel(Visit visit, Patient patient, QList<Insurer> acceptedInsurers,
                                               Collaborators collaborators, QObject *parent)
    : QObject(parent), m_visit(std::move(visit)), m_patient(std::move(patient)),
      m_collaborators(std::move(collaborators)), m_acceptedInsurers(std::move(acceptedInsurers))
{
    // A blank profile stands in until loadProfile delivers one, so code that reads the profile's
    // codes and images finds empty values instead of needing a test.
    m_profile = blankProfile(nowFrom(m_collaborators.clock));
    m_lineItems = {firstLineItem()};
    // The visit's insurer is preselected only while the practice accepts it; otherwise the form
    // opens without an insurer and the doctor has to choose.
    if (m_visit.insurer && m_acceptedInsurers.contains(*m_visit.insurer))
        m_insurer = m_visit.insurer;
    m_patientName = m_patient.name;
    std::tie(m_patientFirstName, m_patientLastName) = splitPatientName(m_patientName);
    m_memberId = m_patient.memberId.value_or(QString());
    m_identificationNumber = m_patient.identificationNumber.value_or(QString());
    m_socialSecurityNumber = m_patient.socialSecurityNumber.value_or(QString());
    // Kept apart from the date because m_birthDate always holds some value. Without a known birth
    // date, birthDateText and ageText print nothing, whatever that value is.
    m_hasBirthDate = m_patient.birthDate.has_value();
    if (m_patient.birthDate) {
        m_birthDate = *m_patient.birthDate;
    } else {
        // A starting point for the date editor, thirty years back. It is not printed while
        // m_hasBirthDate is false.
        const QDateTime now = nowFrom(m_collaborators.clock).toLocalTime();
        const QDateTime back = now.addYears(-30);
        m_birthDate = back.isValid() ? back : now;
    }
    m_sex = m_patient.sex.value_or(QString());
    m_phone = m_patient.phone.value_or(QString());
    m_mobile = m_patient.mobile.value_or(QString());
    m_email = m_patient.email.value_or(QString());
    m_address = m_patient.address.value_or(QString());
    m_neighborhood = m_patient.neighborhood.value_or(QString());
    m_city = m_patient.city.value_or(QString());
    m_visitType = m_visit.visitType;
    m_serviceDate = m_visit.date;
    // Only non-empty defaults are entered, so a field without one stays absent and can still take
    // a default from the profile or the form.
    for (const Key key : ClaimFieldCatalog::patientDefaultKeys()) {
        const QString value = m_patient.insuranceDefaults.value(toText(key));
        if (!value.isEmpty())
            m_fieldValues.insert(key, value);
    }
    // Comes last because it reads the insurer, the visit type and the field values set above, and
    // it leaves a visit type from the patient's defaults alone.
    applyVisitTypeDefault();
}

GenerateClaimViewModel::~GenerateClaimViewModel() = default;

// Gets an id of its own, so it is a complete profile value even though nothing is stored yet.
ProviderProfile GenerateClaimViewModel::blankProfile(const QDateTime &now)
{
    ProviderProfile profile;
    profile.id = QUuid::createUuid();
    profile.updatedAt = now;
    return profile;
}

// The row a new form starts with: the visit type as description and no amount, which applyProfile
// may fill in for a consultation.
ClaimLineItem GenerateClaimViewModel::firstLineItem() const
{
    ClaimLineItem item;
    item.id = QUuid::createUuid();
    // Printed on the insurer's Spanish form, whatever the application's language.
    item.itemDescription = spanishName(m_visit.visitType);
    return item;
}

QFuture<void> GenerateClaimViewModel::loadProfile()
{
    // A call during a running read returns a finished future at once, not the running one, so its
    // end does not mean the profile is there; profileLoaded tells that.
    if (m_profileLoaded || m_profileLoading)
        return readyFuture();
    m_profileLoading = true;
    // The worker captures the repository pointer and not the model, so the read does not touch the
    // model's members.
    const auto repository = m_collaborators.profileRepository;
    return runInBackground(this, [repository] {
               ProfileRead read;
               try {
                   read.profile = repository->fetch();
               } catch (...) {
                   qCWarning(lcAppError).noquote() << "Could not load the provider profile:"
                                                   << SafeErrorDescription::describe(std::current_exception());
                   read.failed = true;
               }
               return read;
           }, [this](const ProfileRead &read) {
            // Back on the model with the result. A failed read and a missing profile both leave
            // the fields as they are, but only the failure shows a message.
            m_profileLoading = false;
            m_profileReadFailed = read.failed;
            if (read.failed) {
                setErrorMessage(QCoreApplication::translate(
                    "Mivra", "The practice profile could not be read. Its details are not filled in.",
                    "Claim form: the provider profile failed to load"));
            }
            if (read.profile)
                applyProfile(*read.profile);
            // Set after the fields are filled, so whoever reacts to the signal sees the profile's
            // values. It is set after a failure too, and loadProfile then does not read again.
            setProfileLoaded(true);
        });
}

// Overwrites the provider texts whatever they hold, so the values of a restored claim survive only
// when the profile is applied before the snapshot. The doctor code and the price are gentler and
// fill blanks only.
void GenerateClaimViewModel::applyProfile(const ProviderProfile &profile)
{
    // Must come before applyDoctorCodeDefault, which looks up the code in m_profile and not in the
    // argument.
    setProfile(profile);
    setPss(profile.healthProviderName);
    setDoctorName(profile.doctorName);
    setDoctorCedula(profile.identificationNumber);
    setTaxRegistryId(profile.taxRegistryId);
    setSpecialty(profile.specialty);
    setClinicPhone(profile.clinicPhone);
    setCode(m_insurer ? profile.insurerProviderCodes.value(*m_insurer) : QString());
    applyDoctorCodeDefault();
    // The price is a suggestion for the untouched case: a consultation with one row whose amount
    // is blank. A typed amount or a second row means the doctor has started on the amounts, and
    // nothing is changed.
    if (m_visitType == VisitType::consultation && m_lineItems.size() == 1 && m_lineItems.first().claimedAmount.isEmpty() &&
        profile.visitTypePrices.contains(m_visitType)) {
        QList<ClaimLineItem> items = m_lineItems;
        items.first().claimedAmount = profile.visitTypePrices.value(m_visitType);
        setLineItems(items);
    }
}

void GenerateClaimViewModel::observeAcceptedInsurers()
{
    // Later profile changes update only the list of accepted insurers. The chosen insurer and the
    // texts on the form are left alone, so an edit to the profile does not overwrite the doctor's
    // work here.
    const QDateTime now = nowFrom(m_collaborators.clock);
    m_profileObservation = m_collaborators.profileRepository->observe(
        [this, now](const std::optional<ProviderProfile> &profile) {
            setAcceptedInsurers(profile.value_or(blankProfile(now)).acceptedInsurersInCatalogueOrder());
        },
        this);
}

void GenerateClaimViewModel::observeVisit()
{
    // Without a visit repository there is nothing to watch, and the visit counts as present.
    if (!m_collaborators.visitRepository)
        return;
    // Watches the patient's visits and looks for this one by id; its absence from the list is
    // taken as its deletion.
    m_visitObservation = m_collaborators.visitRepository->observe(
        m_visit.patientId,
        [this](const QList<Visit> &visits) {
            const bool stored = std::any_of(visits.cbegin(), visits.cend(),
                                            [this](const Visit &visit) { return visit.id == m_visit.id; });
            // A visit once gone stays gone for this form: nothing brings it back from here.
            if (stored || m_visitDeleted)
                return;
            m_visitDeleted = true;
            emit visitDeletedChanged();
        },
        this);
}

// ---- restore ----

QFuture<void> GenerateClaimViewModel::restoreSavedForm()
{
    // The form already belongs to a stored claim, and reading it again would put old values over
    // the current edits.
    if (m_savedInvoiceId)
        return readyFuture();
    const auto repository = m_collaborators.invoiceRepository;
    const QUuid visitId = m_visit.id;
    return runInBackground(this, [repository, visitId] {
               InvoicesRead read;
               try {
                   read.invoices = repository->fetchByLinkedVisitId(visitId);
               } catch (...) {
                   // A failed read counts as nothing saved.
                   qCWarning(lcAppError).noquote() << "Could not load the visit's saved claims:"
                                                   << SafeErrorDescription::describe(std::current_exception());
               }
               return read;
           }, [this](const InvoicesRead &read) {
            // Checked again because a save may have finished while the read was running; its claim
            // is newer than the list in hand.
            if (m_savedInvoiceId)
                return;
            // Points into the read result and is valid only within this callback. Among several
            // generated claims the latest updatedAt wins, and for equal times the first in the
            // list stays.
            const InsuranceInvoice *chosen = nullptr;
            for (const InsuranceInvoice &invoice : read.invoices) {
                if (invoice.formDataJSON && (!chosen || invoice.updatedAt > chosen->updatedAt))
                    chosen = &invoice;
            }
            if (!chosen)
                return;
            // The claim is adopted even if its form text cannot be decoded: the next save then
            // updates it, while a form without the id would be refused because of it. The text is
            // kept exactly as stored, since the check before saving compares it character by
            // character.
            setSavedInvoiceId(chosen->id);
            m_savedFormData = chosen->formDataJSON;
            if (const std::optional<ClaimFormSnapshot> snapshot = ClaimFormSnapshot::fromJsonText(*chosen->formDataJSON))
                applySnapshot(*snapshot);
        });
}

// Lays a saved form over the current values. A key missing from the snapshot leaves its field as
// it is, while a key with an empty text clears most fields. The insurer goes first, because the
// visit type default at the end depends on its template.
void GenerateClaimViewModel::applySnapshot(const ClaimFormSnapshot &snapshot)
{
    const std::optional<Insurer> restored = fromText<Insurer>(snapshot.insurerId);
    // The flag keeps insurerDidChange from replacing the restored codes with the profile's. It is
    // raised only when the insurer really changes: setInsurer is silent for an equal value, so the
    // flag would stay up and swallow the doctor's next choice.
    if (restored && restored != m_insurer) {
        m_suppressNextInsurerReaction = true;
        setInsurer(restored);
    }
    // Tells a missing key (nothing) from an empty stored text, which the callers below treat
    // differently.
    const auto entry = [&](Key key) -> std::optional<QString> {
        const auto found = snapshot.fields.constFind(toText(key));
        if (found == snapshot.fields.constEnd())
            return std::nullopt;
        return *found;
    };
    // All catalogue values go into one copy that is set once, so listeners get a single signal
    // instead of one for each field.
    QHash<Key, QString> values = m_fieldValues;
    for (const auto &[key, spec] : ClaimFieldCatalog::specs()) {
        if (const std::optional<QString> value = entry(key))
            values.insert(key, *value);
    }
    setFieldValues(values);
    // Pairs the keys whose values live in members of their own with the setters for them. The
    // patient's full name, the two dates and the receipt number need more than a plain copy and
    // follow below.
    const QList<std::pair<Key, void (GenerateClaimViewModel::*)(const QString &)>> bindings{
        {Key::memberId, &GenerateClaimViewModel::setMemberId},
        {Key::identificationNumber, &GenerateClaimViewModel::setIdentificationNumber},
        {Key::socialSecurityNumber, &GenerateClaimViewModel::setSocialSecurityNumber},
        {Key::sex, &GenerateClaimViewModel::setSex},
        {Key::phone, &GenerateClaimViewModel::setPhone},
        {Key::mobile, &GenerateClaimViewModel::setMobile},
        {Key::email, &GenerateClaimViewModel::setEmail},
        {Key::address, &GenerateClaimViewModel::setAddress},
        {Key::neighborhood, &GenerateClaimViewModel::setNeighborhood},
        {Key::city, &GenerateClaimViewModel::setCity},
        {Key::providerName, &GenerateClaimViewModel::setPss},
        {Key::providerCode, &GenerateClaimViewModel::setCode},
        {Key::providerTaxId, &GenerateClaimViewModel::setTaxRegistryId},
        {Key::doctorName, &GenerateClaimViewModel::setDoctorName},
        {Key::doctorIdentification, &GenerateClaimViewModel::setDoctorCedula},
        {Key::doctorPhone, &GenerateClaimViewModel::setClinicPhone},
        {Key::specialty, &GenerateClaimViewModel::setSpecialty},
        {Key::patientFirstName, &GenerateClaimViewModel::setPatientFirstName},
        {Key::patientLastName, &GenerateClaimViewModel::setPatientLastName},
    };
    for (const auto &[key, setter] : bindings) {
        if (const std::optional<QString> value = entry(key))
            (this->*setter)(*value);
    }
    // The stored parts win over a fresh split, because the doctor may have divided the name
    // differently. Only a snapshot without patientFirstName has both parts worked out from the
    // full name.
    if (const std::optional<QString> name = entry(Key::patientName)) {
        setPatientName(*name);
        if (!entry(Key::patientFirstName)) {
            const auto [first, last] = splitPatientName(*name);
            setPatientFirstName(first);
            setPatientLastName(last);
        }
    }
    if (const std::optional<QString> text = entry(Key::serviceDate)) {
        // The stored day at the visit's time of day: midnight would read as the day before, and
        // the 1st as the month before, in every zone west of this one.
        const QDateTime current = m_serviceDate.toLocalTime();
        // A stored day equal to the current one changes nothing, so the visit keeps its exact
        // moment. For another day the local time of day is carried over: a visit at 16:30 on the
        // 4th with "03/05/2024" stored becomes 16:30 on 3 May, and noon is used when there is no
        // valid time.
        if (const std::optional<QDateTime> date = parseFormDate(*text); date && date->date() != current.date())
            setServiceDate(QDateTime(date->date(), current.isValid() ? current.time() : QTime(12, 0)).toUTC());
    }
    // Three cases: a readable date is set, an empty text means the claim was saved without a birth
    // date, and an unreadable text leaves the patient's own date in place.
    if (const std::optional<QString> text = entry(Key::birthDate)) {
        if (const std::optional<QDateTime> date = parseFormDate(*text)) {
            setBirthDate(*date);
            setHasBirthDate(true);
        } else if (text->isEmpty()) {
            setHasBirthDate(false);
        }
    }
    // An empty stored number is ignored here, unlike the other texts, so it does not erase one
    // already on the form.
    if (const std::optional<QString> receipt = entry(Key::fiscalReceiptNumber); receipt && !receipt->isEmpty())
        setFiscalReceiptNumber(*receipt);
    // An empty list is passed over, which keeps the form's starting row.
    if (!snapshot.lineItems.isEmpty())
        setLineItems(snapshot.lineItems);
    applyVisitTypeDefault();
}

// ---- insurer and defaults ----

void GenerateClaimViewModel::insurerDidChange(std::optional<Insurer> insurer)
{
    // Consumes the flag raised by applySnapshot: one reaction is skipped, the next runs normally.
    if (m_suppressNextInsurerReaction) {
        m_suppressNextInsurerReaction = false;
        return;
    }
    // The provider code belongs to the insurer, so it is replaced each time and cleared when the
    // profile has none. The helpers that follow read m_insurer and not the argument, so the new
    // insurer must be set before this is called.
    setCode(insurer ? m_profile.insurerProviderCodes.value(*insurer) : QString());
    applyDoctorCodeDefault();
    if (m_lineItems.isEmpty())
        setLineItems({firstLineItem()});
    applyVisitTypeDefault();
}

void GenerateClaimViewModel::applyDoctorCodeDefault()
{
    // Fills a blank only. A code typed by hand, restored or left from the previous insurer stays.
    if (!m_insurer || !fieldValue(Key::doctorCode).isEmpty())
        return;
    const QString code = m_profile.insurerDoctorCodes.value(*m_insurer);
    if (!code.isEmpty())
        setFieldValue(code, Key::doctorCode);
}

void GenerateClaimViewModel::applyVisitTypeDefault()
{
    // Needs a template, as the wording comes from that form's own choices, and leaves a value
    // already present alone. When the form offers no match, the field stays blank.
    const std::optional<InsurerFormTemplate> form = formTemplate();
    if (!form || !fieldValue(Key::visitType).isEmpty())
        return;
    // The edited type: the doctor may have corrected the visit's stored one on this form.
    if (const std::optional<QString> option = ClaimFieldCatalog::visitTypeOption(m_visitType, *form))
        setFieldValue(*option, Key::visitType);
}

// The last two words are taken as surnames once there are three or more: "Ana María Pérez Gómez"
// gives "Ana María" and "Pérez Gómez", "Ana Pérez Gómez" gives "Ana" and "Pérez Gómez". Two words
// are one of each, and a single word is a first name. Repeated spaces do not count as words.
std::pair<QString, QString> GenerateClaimViewModel::splitPatientName(const QString &name)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return {words.first(), QString()};
    if (words.size() == 2)
        return {words.at(0), words.at(1)};
    return {words.mid(0, words.size() - 2).join(u' '), words.mid(words.size() - 2).join(u' ')};
}

// ---- setters ----

#define MIVRA_TEXT_SETTER(name, setter)                                                                                \
    void GenerateClaimViewModel::setter(const QString &value)                                                         \
    {                                                                                                                  \
        if (assign(m_##name, value))                                                                                   \
            emit name##Changed();                                                                                      \
    }
// The first argument names both the member and the signal: pss stands for m_pss and pssChanged. A
// new text property therefore needs a member and a signal in that pattern before its line is added
// here.
MIVRA_TEXT_SETTER(pss, setPss)
MIVRA_TEXT_SETTER(doctorName, setDoctorName)
MIVRA_TEXT_SETTER(doctorCedula, setDoctorCedula)
MIVRA_TEXT_SETTER(taxRegistryId, setTaxRegistryId)
MIVRA_TEXT_SETTER(specialty, setSpecialty)
MIVRA_TEXT_SETTER(clinicPhone, setClinicPhone)
MIVRA_TEXT_SETTER(patientName, setPatientName)
MIVRA_TEXT_SETTER(patientFirstName, setPatientFirstName)
MIVRA_TEXT_SETTER(patientLastName, setPatientLastName)
MIVRA_TEXT_SETTER(memberId, setMemberId)
MIVRA_TEXT_SETTER(identificationNumber, setIdentificationNumber)
MIVRA_TEXT_SETTER(socialSecurityNumber, setSocialSecurityNumber)
MIVRA_TEXT_SETTER(sex, setSex)
MIVRA_TEXT_SETTER(phone, setPhone)
MIVRA_TEXT_SETTER(mobile, setMobile)
MIVRA_TEXT_SETTER(email, setEmail)
MIVRA_TEXT_SETTER(address, setAddress)
MIVRA_TEXT_SETTER(neighborhood, setNeighborhood)
MIVRA_TEXT_SETTER(city, setCity)
MIVRA_TEXT_SETTER(code, setCode)
MIVRA_TEXT_SETTER(fiscalReceiptNumber, setFiscalReceiptNumber)
#undef MIVRA_TEXT_SETTER

void GenerateClaimViewModel::setBirthDate(const QDateTime &date)
{
    // A birth date after today is refused (a slip of the year); the field shows the previous one.
    if (date.toLocalTime().date() > nowFrom(m_collaborators.clock).toLocalTime().date()) {
        // Signalled although nothing changed, so that a bound editor reads the value again and
        // drops the refused date.
        emit birthDateChanged();
        return;
    }
    if (assign(m_birthDate, date))
        emit birthDateChanged();
}

void GenerateClaimViewModel::setHasBirthDate(bool has)
{
    if (assign(m_hasBirthDate, has))
        emit hasBirthDateChanged();
}

void GenerateClaimViewModel::setServiceDate(const QDateTime &date)
{
    if (assign(m_serviceDate, date))
        emit serviceDateChanged();
}

void GenerateClaimViewModel::setInsurer(std::optional<Insurer> insurer)
{
    // Only stores and signals. The codes and defaults that depend on the insurer are set in
    // insurerDidChange, which this does not call.
    if (assign(m_insurer, insurer))
        emit insurerChanged();
}

void GenerateClaimViewModel::setVisitType(VisitType type)
{
    if (assign(m_visitType, type))
        emit visitTypeChanged();
}

void GenerateClaimViewModel::setLineItems(const QList<ClaimLineItem> &items)
{
    if (assign(m_lineItems, items))
        emit lineItemsChanged();
}

void GenerateClaimViewModel::setErrorMessage(const std::optional<QString> &message)
{
    if (assign(m_errorMessage, message))
        emit errorMessageChanged();
}

void GenerateClaimViewModel::setProfile(const ProviderProfile &profile)
{
    if (assign(m_profile, profile))
        emit profileChanged();
}

void GenerateClaimViewModel::setProfileLoaded(bool loaded)
{
    if (assign(m_profileLoaded, loaded))
        emit profileLoadedChanged();
}

void GenerateClaimViewModel::setAcceptedInsurers(const QList<Insurer> &insurers)
{
    if (assign(m_acceptedInsurers, insurers))
        emit acceptedInsurersChanged();
}

void GenerateClaimViewModel::setFieldValues(const QHash<ClaimFieldKey, QString> &values)
{
    if (assign(m_fieldValues, values))
        emit fieldValuesChanged();
}

void GenerateClaimViewModel::setSaving(bool saving)
{
    if (assign(m_saving, saving))
        emit savingChanged();
}

void GenerateClaimViewModel::setSavedInvoiceId(const std::optional<QUuid> &id)
{
    if (assign(m_savedInvoiceId, id))
        emit savedInvoiceIdChanged();
}

// ---- values ----

QString GenerateClaimViewModel::fieldValue(ClaimFieldKey key) const
{
    // Gives an empty text for a key that was never set, so callers cannot tell that from a cleared
    // field.
    return m_fieldValues.value(key);
}

void GenerateClaimViewModel::setFieldValue(const QString &value, ClaimFieldKey key)
{
    // The contains test matters for an empty value: storing "" under a missing key is a change,
    // since formValues prints a default for a missing key but the stored text, even an empty one,
    // for a present key.
    if (m_fieldValues.contains(key) && m_fieldValues.value(key) == value)
        return;
    m_fieldValues.insert(key, value);
    emit fieldValuesChanged();
}

bool GenerateClaimViewModel::boolValue(ClaimFieldKey key) const
{
    // Only the exact text "si", without an accent, counts as true; an unset field, "no" and
    // anything else read as false.
    return fieldValue(key) == QStringLiteral("si");
}

void GenerateClaimViewModel::setBoolValue(bool value, ClaimFieldKey key)
{
    setFieldValue(value ? QStringLiteral("si") : QStringLiteral("no"), key);
}

std::optional<QDateTime> GenerateClaimViewModel::dateValue(ClaimFieldKey key) const
{
    return parseFormDate(fieldValue(key));
}

void GenerateClaimViewModel::setDateValue(const QDateTime &date, ClaimFieldKey key)
{
    setFieldValue(formatFormDate(date), key);
}

void GenerateClaimViewModel::updatePatientName(const QString &fullName)
{
    // Typing the full name rewrites both parts by the splitting rule, including a division the
    // doctor had set by hand.
    setPatientName(fullName);
    const auto [first, last] = splitPatientName(fullName);
    setPatientFirstName(first);
    setPatientLastName(last);
}

void GenerateClaimViewModel::updatePatientName(const std::optional<QString> &firstName,
                                               const std::optional<QString> &lastName)
{
    // An absent part is left as it is, while an empty text clears it. The full name is then
    // rebuilt from the two parts and not split again, so "Ana" with "Pérez Gómez Ruiz" keeps three
    // surnames.
    if (firstName)
        setPatientFirstName(*firstName);
    if (lastName)
        setPatientLastName(*lastName);
    QStringList parts;
    for (const QString &part : {m_patientFirstName, m_patientLastName}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    setPatientName(parts.join(u' '));
}

QString GenerateClaimViewModel::formatFormDate(const QDateTime &date)
{
    // The day is taken in local time, because a moment stored in UTC can fall on another date. The
    // locale is fixed, so the text does not vary with the computer's language.
    return QLocale(QStringLiteral("es_DO")).toString(date.toLocalTime().date(), formDateFormat);
}

std::optional<QDateTime> GenerateClaimViewModel::parseFormDate(const QString &text)
{
    // Strict about the pattern and the calendar: an empty text or "31/02/2024" gives nothing. A
    // readable day comes back as local midnight.
    const QDate date = QLocale(QStringLiteral("es_DO")).toDate(text, formDateFormat);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

QString GenerateClaimViewModel::formatAmount(double amount)
{
    // Shares its convention with parseAmount, so an amount written here can be read back.
    return AmountParser::convention().toString(amount, 'f', 2);
}

AmountParser::Result GenerateClaimViewModel::parseAmount(const QString &text)
{
    return AmountParser::parse(text, AmountParser::convention());
}

// ---- the chosen form ----

std::optional<InsurerFormTemplate> GenerateClaimViewModel::formTemplate() const
{
    // Looked up on each call and not kept, so what derives from the template follows the insurer
    // without a refresh step.
    if (!m_insurer)
        return std::nullopt;
    return InsurerFormTemplateStore::templateFor(*m_insurer, ClaimDocumentKind::perClaim);
}

qint64 GenerateClaimViewModel::lineItemRowLimit() const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    // At least one row is allowed, also without an insurer or on a form that prints no rows,
    // because the claimed amount is always entered through a line item.
    return form ? std::max<qint64>(form->lineItemRowCount(), 1) : 1;
}

bool GenerateClaimViewModel::canAddLineItem() const
{
    return m_lineItems.size() < lineItemRowLimit();
}

QList<ClaimFieldCatalog::TableColumn> GenerateClaimViewModel::lineItemColumns() const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    return form ? ClaimFieldCatalog::lineItemColumns(*form) : QList<ClaimFieldCatalog::TableColumn>{};
}

QList<ClaimFieldCatalog::EditorSection> GenerateClaimViewModel::editorSections() const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    return form ? ClaimFieldCatalog::editorSections(*form) : QList<ClaimFieldCatalog::EditorSection>{};
}

bool GenerateClaimViewModel::isFieldOnForm(ClaimFieldKey key) const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    // Without a form to ask, fields are treated as present rather than hidden.
    return !form || form->fieldKeys().contains(key);
}

bool GenerateClaimViewModel::usesClaimedAmountBox() const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    // True for a form that has no table of rows but a single box for the claimed amount; that box
    // is then filled from the line items.
    return form && form->lineItemRowCount() == 0 && form->fieldKeys().contains(Key::claimedAmount);
}

bool GenerateClaimViewModel::showsLineItemSection() const
{
    return !lineItemColumns().isEmpty() || usesClaimedAmountBox();
}

bool GenerateClaimViewModel::showsHospitalizationFields() const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    // A form without the hospitalized field offers no answer to go by, so its hospitalization
    // fields are shown. Where the field exists, they appear only once it is set to "si".
    if (!form || !form->fieldKeys().contains(Key::hospitalized))
        return true;
    return boolValue(Key::hospitalized);
}

void GenerateClaimViewModel::addLineItem()
{
    if (!canAddLineItem())
        return;
    // Blank apart from its id, by which removeLineItem finds it later.
    ClaimLineItem item;
    item.id = QUuid::createUuid();
    QList<ClaimLineItem> items = m_lineItems;
    items.append(item);
    setLineItems(items);
}

void GenerateClaimViewModel::removeLineItem(const QUuid &id)
{
    // The form keeps at least one row, as claimedAmountText and the editor's amount rest on it.
    if (m_lineItems.size() < 2)
        return;
    QList<ClaimLineItem> items = m_lineItems;
    items.removeIf([&](const ClaimLineItem &item) { return item.id == id; });
    // Removal goes by id and could take several rows sharing one. If that would empty the form,
    // the copy is dropped and the rows stay.
    if (items.isEmpty())
        return;
    setLineItems(items);
}

std::optional<double> GenerateClaimViewModel::lineItemsTotal() const
{
    // Summed in whole cents, so the total is what the printed rows add up to.
    std::optional<qint64> cents;
    // Amounts that cannot be read are left out, and only when none can be read is there no total,
    // which is not the same as a total of zero. Rows of 150000 and 25050 cents plus a blank one
    // give 175050 cents, that is 1750.50.
    for (const ClaimLineItem &item : m_lineItems) {
        if (const std::optional<qint64> amount = parseAmount(item.claimedAmount).cents)
            cents = cents.value_or(0) + *amount;
    }
    if (!cents)
        return std::nullopt;
    return AmountParser::pesos(*cents);
}

QString GenerateClaimViewModel::claimedAmountText() const
{
    // A single row is printed just as typed, without parsing or formatting; several rows give the
    // formatted total.
    if (m_lineItems.size() == 1)
        return m_lineItems.first().claimedAmount;
    const std::optional<double> total = lineItemsTotal();
    return total ? formatAmount(*total) : QString();
}

QString GenerateClaimViewModel::serviceDateText() const
{
    return formatFormDate(m_serviceDate);
}

QString GenerateClaimViewModel::birthDateText() const
{
    return m_hasBirthDate ? formatFormDate(m_birthDate) : QString();
}

QString GenerateClaimViewModel::ageText() const
{
    if (!m_hasBirthDate)
        return {};
    // The age on the day of service, not today. Born 20/08/1990 with service on 19/08/2024, the
    // year difference is 34 and the birthday is one day away, so the result is 33. A service
    // before the birth gives a negative number and prints nothing.
    const QDate birth = m_birthDate.toLocalTime().date();
    const QDate service = m_serviceDate.toLocalTime().date();
    int years = service.year() - birth.year();
    if (service.month() < birth.month() || (service.month() == birth.month() && service.day() < birth.day()))
        --years;
    return years >= 0 ? QString::number(years) : QString();
}

QString GenerateClaimViewModel::suggestedFileName() const
{
    const QString prefix = m_insurer ? displayName(*m_insurer) : QStringLiteral("Reclamación");
    return prefix + QStringLiteral(" - ") + m_patientName;
}

// The stored invoice's file name: the suggested name made one safe file name, whatever was typed.
QString GenerateClaimViewModel::safeFileName() const
{
    // Path separators, the other characters Windows forbids in names, and control characters. Each
    // becomes a space rather than vanishing, so "Ana/Gómez" turns into "Ana Gómez" and the words
    // stay apart.
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f\x7f])"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString name = suggestedFileName();
    name.replace(unsafe, QStringLiteral(" "));
    // Runs after the replacement, because that is where most double spaces come from.
    name = name.replace(blanks, QStringLiteral(" ")).trimmed();
    // A leading dot would make the file hidden on Unix systems.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // Cut before the extension is added, so the name has at most 124 characters and always ends in
    // ".pdf". Trimming again removes a space left at the cut or behind the removed dots.
    name = name.left(120).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Reclamación");
    return name + QStringLiteral(".pdf");
}

// The one source for print, preview and snapshot, so what is saved is what was printed. The claim
// date is the current day at the time of the call, and the age and total are worked out afresh.
InsurerFormRenderer::Values GenerateClaimViewModel::formValues() const
{
    InsurerFormRenderer::Values values{
        {Key::claimDate, formatFormDate(nowFrom(m_collaborators.clock))},
        {Key::serviceDate, serviceDateText()},
        {Key::fiscalReceiptNumber, m_fiscalReceiptNumber},
        {Key::patientName, m_patientName},
        {Key::patientFirstName, m_patientFirstName},
        {Key::patientLastName, m_patientLastName},
        {Key::memberId, m_memberId},
        {Key::identificationNumber, m_identificationNumber},
        {Key::socialSecurityNumber, m_socialSecurityNumber},
        {Key::birthDate, birthDateText()},
        {Key::age, ageText()},
        {Key::sex, m_sex},
        {Key::phone, m_phone},
        {Key::mobile, m_mobile},
        {Key::email, m_email},
        {Key::address, m_address},
        {Key::neighborhood, m_neighborhood},
        {Key::city, m_city},
        {Key::providerName, m_pss},
        {Key::providerCode, m_code},
        {Key::providerTaxId, m_taxRegistryId},
        {Key::doctorName, m_doctorName},
        {Key::doctorIdentification, m_doctorCedula},
        {Key::doctorPhone, m_clinicPhone},
        {Key::specialty, m_specialty},
        {Key::claimedAmount, claimedAmountText()},
    };
    // Gives each catalogue key an entry, even when unset: "no" for hospitalized and an empty text
    // for the others. The insert replaces what is there, so a key filled in the list above must
    // not be a catalogue key as well, or this loop would overwrite it.
    for (const auto &[key, spec] : ClaimFieldCatalog::specs()) {
        const auto found = m_fieldValues.constFind(key);
        if (found != m_fieldValues.constEnd())
            values.insert(key, *found);
        else
            values.insert(key, key == Key::hospitalized ? QStringLiteral("no") : QString());
    }
    return values;
}

QList<InsurerFormRenderer::Values> GenerateClaimViewModel::lineItemValues() const
{
    // The columns handed to the renderer. A key that lineItemText does not know would print as an
    // empty cell, so a new column has to be added in both places.
    static const QList<Key> columns{Key::code,          Key::description,   Key::quantity,      Key::unitPrice,
                                    Key::claimedAmount, Key::authorizedAmount, Key::patientAmount, Key::totalExpenses,
                                    Key::notCovered,    Key::rowDate,       Key::rowAuthorization};
    QList<InsurerFormRenderer::Values> rows;
    for (const ClaimLineItem &item : m_lineItems) {
        InsurerFormRenderer::Values row;
        for (const Key key : columns)
            row.insert(key, ClaimFieldCatalog::lineItemText(item, key).value_or(QString()));
        rows.append(row);
    }
    return rows;
}

// One number to compare with an earlier one when deciding whether the preview is out of date. It
// covers the insurer, the form values, the line items and the day.
size_t GenerateClaimViewModel::previewFingerprint() const
{
    size_t seed = m_insurer ? qHash(toText(*m_insurer), 1) : 0;
    const InsurerFormRenderer::Values values = formValues();
    // A hash table has no dependable order, and the seed depends on the order of mixing. The
    // entries are therefore collected and sorted by key text, so equal forms give equal numbers.
    QList<std::pair<QString, QString>> entries;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() != Key::claimDate)
            entries.append({toText(it.key()), it.value()});
    }
    std::sort(entries.begin(), entries.end());
    for (const auto &[key, value] : entries)
        seed = qHashMulti(seed, key, value);
    // The row count is mixed in before the rows themselves, which sets forms of different length
    // apart from the start.
    seed = qHashMulti(seed, m_lineItems.size());
    for (const ClaimLineItem &item : m_lineItems)
        seed = qHashMulti(seed, qHash(item));
    // The claim date changes only at midnight; it is printed, so it counts too.
    return qHashMulti(seed, formatFormDate(nowFrom(m_collaborators.clock)));
}

std::optional<InsurerFormRenderer::PreviewRequest> GenerateClaimViewModel::previewRequest(double scale) const
{
    const std::optional<InsurerFormTemplate> form = formTemplate();
    if (!form)
        return std::nullopt;
    // Without the form's background page there is nothing to draw on, so the answer is the same as
    // for a missing insurer.
    const std::optional<QString> background = InsurerFormTemplateStore::backgroundURL(*form);
    if (!background)
        return std::nullopt;
    // Carries copies of the values, rows and images, so it can be drawn later or elsewhere while
    // the doctor goes on editing.
    return InsurerFormRenderer::PreviewRequest{*form,          *background, formValues(), lineItemValues(),
                                               m_profile.signatureImageData, m_profile.stampImageData, scale};
}

std::optional<QByteArray> GenerateClaimViewModel::renderPDF(bool showsFieldBoxes) const
{
    // The scale belongs to the preview image; drawing the PDF does not read it, so any value would
    // do.
    const std::optional<InsurerFormRenderer::PreviewRequest> request = previewRequest(1);
    if (!request)
        return std::nullopt;
    return renderPDF(*request, showsFieldBoxes);
}

std::optional<QByteArray> GenerateClaimViewModel::renderPDF(const InsurerFormRenderer::PreviewRequest &request,
                                                            bool showsFieldBoxes)
{
    // Works from the request alone and reads nothing of the model. Only a RenderError becomes an
    // empty result with a log line; other exceptions pass on to the caller.
    try {
        const InsurerFormRenderer::Background background = InsurerFormRenderer::readBackground(request.backgroundURL);
        InsurerFormRenderer::Content content{request.values, request.lineItems, {}, {}};
        // An image that cannot be decoded counts as absent, and the form is still drawn without
        // the signature or stamp.
        if (request.signatureData)
            content.signature = InsurerFormRenderer::image(*request.signatureData).value_or(QImage());
        if (request.stampData)
            content.stamp = InsurerFormRenderer::image(*request.stampData).value_or(QImage());
        return InsurerFormRenderer::renderPDF(request.formTemplate, background, content, showsFieldBoxes);
    } catch (const InsurerFormRenderer::RenderError &error) {
        qCWarning(lcAppError).noquote() << "Could not render the claim form:" << SafeErrorDescription::describe(error);
        return std::nullopt;
    }
}

// ---- saving ----

std::optional<QString> GenerateClaimViewModel::snapshotJSON() const
{
    // Stores the printed values, dates included, under their key texts, which are the names
    // applySnapshot looks up again. Without an insurer the id is empty, and restoring then leaves
    // the insurer as it is.
    ClaimFormSnapshot snapshot;
    snapshot.insurerId = m_insurer ? toText(*m_insurer) : QString();
    const InsurerFormRenderer::Values values = formValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        snapshot.fields.insert(toText(it.key()), it.value());
    snapshot.lineItems = m_lineItems;
    return snapshot.toJsonText();
}

QFuture<bool> GenerateClaimViewModel::save(const QByteArray &pdfData)
{
    // The bytes need no drawing: the save stands or falls with their writing.
    return drawAndSave([pdfData] { return std::optional<QByteArray>(pdfData); }, QString())
        .then([](const std::optional<QByteArray> &saved) { return saved.has_value(); });
}

// Resolves to the PDF's bytes when the claim was saved without an error, and to nothing when the
// save was refused or failed; errorMessage holds the reason, except for a call made during another
// save.
QFuture<std::optional<QByteArray>> GenerateClaimViewModel::drawAndSave(PdfDrawing draw, const QString &drawFailed)
{
    // A second request during a save is dropped without a message, so a double click cannot create
    // two claims.
    if (m_saving)
        return readyFuture(std::optional<QByteArray>());
    if (!m_insurer) {
        setErrorMessage(QCoreApplication::translate("Mivra", "Select an insurer before saving.", "No insurer selected error"));
        return readyFuture(std::optional<QByteArray>());
    }
    setSaving(true);
    const QDateTime now = nowFrom(m_collaborators.clock);
    // Everything is gathered here, before the background work starts, so edits made during the
    // save do not reach the claim being written.
    SaveJob job{m_collaborators.invoiceRepository, m_collaborators.visitRepository, m_collaborators.storage,
                m_savedInvoiceId, m_savedFormData, {}, std::nullopt, std::move(draw), drawFailed, now};
    InsuranceInvoice &draft = job.draft;
    // The id counts only for a new claim; when a stored one is updated, claimToWrite keeps that
    // row's id.
    draft.id = QUuid::createUuid();
    draft.filename = safeFileName();
    draft.contentType = QString::fromLatin1(ContentType::pdf);
    draft.attachedAt = now;
    draft.status = InsuranceInvoiceStatus::processed;
    draft.linkedPatientId = m_patient.id;
    draft.linkedVisitId = m_visit.id;
    draft.insurer = displayName(*m_insurer);
    draft.insurerId = m_insurer;
    draft.patientName = m_patientName;
    // A member number of blanks only is stored as none rather than as an empty text.
    const QString member = trimmedText(m_memberId);
    draft.memberId = member.isEmpty() ? std::nullopt : std::optional<QString>(member);
    draft.serviceDate = m_serviceDate;
    // Stays empty when no row has a readable amount, so a claim without amounts is not recorded as
    // a claim for zero.
    draft.amountClaimed = lineItemsTotal();
    draft.visitType = m_visitType;
    draft.formDataJSON = snapshotJSON();
    draft.updatedAt = now;
    // The visit is rewritten only if the insurer was changed on the form. runSave takes just the
    // insurer and the id from this copy.
    if (m_visit.insurer != m_insurer) {
        Visit visit = m_visit;
        visit.insurer = m_insurer;
        job.visitWithInsurer = visit;
    }
    return runInBackground(this, [job] { return runSave(job); }, [this](const SaveOutcome &outcome) {
        // Tested apart from the error, because a claim can be stored and a later step still fail.
        // Without the id the next save would take this form's own claim for one saved elsewhere
        // and refuse it.
        if (outcome.savedInvoiceId) {
            setSavedInvoiceId(outcome.savedInvoiceId);
            m_savedFormData = outcome.savedFormData;
        }
        if (outcome.error) {
            setErrorMessage(outcome.error);
        } else {
            // What was saved is the form now; edits made while it was written stay unsaved.
            m_settledForm = correctionsOf(outcome.savedFormData);
            discardDraft();
        }
        // Cleared last, so whoever waits for saving to end already finds the new id or the error
        // message in place.
        setSaving(false);
        // An error hides the bytes even if the PDF was drawn and stored, so a caller takes a
        // returned PDF as a completed save.
        return outcome.error ? std::nullopt : outcome.pdf;
    });
}

} // namespace mivra
