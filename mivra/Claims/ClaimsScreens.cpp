/*
 * Connects requests for claim screens with the models those screens run on. Opening works in two
 * steps: an open method checks or stores the request and emits a signal, then the presenter calls
 * the matching make method with the object that is to own the model. The models come from
 * factories that hold the repositories and services, so the screens never touch the container.
 * Changes reported by a review sheet or a claim's detail leave through one common signal. The
 * claim form and the patient's claims list also leave state here between the steps, which their
 * closing clears.
 */
#include "Claims/ClaimsScreens.h"

#include "Claims/ClaimPrintProcess.h"

#include "Container/MivraContainer.h"
#include "Domain/Uuid.h"
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "InvoiceReading/InvoiceReviewDrafts.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QLocale>
#include <QQmlEngine>

namespace mivra {

// The model factories are called later without a check, and an empty std::function throws when
// called, so each one has to be filled in before its make method is used.
ClaimsScreens::ClaimsScreens(Factories factories, QObject *parent)
    : QObject(parent)
    , m_factories(std::move(factories))
{
}

// Resolves the repositories and services once, here, and captures them in the factories; each
// later call makes a new model over those same captured objects, without going back to the
// container.
ClaimsScreens::Factories ClaimsScreens::factoriesFrom(const MivraContainer &container)
{
    // The review sheets' unfinished corrections outlast the run, as this computer's sealed drafts.
    InvoiceReviewDraftStore::shared().keepSealed(
        container.fileStorageManager().resolve(),
        [invoices = container.insuranceInvoiceRepository().resolve()](const QUuid &invoiceID) {
            try {
                // False only when the lookup worked and found no invoice; a lookup that throws is
                // no proof that the invoice is gone.
                return invoices->fetch(invoiceID).has_value();
            } catch (...) {
                return true; // unknown: kept for a later run
            }
        });
    Factories factories;
    factories.reviewViewModel = [invoices = container.insuranceInvoiceRepository().resolve(),
                                 patients = container.patientRepository().resolve(),
                                 visits = container.visitRepository().resolve(),
                                 reader = container.insuranceInvoiceExtractionService().resolve(),
                                 files = container.fileStorageManager().resolve()] {
        return new InvoiceAuthorizationViewModel(invoices, patients, visits, reader, files);
    };
    factories.claimsViewModel = [invoices = container.insuranceInvoiceRepository().resolve(),
                                 reports = container.claimReportRepository().resolve()] {
        return new PatientInsuranceClaimsViewModel(invoices, reports);
    };
    // Hands back a bare pointer with no parent, as the review and claims list factories do, so the
    // caller has to give it an owner; the claim form's factory returns a unique_ptr instead.
    factories.claimDetail = [invoices = container.insuranceInvoiceRepository().resolve(),
                             files = container.fileStorageManager().resolve()](const QUuid &invoiceID, bool isEditable) {
        return new PatientClaimDetailModel(invoices, files, invoiceID, isEditable);
    };
    factories.claimForm = [profiles = container.providerProfileRepository().resolve(),
                           invoices = container.insuranceInvoiceRepository().resolve(),
                           patients = container.patientRepository().resolve(),
                           visits = container.visitRepository().resolve(),
                           files = container.fileStorageManager().resolve()](
                              const Visit &visit, const Patient &patient, const QList<Insurer> &accepted) {
        return std::make_unique<GenerateClaimViewModel>(
            visit, patient, accepted, GenerateClaimViewModel::Collaborators{profiles, invoices, patients, visits, files});
    };
    // One print at a time in the whole application, whichever window asks: the windows share the
    // print process while any of them lives.
    static std::weak_ptr<ClaimPrintProcess> shared;
    // The static pointer is weak, so it does not keep the process object alive; the printer
    // functions made below do, each through its own shared copy. When the last copy goes, the
    // object is destroyed, which stops a print still open, and the next call here makes a new one.
    std::shared_ptr<ClaimPrintProcess> process = shared.lock();
    if (!process) {
        process = std::make_shared<ClaimPrintProcess>();
        shared = process;
    }
    // The language and the window are looked up at each print, not when the factory is made, so
    // they follow a later change of either.
    factories.printer = [process](const QByteArray &pdf, const QString &fileName, GenerateClaimScreenModel::PrintDone done) {
        // The default locale is the application's language (see TranslationCatalogue).
        process->print(pdf, fileName, QLocale().name(), ClaimPrintProcess::callerWindow(), std::move(done));
    };
    return factories;
}

void ClaimsScreens::openClaimForm(const Visit &visit, const Patient &patient, const QList<Insurer> &accepted)
{
    // Stored before the signal, because a directly connected receiver may call makeClaimForm
    // before the emit returns. A second request replaces the first.
    m_claimForm = ClaimFormRequest{visit, patient, accepted};
    Q_EMIT claimFormRequested();
}

GenerateClaimScreenModel *ClaimsScreens::makeClaimForm(QObject *owner)
{
    if (!m_claimForm)
        return nullptr;
    // The request is copied from and not used up: until claimFormDismissed clears it, another call
    // makes a fresh form for the same visit, patient and insurers.
    auto *form = new GenerateClaimScreenModel(
        m_factories.claimForm(m_claimForm->visit, m_claimForm->patient, m_claimForm->accepted), m_factories.printer, owner);
    connect(form, &GenerateClaimScreenModel::addInsurerRequested, this, &ClaimsScreens::insuranceSettingsRequested);
    QQmlEngine::setObjectOwnership(form, QQmlEngine::CppOwnership);
    // A QPointer, which turns null by itself when the owner deletes the form; it does not keep the
    // form alive.
    m_shownClaimForm = form;
    return form;
}

void ClaimsScreens::claimFormDismissed()
{
    // Cleared before the signal, so a listener that asks for a form at that moment gets null and
    // not the dismissed request.
    m_claimForm.reset();
    Q_EMIT claimFormClosed();
}

void ClaimsScreens::settingsLeft()
{
    // Null when no form was made or the last one has been deleted; leaving the settings then does
    // nothing here.
    if (m_shownClaimForm)
        m_shownClaimForm->resume();
}

void ClaimsScreens::openClaimDetail(const QString &invoiceId, bool isEditable)
{
    // Text that is no valid id opens nothing, so no sheet is requested for it.
    if (!Uuid::fromText(invoiceId))
        return;
    Q_EMIT claimDetailRequested(invoiceId, isEditable);
}

PatientClaimDetailModel *ClaimsScreens::makeClaimDetail(const QString &invoiceId, bool isEditable, QObject *owner)
{
    // Unlike the open method, this does not stop at unreadable text: it falls back to the null id
    // and still returns a model, so the caller never gets a null pointer from the parsing.
    auto *detail = m_factories.claimDetail(Uuid::fromText(invoiceId).value_or(QUuid()), isEditable);
    // The factory takes no owner, so the parent is set here; without it nothing would delete the
    // detail along with its sheet.
    detail->setParent(owner);
    connect(detail, &PatientClaimDetailModel::edited, this, &ClaimsScreens::invoicesReviewed);
    QQmlEngine::setObjectOwnership(detail, QQmlEngine::CppOwnership);
    return detail;
}

void ClaimsScreens::openPatientClaims(const QString &patientId, const QString &patientName)
{
    // Remembered before the signal, for patientShown to compare with. Unreadable text leaves it
    // empty, which also forgets the patient asked for before.
    m_patientClaimsFor = Uuid::fromText(patientId);
    if (!m_patientClaimsFor)
        return;
    Q_EMIT patientClaimsRequested(patientId, patientName);
}

void ClaimsScreens::patientShown(const std::optional<QUuid> &patientId)
{
    // An empty `patientId` differs from any remembered one, so showing no patient closes the list
    // too. With the claims of A open, showing A again changes nothing; showing B clears the mark
    // and emits once, and going on to C then finds no mark and emits nothing.
    if (!m_patientClaimsFor || patientId == m_patientClaimsFor)
        return;
    m_patientClaimsFor.reset();
    Q_EMIT patientClaimsDismissed();
}

PatientClaimListModel *ClaimsScreens::makePatientClaims(const QString &patientId, const QString &patientName,
                                                        QObject *owner)
{
    // A new view model is made for each list, so two lists share no view model, only the
    // repositories behind it.
    auto *claims = new PatientClaimListModel(m_factories.claimsViewModel(), Uuid::fromText(patientId).value_or(QUuid()),
                                             patientName, QLocale(), owner);
    // The sheet that asked owns it; the script engine never collects it.
    QQmlEngine::setObjectOwnership(claims, QQmlEngine::CppOwnership);
    return claims;
}

void ClaimsScreens::openReview(const QString &invoiceId, const QStringList &reviewableIds, bool clearVisitOnOpen)
{
    if (!Uuid::fromText(invoiceId))
        return;
    Q_EMIT reviewRequested(invoiceId, reviewableIds, clearVisitOnOpen);
}

InvoiceAuthorizationSheetModel *ClaimsScreens::makeReviewSheet(const QString &invoiceId,
                                                                const QStringList &reviewableIds,
                                                                bool clearVisitOnOpen, QObject *owner)
{
    InvoiceReviewTarget target;
    target.id = Uuid::fromText(invoiceId).value_or(QUuid());
    for (const QString &text : reviewableIds) {
        // Unreadable ids are skipped and the rest keep their order: a valid id, a bad one and
        // another valid one give a list of two. Duplicates are not removed.
        if (const std::optional<QUuid> id = Uuid::fromText(text))
            target.reviewableIDs.append(*id);
    }
    target.clearVisitOnOpen = clearVisitOnOpen;
    // Every sheet gets the same draft store, the one factoriesFrom sets up to keep sealed drafts,
    // so corrections left in one sheet are not tied to that sheet's lifetime.
    auto *sheet = new InvoiceAuthorizationSheetModel(m_factories.reviewViewModel(), std::move(target),
                                                     InvoiceReviewDraftStore::shared(), QLocale(), owner);
    // Joined to the same signal as a claim detail's edits, so screens that list invoices need to
    // listen to only one.
    connect(sheet, &InvoiceAuthorizationSheetModel::authorized, this, &ClaimsScreens::invoicesReviewed);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    return sheet;
}

} // namespace mivra
