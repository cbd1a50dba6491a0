/*
 * Presents two input lists as one flat list of rows, the actionable claims first and the
 * processing ones after them. setInputs replaces both lists and the two flags, then repairs the
 * selection; roles, headers and counts are computed from them when read. The selection is kept as
 * an id, not a row, so it survives reordering. Clicks and Return both go through act, which turns
 * a row's form into a signal and does no work itself. setInitialFocus only stores a wish; nothing
 * is selected until applyInitialFocus runs.
 */
#include "Insurance/ClaimsQueueModel.h"

#include "Domain/Uuid.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/DateFormatting.h"

#include <algorithm>

namespace mivra {

namespace {

// The section values are fixed keys for the view to group by; the translated texts come from
// needsReviewHeader and processingHeader.
const QString needsReviewSection = QStringLiteral("needsReview");
const QString processingSection = QStringLiteral("processing");

QString queueRowDetail(const ActionableClaim &claim)
{
    // Both values must be known for the insurer and amount text; with either one missing the row
    // shows its upload date.
    if (claim.insurer && claim.amount)
        return *claim.insurer + QStringLiteral(" · ") + AppCurrency::format(*claim.amount, 2);
    return DateFormatting::mediumDate(claim.uploadedAt);
}

} // namespace

ClaimsQueueModel::ClaimsQueueModel(QObject *parent, Clock clock)
    : QAbstractListModel(parent)
    , m_clock(std::move(clock))
{
}

// Gives the ids in row order, so an index in this list is also a model row. selectedRow,
// moveSelection and setInputs rely on that, and data must keep the same order.
QList<QUuid> ClaimsQueueModel::allIDs() const
{
    QList<QUuid> ids;
    for (const ActionableClaim &claim : m_actionable)
        ids.append(claim.id);
    for (const ProcessingClaim &claim : m_processing)
        ids.append(claim.id);
    return ids;
}

void ClaimsQueueModel::setInputs(const QList<ActionableClaim> &actionable, const QList<ProcessingClaim> &processing,
                                 bool isExtractionAvailable, bool isReadingPausedByDoctor)
{
    // Taken before the lists are replaced, since the old position of a vanished selection can't be
    // found afterwards.
    const QList<QUuid> oldIDs = allIDs();
    beginResetModel();
    m_actionable = actionable;
    m_processing = processing;
    m_extractionAvailable = isExtractionAvailable;
    m_paused = isReadingPausedByDoctor;
    endResetModel();
    emit inputsChanged();

    // The selected claim left the queue: the claim now at its place, or the new last one, takes
    // the selection, so the doctor can go on with Return.
    const QList<QUuid> newIDs = allIDs();
    if (oldIDs == newIDs || !m_selection || newIDs.contains(*m_selection)) {
        emit selectedIdChanged(); // its row may have moved
        return;
    }
    const qsizetype position = oldIDs.indexOf(*m_selection);
    // The selection was in neither list, which can happen because setSelectedId takes any id; it
    // is left as it is.
    if (position < 0)
        return;
    // With rows A, B, C and B selected, losing B gives position 1 in A, C, so C is selected.
    // Losing C instead gives min(2, 1) = 1, so B is selected. An emptied list gives -1, which
    // clears the selection.
    const qsizetype k = std::min(position, newIDs.size() - 1);
    select(k >= 0 ? std::optional(newIDs.at(k)) : std::nullopt);
}

void ClaimsQueueModel::setInitialFocus(Focus focus, const std::optional<QUuid> &claimId)
{
    m_focus = focus;
    m_focusClaim = claimId;
}

void ClaimsQueueModel::applyInitialFocus()
{
    if (!m_focus)
        return;
    // Focus on processing picks the first row of the second section, and clears the selection when
    // that section is empty.
    if (*m_focus == Focus::processing) {
        select(m_processing.isEmpty() ? std::nullopt : std::optional(m_processing.first().id));
        return;
    }
    // Only the actionable claims are searched; when the wanted claim is not among them the
    // selection stays unchanged.
    for (const ActionableClaim &claim : m_actionable) {
        if (m_focusClaim && claim.id == *m_focusClaim) {
            select(claim.id);
            return;
        }
    }
}

bool ClaimsQueueModel::isReadingInvoice() const
{
    // The processing list also holds pending claims, so a filled list alone does not mean that an
    // invoice is being read.
    return std::any_of(m_processing.cbegin(), m_processing.cend(),
                       [](const ProcessingClaim &claim) { return claim.status == InsuranceInvoiceStatus::processing; });
}

bool ClaimsQueueModel::needsAccountConnection() const
{
    // A pause hides the need for an account, and so does a queue with no pending claim, as nothing
    // would be read then anyway.
    return !m_extractionAvailable && !m_paused
        && std::any_of(m_processing.cbegin(), m_processing.cend(),
                       [](const ProcessingClaim &claim) { return claim.status == InsuranceInvoiceStatus::pending; });
}

bool ClaimsQueueModel::isHeld(const ProcessingClaim &claim) const
{
    // Held rows are exactly those whose form is "preview" or "retry", so a change to this
    // condition must be matched in form.
    return claim.status == InsuranceInvoiceStatus::pending && (m_paused || !m_extractionAvailable);
}

QString ClaimsQueueModel::form(const ProcessingClaim &claim) const
{
    // The pause is tested first: a pending claim that is paused and also lacks an account gives
    // "preview", not "retry". What falls through to the end is pending, not paused and without
    // extraction.
    if (claim.status == InsuranceInvoiceStatus::pending && m_paused)
        return QStringLiteral("preview");
    if (claim.status != InsuranceInvoiceStatus::pending || m_extractionAvailable)
        return QStringLiteral("select");
    return QStringLiteral("retry");
}

QString ClaimsQueueModel::needsReviewHeader() const
{
    //: Claims Queue section header
    return tr("Needs review · %n", nullptr, int(m_actionable.size()));
}

QString ClaimsQueueModel::processingHeader() const
{
    // While an invoice is still being read after a pause, the header stays with "Processing", in
    // step with the footer that says the current invoice is being finished.
    if (m_paused && !isReadingInvoice())
        //: Claims Queue doctor-paused section header
        return tr("Paused · %n", nullptr, int(m_processing.size()));
    //: Claims Queue section header
    return tr("Processing · %n", nullptr, int(m_processing.size()));
}

QString ClaimsQueueModel::processingFooter() const
{
    if (!m_paused)
        return {};
    if (isReadingInvoice())
        //: Claims Queue footer while doctor pause waits for current invoice
        return tr("Finishing the current invoice; reading pauses after it.");
    //: Claims Queue footer while doctor-paused and idle
    return tr("Reading is paused. New photos wait here until you resume.");
}

QString ClaimsQueueModel::emptyDescription() const
{
    //: Claims Queue empty state while doctor-paused
    return m_paused ? tr("Reading is paused. New photos will wait until you resume.") : QString();
}

int ClaimsQueueModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : int(m_actionable.size() + m_processing.size());
}

