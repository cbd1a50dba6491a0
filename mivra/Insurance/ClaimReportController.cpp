/*
 * Drives the page of one insurer's claim report: figures, blocked and included claims, editable
 * page fields, PDF export, payments and corrections. Figures are read from the shared claim
 * summaries on each call and not cached; refresh only refills the two list models and announces
 * changes. Export takes two steps, beginExport holding a rendered PDF and a claim snapshot until
 * finishExport writes the file or cancelExport drops them. Background work passes its result to a
 * second callback, which updates the fields or emits the signals.
 */
#include "Insurance/ClaimReportController.h"

#include "Async/BackgroundCall.h"
#include "ClaimReports/PdfRender.h"
#include "Domain/Insurer.h"
#include "Domain/ProviderProfile.h"
#include "Domain/Uuid.h"
#include "Infrastructure/AppCurrency.h"
#include "Insurance/PaymentEditorModel.h"
#include "InvoiceReading/InvoiceExtractionRunner.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/ProviderProfileRepository.h"

#include <QQmlEngine>

namespace mivra {

namespace {

// A claim without an amount adds 0, so it can be part of a count yet leave the sum unchanged.
double sumOf(const QList<ClaimLine> &lines)
{
    double sum = 0;
    for (const ClaimLine &line : lines)
        sum += line.amount.value_or(0);
    return sum;
}

} // namespace

// The clock is read from m_services because the parameter has been moved from by then; this relies
// on m_services being declared before m_date.
ClaimReportController::ClaimReportController(Services services, const QString &insurer, const QDateTime &periodStart,
                                             QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_insurer(insurer)
    , m_periodStart(periodStart)
    , m_blocked(std::make_unique<ClaimLineListModel>())
    , m_included(std::make_unique<ClaimLineListModel>())
    , m_date(nowFrom(m_services.clock).toLocalTime().date())
{
    ClaimSummaryViewModel *summaries = m_services.summaries;
    // One handler serves all four signals, so a single change may refresh several times; setLines
    // ignores equal lists, which keeps the repeats cheap for the views.
    for (auto signal : {&ClaimSummaryViewModel::completeClaimsChanged, &ClaimSummaryViewModel::blockedClaimsByInsurerChanged,
                        &ClaimSummaryViewModel::allReportsChanged, &ClaimSummaryViewModel::allClaimsChanged})
        connect(summaries, signal, this, &ClaimReportController::refresh);
    refresh();
}

ClaimReportController::~ClaimReportController() = default;

QList<CategoryTotal> ClaimReportController::rows() const
{
    return m_services.summaries->categoryTotals(m_insurer);
}

QList<ClaimLine> ClaimReportController::complete() const
{
    return m_services.summaries->completeClaims(m_insurer);
}

std::optional<ClaimReport> ClaimReportController::report() const
{
    return m_services.summaries->existingReport(m_insurer);
}

// The models are filled before the signals go out, because canExport, exportTooltip and
// blockedBannerText read m_blocked when their bindings are evaluated again. pageChanged is needed
// too, as the page prints the category totals.
void ClaimReportController::refresh()
{
    m_blocked->setLines(m_services.summaries->blockedClaims(m_insurer));
    m_included->setLines(complete().mid(0, displayLimit));
    emit figuresChanged();
    emit pageChanged();
}

// Once a report is stored its own amount counts, so claims that change later do not move the
// figure. Without one it is the sum of the current category totals.
double ClaimReportController::claimed() const
{
    if (const std::optional<ClaimReport> stored = report())
        return stored->amountClaimed;
    double sum = 0;
    for (const CategoryTotal &row : rows())
        sum += row.total;
    return sum;
}

// No report and a report without a payment both give 0, which leaves the whole claimed amount as
// the difference.
double ClaimReportController::paid() const
{
    const std::optional<ClaimReport> stored = report();
    return stored ? stored->amountPaid.value_or(0) : 0;
}

QString ClaimReportController::claimedText() const
{
    return AppCurrency::format(claimed(), 2);
}

QString ClaimReportController::paidText() const
{
    return AppCurrency::format(paid(), 2);
}

QString ClaimReportController::differenceText() const
{
    return AppCurrency::format(claimed() - paid(), 2);
}

// True only above zero: 5000 claimed and 4500 paid leaves 500 owed, while an exact payment or an
// overpayment gives false.
bool ClaimReportController::isDifferenceOwed() const
{
    return claimed() - paid() > 0;
}

QString ClaimReportController::statusTitle() const
{
    const std::optional<ClaimReport> stored = report();
    //: No report sent yet for this period
    return stored ? claimReportStatusTitle(stored->status) : tr("Not yet reported");
}

QString ClaimReportController::statusKey() const
{
    const std::optional<ClaimReport> stored = report();
    return stored ? toText(stored->status) : QStringLiteral("none");
}

// Count and sum come from the list the blocked model holds, so the banner agrees with the rows
// shown. tr fills in the count, then arg the amount.
QString ClaimReportController::blockedBannerText() const
{
    const QList<ClaimLine> &blocked = m_blocked->lines();
    if (blocked.isEmpty())
        return {};
    //: Blocked-report banner: count and excluded total
    return tr("%n invoice(s) need authorization — %1 not yet included in this report.", nullptr, int(blocked.size()))
        .arg(AppCurrency::formatUnbroken(sumOf(blocked), 2));
}

// With 7 complete claims and a limit of 5 the row says 2 more; with 5 or fewer it stays empty.
QString ClaimReportController::overflowText() const
{
    const qsizetype hidden = complete().size() - displayLimit;
    if (hidden <= 0)
        return {};
    //: Truncated invoice list overflow row
    return tr("+ %n more claims", nullptr, int(hidden));
}

// Sums just the claims past the limit, the same ones overflowText counts, so the rows shown plus
// this amount make up totalText.
QString ClaimReportController::overflowAmountText() const
{
    const QList<ClaimLine> lines = complete();
    if (lines.size() <= displayLimit)
        return {};
    return AppCurrency::format(sumOf(lines.mid(displayLimit)), 2);
}

QString ClaimReportController::totalText() const
{
    return AppCurrency::format(sumOf(complete()), 2);
}

// Recognises a stored report that counts at least one claim although none of its invoices is
// present. Any complete claim of this insurer rules it out at once; the search through all claims
// comes last. If there are no claims at all, none_of is true and the report counts as restored.
bool ClaimReportController::isRestoredReport() const
{
    const std::optional<ClaimReport> stored = report();
    if (!stored || stored->claimCount < 1 || !complete().isEmpty())
        return false;
    // Invoices that were sent in this report and were since sent back to review or changed are
    // still here: only a report none of whose invoices exist came from a backup without them.
    const QList<ClaimLine> &all = m_services.summaries->allClaims();
    return std::none_of(all.cbegin(), all.cend(), [&](const ClaimLine &line) { return line.claimReportId == stored->id; });
}

bool ClaimReportController::canExport() const
{
    return m_blocked->lines().isEmpty() && !complete().isEmpty();
}

// Empty exactly when canExport is true, so the two conditions must change together. Blocked claims
// are named first, even when there are no complete claims either.
QString ClaimReportController::exportTooltip() const
{
    if (!m_blocked->lines().isEmpty())
        //: Export blocked by review
        return tr("Authorize the invoices marked “needs review” to export this report");
    if (complete().isEmpty())
        //: Export disabled: the month has no complete claims of this insurer
        return tr("There are no claims to report for this month");
    return {};
}

QString ClaimReportController::suggestedFileName() const
{
    // The period's year and month as the Gregorian calendar gives them, whatever the user's.
    return ClaimReportPage::defaultFileName(m_insurer, m_periodStart.toLocalTime().date());
}

// The edited mark is set before the comparison: confirming the text already there still counts as
// the doctor's choice, and loadProfile will not overwrite it.
void ClaimReportController::setField(QString &field, const QString &value, bool &edited)
{
    edited = true;
    if (field == value)
        return;
    field = value;
    emit pageChanged();
}

void ClaimReportController::setPss(const QString &value) { setField(m_pss, value, m_pssEdited); }
void ClaimReportController::setDoctorName(const QString &value) { setField(m_doctorName, value, m_doctorNameEdited); }
void ClaimReportController::setIdentificationNumber(const QString &value)
{
    setField(m_identificationNumber, value, m_identificationNumberEdited);
}
void ClaimReportController::setTaxRegistryId(const QString &value) { setField(m_taxRegistryId, value, m_taxRegistryIdEdited); }
void ClaimReportController::setCode(const QString &value) { setField(m_code, value, m_codeEdited); }

void ClaimReportController::setFiscalReceiptNumber(const QString &value)
{
    // The profile does not fill this field, so there is no mark to keep; the local variable just
    // satisfies setField.
    bool edited = true;
    setField(m_fiscalReceiptNumber, value, edited);
}

void ClaimReportController::setExpires(const QString &value)
{
    bool edited = true;
    setField(m_expires, value, edited);
}

// An invalid date, such as one from an emptied date field, is ignored and the previous date stays
// on the page.
void ClaimReportController::setDate(const QDate &value)
{
    if (!value.isValid() || m_date == value)
        return;
    m_date = value;
    emit pageChanged();
}

void ClaimReportController::setSelectedInvoiceId(const QString &id)
{
    if (m_selectedInvoiceId == id)
        return;
    m_selectedInvoiceId = id;
    emit selectedInvoiceIdChanged();
}

void ClaimReportController::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

ClaimReportPage ClaimReportController::page() const
{
    ClaimReportPage page;
    page.pss = m_pss;
    page.insurer = m_insurer;
    page.taxRegistryId = m_taxRegistryId;
    page.doctorName = m_doctorName;
    page.identificationNumber = m_identificationNumber;
    page.code = m_code;
    page.fiscalReceiptNumber = m_fiscalReceiptNumber;
    page.expires = m_expires;
    // Always day/month/year on the page, whatever the doctor's locale.
    page.dateString = QLocale(QLocale::Spanish, QLocale::DominicanRepublic).toString(m_date, QStringLiteral("dd/MM/yyyy"));
    // These are the current category totals even when a report is stored, unlike claimed(), which
    // then uses the stored amount.
    page.rows = rows();
    page.locale = QLocale();
    return page;
}

QFuture<void> ClaimReportController::loadProfile()
{
    if (m_profileLoaded || !m_services.profiles)
        return QtFuture::makeReadyFuture();
    // Set when the read starts, not when it ends, so a second call cannot start another. That call
    // gets a finished future at once, even if the first read is still running, and a failed read
    // is not repeated.
    m_profileLoaded = true;
    // The fetch captures a shared copy of the repository instead of this, so it keeps the
    // repository alive and does not touch the controller's fields.
    return runInBackground(
        this,
        [profiles = m_services.profiles]() -> std::optional<ProviderProfile> {
            try {
                return profiles->fetch();
            } catch (...) {
                return std::nullopt; // the fields stay as they are
            }
        },
        [this](const std::optional<ProviderProfile> &profile) {
            if (!profile)
                return;
            // A field the doctor typed in before the profile arrived keeps what was typed.
            const auto fill = [this](QString &field, const QString &value, bool edited) {
                // The edited marks are looked at when the profile arrives, not when the read
                // began, so typing in between counts. An equal value emits nothing.
                if (!edited && field != value) {
                    field = value;
                    emit pageChanged();
                }
            };
            fill(m_pss, profile->healthProviderName, m_pssEdited);
            fill(m_doctorName, profile->doctorName, m_doctorNameEdited);
            fill(m_identificationNumber, profile->identificationNumber, m_identificationNumberEdited);
            fill(m_taxRegistryId, profile->taxRegistryId, m_taxRegistryIdEdited);
            // The insurer is held as display text, so its enum value is found by comparing names.
            // Without a match, or without a code for this insurer in the profile, the code field
            // is left alone.
            for (const Insurer known : allCases<Insurer>()) {
                if (displayName(known) == m_insurer) {
                    if (profile->insurerDoctorCodes.contains(known))
                        fill(m_code, profile->insurerDoctorCodes.value(known), m_codeEdited);
                    break;
                }
            }
        });
}

bool ClaimReportController::beginExport()
{
    // Drops an earlier export first, so after a refusal or a failed render finishExport finds
    // nothing pending and cannot write an old page.
    cancelExport();
    if (!canExport())
        return false;
    const std::optional<QByteArray> pdf = PdfRender::render(page(), PdfRender::letterSize);
    if (!pdf)
        return false;
    m_pendingPdf = pdf;
    // What the rendered page counts is what gets marked sent, even when claims change while the
    // save panel is open.
    m_pendingSnapshot = m_services.summaries->reportSnapshot(m_insurer);
    return true;
}

bool ClaimReportController::finishExport(const QUrl &file)
{
    // Refuses without an error message when nothing is pending or the address is not a local file;
    // only a failed write sets one.
    if (!m_pendingPdf || !m_pendingSnapshot || !file.isLocalFile())
        return false;
    QString path = file.toLocalFile();
    // “marzo” becomes “marzo.pdf”, while “marzo.PDF” is kept, as case is ignored.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // A failed write leaves the PDF and the snapshot pending, so the doctor can choose another
    // place without rendering again.
    if (!ProcedurePdfFile{*m_pendingPdf}.write(path)) {
        //: Export error: the PDF file could not be written where the doctor chose
        setErrorMessage(tr("The report could not be saved to “%1”.").arg(path));
        return false;
    }
    // The snapshot is copied out because cancelExport empties the member. Clearing before the
    // signal means a handler may begin a new export without losing it here.
    const ClaimReportSnapshot snapshot = *m_pendingSnapshot;
    cancelExport();
    emit exported(snapshot);
    return true;
}

void ClaimReportController::cancelExport()
{
    m_pendingPdf.reset();
    m_pendingSnapshot.reset();
}

// The editor starts from the report and claimed amount as they are now. Its callbacks capture the
// summaries and the insurer, not the controller, so they do not depend on this object still
// existing.
PaymentEditorModel *ClaimReportController::makePaymentEditor(QObject *owner)
{
    ClaimSummaryViewModel *summaries = m_services.summaries;
    auto *editor = new PaymentEditorModel(
        report(), claimed(),
        [summaries, insurer = m_insurer](ClaimReportStatus status, const QString &amount, std::optional<QString> note) {
            // Clears the message of an earlier attempt, so what the second callback returns
            // afterwards belongs to this save.
            summaries->setErrorMessage({});
            return summaries->savePayment(insurer, status, amount, std::move(note));
        },
        [summaries] { return summaries->errorMessage(); }, owner);
    connect(editor, &PaymentEditorModel::saved, this, &ClaimReportController::paymentSaved);
    // Keeps the QML engine from collecting an object it got from an invokable method; the owner
    // given as parent deletes it.
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::CppOwnership);
    return editor;
}

void ClaimReportController::reviewBlocked(const QString &invoiceId)
{
    if (Uuid::fromText(invoiceId))
        emit reviewRequested(invoiceId, {}, false);
}

// Shared path of both corrections. An id that does not parse, or a missing repository, gives false
// with neither callback nor message. Otherwise the future carries the outcome, after onSuccess has
// run or the failure text has been set.
QFuture<bool> ClaimReportController::reopen(const QString &invoiceId, std::function<void(const QUuid &)> onSuccess,
                                            QString failure)
{
    const std::optional<QUuid> id = Uuid::fromText(invoiceId);
    if (!id || !m_services.invoices)
        return QtFuture::makeReadyFuture(false);
    return runInBackground(
        this,
        [invoices = m_services.invoices, id = *id] { return InsuranceInvoiceLifecycle::reopenForReview(id, *invoices); },
        [this, id = *id, onSuccess = std::move(onSuccess), failure](bool reopened) {
            if (reopened)
                onSuccess(id);
            else
                setErrorMessage(failure);
            return reopened;
        });
}

// After reopening, asks for the review sheet with clearVisitOnOpen set, whereas reviewBlocked
// opens it without reopening or clearing anything.
QFuture<bool> ClaimReportController::changePatient(const QString &invoiceId)
{
    return reopen(
        invoiceId, [this](const QUuid &id) { emit reviewRequested(Uuid::toDatabaseText(id), {}, true); },
        //: Change Patient raced error
        tr("This claim changed before it could be reopened. Try again."));
}

// Opens no sheet: success is announced through authorized, so listeners can react to the claim's
// new state.
QFuture<bool> ClaimReportController::sendBackToReview(const QString &invoiceId)
{
    return reopen(
        invoiceId, [this](const QUuid &) { emit authorized(); },
        //: Send Back to Review raced error
        tr("This claim changed before it could be sent back. Try again."));
}

// The selected invoice acts as one level of navigation: the first call clears it, and the next one
// asks to leave the report.
void ClaimReportController::back()
{
    if (!m_selectedInvoiceId.isEmpty())
        setSelectedInvoiceId({});
    else
        emit backRequested();
}

} // namespace mivra
