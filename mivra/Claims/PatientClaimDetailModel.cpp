/*
 * Loads one stored claim for a detail screen and carries out the changes allowed while it is
 * unsent. Repository work runs in the background on copied ids and shared pointers, and its result
 * comes back as a plain value that a second callback applies to the members and announces by
 * signals. A load must have delivered a claim before canEdit lets editing, relinking or sending
 * back start. The form fields are separate from the loaded claim, which changes only when a save
 * or a load brings back a stored one. Relinking spans several calls: changePatient opens the
 * review, reviewAuthorized may record a link, and reviewEnded or the destructor closes it.
 */
#include "Claims/PatientClaimDetailModel.h"

#include "Claims/PatientClaimListModel.h"
#include "Async/BackgroundCall.h"
#include "Domain/Calendar.h"
#include "Infrastructure/AmountParser.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/DateFormatting.h"
#include "Files/FileStorageManager.h"
#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cmath>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcClaimDetail, "mivra.claims.detail")

constexpr VisitType claimVisitTypes[] = {VisitType::consultation, VisitType::outpatientProcedure, VisitType::emergency};

// Carries the result of a load from the pool to the GUI thread. An empty invoice means either that
// none was found or that reading it failed.
struct LoadedClaim {
    std::optional<InsuranceInvoice> invoice;
    std::optional<QString> imageURL;
};

// Folds a failed read into "no claim": the error goes to the log, and the caller cannot tell the
// two cases apart.
std::optional<InsuranceInvoice> fetchOrNothing(const QUuid &id, const InsuranceInvoiceRepository &invoices)
{
    try {
        return invoices.fetch(id);
    } catch (const std::exception &error) {
        qCWarning(lcClaimDetail) << "Could not read the claim:" << error.what();
        return std::nullopt;
    }
}

// Strips spaces and tabs only, where QString::trimmed would also take line breaks. A tab, a space,
// "12 34" and a final space make 8 characters: begin stops at 2, end at 7, and the 5 characters
// between are kept, inner space included.
QString trimmedOfOuterSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    // Text of nothing but spaces has already brought begin up to end, so this loop does not run
    // and the result is empty.
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

QVariantMap row(const QString &label, const std::optional<QString> &value)
{
    // An empty string counts as absent, just like no value, so both show the dash.
    const bool present = value && !value->isEmpty();
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), present ? *value : QStringLiteral("—")},
            {QStringLiteral("present"), present}};
}

// The outcome of a save, decided in the write itself.
enum class SaveOutcome { saved, submitted, refused, failed };

} // namespace

// Reads nothing yet: loaded stays false until load() has delivered.
PatientClaimDetailModel::PatientClaimDetailModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                                                 std::shared_ptr<const FileStorageManager> files, QUuid invoiceID,
                                                 bool isEditable, QLocale locale, QObject *parent)
    : QObject(parent)
    , m_invoices(std::move(invoices))
    , m_files(std::move(files))
    , m_invoiceID(invoiceID)
    , m_isEditable(isEditable)
    , m_locale(std::move(locale))
{
}

PatientClaimDetailModel::~PatientClaimDetailModel()
{
    // Only a review that is open without a confirmed link has to be undone. reviewEnded clears
    // m_reviewOpen before it refiles, so the claim is not refiled a second time here.
    if (!m_reviewOpen || m_reviewAuthorized)
        return;
    // Nothing is left to take the answer; the write finishes on the pool on its own.
    (void)QtConcurrent::run([id = m_invoiceID, invoices = m_invoices, authorizedAt = m_filedAuthorizedAt] {
        InsuranceInvoiceLifecycle::refileAfterReview(id, authorizedAt, *invoices);
    });
}

QFuture<void> PatientClaimDetailModel::load()
{
    // Each load takes a new number. If a second load starts before the first delivers, the counter
    // stands at 2, and the first result, carrying 1, is dropped whichever finishes first.
    const quint64 generation = ++m_loadGeneration;
    return runInBackground(
        this,
        [id = m_invoiceID, invoices = m_invoices, files = m_files] {
            LoadedClaim loaded;
            loaded.invoice = fetchOrNothing(id, *invoices);
            // The image is looked up here, in the background, and only for a claim that was read,
            // since its path comes from the claim.
            if (loaded.invoice)
                loaded.imageURL = files->existingInsuranceInvoiceURL(loaded.invoice->storagePath);
            return loaded;
        },
        [this, generation](LoadedClaim loaded) {
            if (generation != m_loadGeneration)
                return;
            const bool found = loaded.invoice.has_value();
            m_invoice = std::move(loaded.invoice);
            // When no claim came back, the image URL from an earlier load stays as it was.
            if (found)
                m_imageURL = std::move(loaded.imageURL);
            // Set even when no claim was found: loaded without hasInvoice tells a missing claim
            // from one still being read.
            m_loaded = true;
            emit claimChanged();
            // canEdit depends on the claim but is announced by stateChanged, so claimChanged alone
            // would leave it stale.
            emit stateChanged();
        });
}