QVariant ClaimsQueueModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    if (row < m_actionable.size()) {
        const ActionableClaim &claim = m_actionable.at(row);
        //: Queue row: no identity known
        const QString title = claim.patientName.value_or(tr("Unlinked photo"));
        switch (role) {
        case IdRole: return Uuid::toDatabaseText(claim.id);
        case SectionRole: return needsReviewSection;
        case TitleRole: return title;
        case DetailRole: return queueRowDetail(claim);
        case ActionTextRole: return claim.actionLabel();
        case SymbolRole: return claim.symbolName();
        case ToneRole:
            return claim.kind == ActionableClaimKind::failedExtraction ? QStringLiteral("error") : QStringLiteral("warning");
        case FormRole: return QStringLiteral("review");
        case AccessibleTextRole:
            return QStringList{title, claim.stateLabel(), queueRowDetail(claim), claim.actionLabel()}.join(QStringLiteral(", "));
        }
        return {};
    }
    // Rows after the actionable ones index the second list: with 3 actionable claims, row 4 is
    // processing claim 1.
    const ProcessingClaim &claim = m_processing.at(row - m_actionable.size());
    const QDateTime now = nowFrom(m_clock);
    const bool held = isHeld(claim);
    //: Queue processing row without patient identity
    const QString title = claim.patientName.value_or(tr("Claim photo"));
    const QString rowForm = form(claim);
    // The elapsed time is measured when the row is read. The model sends no dataChanged as time
    // passes, so a view shows a newer value only when it reads again.
    const QString moving = claim.statusText() + QStringLiteral(" · ") + claim.elapsedText(now);
    switch (role) {
    case IdRole: return Uuid::toDatabaseText(claim.id);
    case SectionRole: return processingSection;
    case TitleRole: return title;
    case DetailRole: return held ? claim.statusText(m_extractionAvailable, m_paused) : moving;
    case ActionTextRole:
        if (rowForm == QLatin1String("preview"))
            //: Claims Queue paused invoice preview action
            return tr("Preview");
        if (rowForm == QLatin1String("retry"))
            //: Claims Queue paused invoice action
            return tr("Try again");
        return QString();
    case SymbolRole:
        if (held)
            return QStringLiteral("pause.circle");
        return claim.status == InsuranceInvoiceStatus::processing ? QStringLiteral("text.viewfinder") : QStringLiteral("clock");
    case ToneRole: return held ? QStringLiteral("secondary") : QStringLiteral("accent");
    case FormRole: return rowForm;
    case AccessibleTextRole:
        if (rowForm == QLatin1String("preview"))
            return QStringList{title, claim.statusText(m_extractionAvailable, m_paused), tr("Preview")}.join(QStringLiteral(", "));
        // The "retry" form arises only with no extraction and no pause, so the two false values
        // are the flags' actual state.
        if (rowForm == QLatin1String("retry"))
            return QStringList{title, claim.statusText(false, false), tr("Try again")}.join(QStringLiteral(", "));
        return QStringList{title, claim.statusText(), claim.elapsedText(now)}.join(QStringLiteral(", "));
    }
    return {};
}