QVariantList PatientClaimDetailModel::rows() const
{
    if (!m_invoice)
        return {};
    const InsuranceInvoice &claim = *m_invoice;
    std::optional<QString> date;
    if (claim.serviceDate)
        date = DateFormatting::mediumDate(*claim.serviceDate, m_locale, Calendar::current().timeZone());
    std::optional<QString> amount;
    if (claim.amountClaimed)
        amount = AppCurrency::format(*claim.amountClaimed, 2, m_locale);
    std::optional<QString> category;
    if (claim.visitType)
        category = localizedName(*claim.visitType);
    // The rows and their order are fixed; a missing field keeps its row and shows the dash.
    return {
        //: Field label
        row(tr("Insurer"), claim.insurer),
        //: Field label
        row(tr("Patient"), claim.patientName),
        //: Field label (cédula / NSS / carnet)
        row(tr("Member ID"), claim.memberId),
        //: Field label
        row(tr("Service date"), date),
        //: Field label
        row(tr("Amount claimed"), amount),
        //: Field label
        row(tr("Category"), category),
    };
}

QString PatientClaimDetailModel::lifecycleText() const
{
    return m_invoice ? claimLifecycleLabel(m_invoice->submissionStatus) : QString();
}

bool PatientClaimDetailModel::canEdit() const
{
    // Any submission status, whatever its value, makes the claim read-only.
    return m_isEditable && m_invoice && m_invoice->status == InsuranceInvoiceStatus::processed
           && m_invoice->isClaimReady() && !m_invoice->submissionStatus;
}

QString PatientClaimDetailModel::reviewInvoiceId() const
{
    return m_reviewOpen ? m_invoiceID.toString(QUuid::WithoutBraces) : QString();
}

void PatientClaimDetailModel::beginEditing()
{
    if (!canEdit())
        return;
    const InsuranceInvoice &claim = *m_invoice;
    // The form starts from the loaded claim each time, so text left by a cancelled edit does not
    // return.
    m_insurerText = claim.insurer.value_or(QString());
    m_memberIdText = claim.memberId.value_or(QString());
    m_serviceDate = claim.serviceDate;
    if (claim.amountClaimed) {
        m_amountText = AmountParser::editableText(*claim.amountClaimed);
    } else {
        // Without this, the amount typed in an earlier edit would stay in the field of a claim
        // that has none.
        m_amountText.clear();
    }
    m_visitType = claim.visitType;
    m_isEditing = true;
    emit formChanged();
    emit stateChanged();
}

void PatientClaimDetailModel::cancelEditing()
{
    if (!m_isEditing)
        return;
    // The form fields keep their text; beginEditing overwrites them before they are used again.
    m_isEditing = false;
    emit stateChanged();
}

QFuture<void> PatientClaimDetailModel::save()
{
    const std::optional<double> amount = parsedAmount();
    // canSave already covers the amount and the visit type; testing them here too guards the
    // dereferences below.
    if (!canSave() || !amount || !m_visitType)
        return QtFuture::makeReadyFuture();
    const QString insurer = m_insurerText.trimmed();
    const QString memberText = trimmedOfOuterSpaces(m_memberIdText);
    // The member ID is optional: blank text is saved as no value, not as an empty string.
    const std::optional<QString> memberId = memberText.isEmpty() ? std::nullopt : std::optional<QString>(memberText);
    // Set before the work starts, so that canSave turns false and a second save returns at once.
    setBusy(m_isSaving, true);
    struct Saved {
        SaveOutcome outcome = SaveOutcome::failed;
        std::optional<InsuranceInvoice> invoice;
        QString failure;
    };
    return runInBackground(
        this,
        [id = m_invoiceID, invoices = m_invoices, insurer, memberId, date = m_serviceDate, amount = *amount,
         type = *m_visitType] {
            Saved saved;
            try {
                // Checked and applied to the claim as stored now, in the write that saves it.
                saved.invoice = invoices->modify(id, [&](InsuranceInvoice &fresh) {
                    // The loaded copy may be out of date; a claim sent since then is left
                    // untouched.
                    if (fresh.submissionStatus) {
                        saved.outcome = SaveOutcome::submitted;
                        return false;
                    }
                    const bool applied = fresh.applyCorrections(insurer, memberId, date, amount, type);
                    saved.outcome = applied ? SaveOutcome::saved : SaveOutcome::refused;
                    return applied;
                });
                if (!saved.invoice)
                    saved.outcome = SaveOutcome::submitted;
            } catch (...) {
                // The callback may already have noted "saved" when the write itself throws, so the
                // outcome has to be set back.
                saved.outcome = SaveOutcome::failed;
                // Turned into text while the exception is still current; only the text travels to
                // the GUI thread.
                saved.failure = AppError::localizedDescription(std::current_exception());
            }
            return saved;
        },
        [this](Saved saved) {
            switch (saved.outcome) {
            case SaveOutcome::saved:
                // The claim returned by the write replaces the shown one, so no new load is
                // needed.
                m_invoice = std::move(saved.invoice);
                emit claimChanged();
                // Cleared before setBusy, whose stateChanged then announces the end of both
                // editing and saving.
                m_isEditing = false;
                emit edited();
                setBusy(m_isSaving, false);
                return;
            case SaveOutcome::submitted:
                //: Claim edit raced submission error
                setError(tr("This claim was sent while you were editing and is now read-only."));
                m_isEditing = false;
                setBusy(m_isSaving, false);
                // Fetches the sent claim so that the screen shows its new state; the save does not
                // wait for this load.
                load();
                return;
            case SaveOutcome::refused:
                //: Claim edit validation error
                setError(tr("Complete every required claim field before saving."));
                // A refused or failed save leaves the form open with the typed text, ready for
                // another try.
                break;
            case SaveOutcome::failed:
                setError(saved.failure);
                break;
            }
            setBusy(m_isSaving, false);
        });
}

QFuture<void> PatientClaimDetailModel::changePatient()
{
    if (!canEdit() || m_isChangingPatient || m_reviewOpen)
        return QtFuture::makeReadyFuture();
    // Blocks a second call until the answer is in; m_reviewOpen takes over that role once the
    // review is open.
    m_isChangingPatient = true;
    struct Reopened {
        bool reopened = false;
        std::optional<QDateTime> authorizedAt;
    };
    return runInBackground(
        this,
        [id = m_invoiceID, invoices = m_invoices] {
            Reopened result;
            // Read before the reopening, so that the time kept is the one the claim was filed
            // with; refileAfterReview is given it if no link is confirmed.
            if (const std::optional<InsuranceInvoice> filed = fetchOrNothing(id, *invoices))
                result.authorizedAt = filed->reviewAuthorizedAt;
            result.reopened = InsuranceInvoiceLifecycle::reopenForReview(id, *invoices);
            return result;
        },
        [this](Reopened result) {
            m_isChangingPatient = false;
            if (!result.reopened) {
                //: Change Patient raced error
                setError(tr("This claim changed before it could be reopened. Try again."));
                return;
            }
            m_filedAuthorizedAt = result.authorizedAt;
            m_reviewAuthorized = false;
            // Set together with the two fields above before the signal, as reviewInvoiceId turns
            // non-empty with it and the review may then end at any time.
            m_reviewOpen = true;
            emit stateChanged();
        });
}

void PatientClaimDetailModel::reviewAuthorized()
{
    if (!m_reviewOpen || m_reviewAuthorized)
        return;
    // From here on neither reviewEnded nor the destructor refiles the claim. The review itself
    // stays open until reviewEnded, and repeated calls do not emit edited again.
    m_reviewAuthorized = true;
    emit edited();
}

QFuture<void> PatientClaimDetailModel::reviewEnded()
{
    if (!m_reviewOpen)
        return QtFuture::makeReadyFuture();
    // Cleared first, so that a second call, or the destructor, finds no open review and does not
    // refile again.
    m_reviewOpen = false;
    emit stateChanged();
    if (m_reviewAuthorized)
        return load();
    // No new link was confirmed: the claim goes back to how it was filed before it is read again.
    QFuture<void> refiled = runInBackground(
        this,
        [id = m_invoiceID, invoices = m_invoices, authorizedAt = m_filedAuthorizedAt] {
            // The answer is not looked at: the claim is loaded again whether or not the refiling
            // succeeded.
            return InsuranceInvoiceLifecycle::refileAfterReview(id, authorizedAt, *invoices);
        },
        [this](bool) { return load(); }).unwrap();
    // The callback returns the future of load; unwrapped, this one finishes with that load and not
    // already with the refiling.
    return refiled;
}