QHash<int, QByteArray> ClaimsQueueModel::roleNames() const
{
    return {{IdRole, "claimId"},       {SectionRole, "section"},     {TitleRole, "title"},
            {DetailRole, "detail"},    {ActionTextRole, "actionText"}, {SymbolRole, "symbol"},
            {ToneRole, "tone"},        {FormRole, "form"},           {AccessibleTextRole, "accessibleText"}};
}

QString ClaimsQueueModel::selectedId() const
{
    return m_selection ? Uuid::toDatabaseText(*m_selection) : QString();
}

void ClaimsQueueModel::setSelectedId(const QString &id)
{
    // Text that yields no id clears the selection.
    select(Uuid::fromText(id));
}

int ClaimsQueueModel::selectedRow() const
{
    // Gives -1 both with no selection and when the selected id is not in the lists.
    return m_selection ? int(allIDs().indexOf(*m_selection)) : -1;
}

void ClaimsQueueModel::select(const std::optional<QUuid> &id)
{
    // Choosing the same id again sends no signal, so a two-way binding on selectedId settles.
    if (m_selection == id)
        return;
    m_selection = id;
    emit selectedIdChanged();
}

// The "select" form matches neither branch, so such a row is selected by a click and nothing more
// happens.
void ClaimsQueueModel::act(const QUuid &id, const QString &rowForm)
{
    const QString text = Uuid::toDatabaseText(id);
    if (rowForm == QLatin1String("review") || rowForm == QLatin1String("retry"))
        emit reviewRequested(text);
    else if (rowForm == QLatin1String("preview"))
        emit previewRequested(text);
}

void ClaimsQueueModel::activate(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex at = index(row);
    // The id is read back through the role's text, so Uuid::fromText must accept whatever
    // Uuid::toDatabaseText writes; the result is used without a check.
    const QUuid id = *Uuid::fromText(data(at, IdRole).toString());
    select(id);
    act(id, data(at, FormRole).toString());
}

bool ClaimsQueueModel::moveSelection(int step)
{
    const QList<QUuid> ids = allIDs();
    if (ids.isEmpty())
        return false;
    const int row = selectedRow();
    // With 5 rows, Down on row 4 gives clamp(5, 0, 4) = 4 and stays there. With no selected row
    // the step is ignored and row 0 is taken.
    select(ids.at(row < 0 ? 0 : std::clamp(row + step, 0, int(ids.size()) - 1)));
    return true;
}

bool ClaimsQueueModel::handleReturn()
{
    if (!m_selection)
        return false;
    for (const ActionableClaim &claim : m_actionable) {
        if (claim.id == *m_selection) {
            act(claim.id, QStringLiteral("review"));
            return true;
        }
    }
    for (const ProcessingClaim &claim : m_processing) {
        if (claim.id == *m_selection) {
            const QString rowForm = form(claim);
            // A row that is waiting its turn or being read has no action, so the key is passed on.
            if (rowForm == QLatin1String("select"))
                return false;
            act(claim.id, rowForm);
            return true;
        }
    }
    return false;
}

} // namespace mivra