QFuture<void> PatientClaimDetailModel::sendBackToReview()
{
    if (!canEdit() || m_isSendingBack)
        return QtFuture::makeReadyFuture();
    // Unlike changePatient, nothing is remembered for undoing this: the claim stays in review.
    setBusy(m_isSendingBack, true);
    return runInBackground(
        this,
        [id = m_invoiceID, invoices = m_invoices] { return InsuranceInvoiceLifecycle::reopenForReview(id, *invoices); },
        [this](bool reopened) {
            if (reopened) {
                emit edited();
                emit dismissRequested();
            } else {
                //: Send Back to Review raced error
                setError(tr("This claim changed before it could be sent back. Try again."));
            }
            setBusy(m_isSendingBack, false);
        });
}

void PatientClaimDetailModel::setInsurerText(const QString &text)
{
    if (text == m_insurerText)
        return;
    // Only a real change gets this far, so writing back the same text from a two-way binding ends
    // there and does not loop.
    m_insurerText = text;
    emit formChanged();
}

void PatientClaimDetailModel::setMemberIdText(const QString &text)
{
    if (text == m_memberIdText)
        return;
    m_memberIdText = text;
    emit formChanged();
}

void PatientClaimDetailModel::setServiceDateValue(const QDateTime &date)
{
    // The field never clears a date.
    if (!date.isValid() || m_serviceDate == date)
        return;
    m_serviceDate = date;
    emit formChanged();
}

void PatientClaimDetailModel::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit formChanged();
}

std::optional<double> PatientClaimDetailModel::parsedAmount() const
{
    return AmountParser::parse(m_amountText).pesos();
}

QString PatientClaimDetailModel::amountFact() const
{
    const AmountParser::Result result = AmountParser::parse(m_amountText);
    if (const std::optional<double> pesos = result.pesos())
        return AppCurrency::format(*pesos, 2, m_locale);
    // A blank field is not yet a mistake, so it shows no message, though canSave still holds the
    // save back.
    if (result.refusal == AmountParser::Refusal::empty)
        return {};
    return AmountParser::refusalMessage(result.refusal);
}

bool PatientClaimDetailModel::amountRefused() const
{
    const AmountParser::Result result = AmountParser::parse(m_amountText);
    // True only for text that was typed and cannot be read as an amount.
    return !result.isAmount() && result.refusal != AmountParser::Refusal::empty;
}

int PatientClaimDetailModel::visitTypeIndex() const
{
    if (!m_visitType)
        return 0;
    for (int i = 0; i < int(std::size(claimVisitTypes)); ++i) {
        // Index 0 is kept for "no category", so positions shift by one: outpatientProcedure, at 1
        // in the table, gives 2.
        if (claimVisitTypes[i] == *m_visitType)
            return i + 1;
    }
    // A stored type that the table does not offer shows as no category.
    return 0;
}

void PatientClaimDetailModel::setVisitTypeIndex(int index)
{
    // The reverse shift, bounded by the table: 3 gives emergency, at position 2, while 0, -1 or 4
    // give no type.
    const std::optional<VisitType> type = index >= 1 && index <= int(std::size(claimVisitTypes))
                                              ? std::optional<VisitType>(claimVisitTypes[index - 1])
                                              : std::nullopt;
    if (type == m_visitType)
        return;
    m_visitType = type;
    emit formChanged();
}

QStringList PatientClaimDetailModel::visitTypeOptions() const
{
    // The dash takes position 0, so the list lines up with visitTypeIndex.
    QStringList options{QStringLiteral("—")};
    for (VisitType type : claimVisitTypes)
        options.append(localizedName(type));
    return options;
}

bool PatientClaimDetailModel::canSave() const
{
    const std::optional<double> amount = parsedAmount();
    // The member ID is not required. The finite check matters for infinity, which would pass the
    // test for being above zero.
    return !m_isSaving && !m_insurerText.trimmed().isEmpty() && m_serviceDate && amount && std::isfinite(*amount)
           && *amount > 0 && m_visitType;
}

void PatientClaimDetailModel::setErrorMessage(const QString &message)
{
    // An empty message clears the error, which lets the view dismiss it by writing an empty
    // string.
    setError(message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}

void PatientClaimDetailModel::setError(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void PatientClaimDetailModel::setBusy(bool &flag, bool value)
{
    // The flag is the member itself, passed by reference; setting it to the value it already has
    // emits nothing.
    if (flag == value)
        return;
    flag = value;
    emit stateChanged();
    emit formChanged(); // canSave follows isSaving
}

} // namespace mivra
