/*
 * Runs the review of one invoice or a queue of them: loads the invoice and the visits, fills the
 * form from a kept draft or the stored values, lets the doctor match a visit, then confirms,
 * re-reads or skips and moves on. beginSession comes first. Slow work returns through whenDone,
 * and its callbacks compare a generation number or an invoice ID with the present one, so a late
 * answer does not land on another invoice. The loaded, confirming and retrying flags lock the
 * actions against each other. Field changes end in formChanged, which also starts the check for
 * other claims on the chosen visit.
 */
#include "InvoiceAuthorizationSheetModel.h"

#include "Domain/Calendar.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/Insurer.h"
#include "Infrastructure/AmountParser.h"
#include "Infrastructure/AppCurrency.h"
#include "Infrastructure/DateFormatting.h"
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "InvoiceReading/InvoiceReviewDrafts.h"

#include <QFutureWatcher>
#include <QLocale>

#include <algorithm>

namespace mivra {

namespace {

// The position here is the index that visitTypeIndex, setVisitTypeIndex and visitTypeNames share,
// so a reordering moves all three together: emergency is index 2 and the third name.
constexpr VisitType visitTypes[] = {VisitType::consultation, VisitType::outpatientProcedure, VisitType::emergency};

// Spaces and tabs only: a line break typed into a field is kept.
QString trimmedOfSpaces(const QString &text)
{
    // Narrows the range from both ends and copies once: for two spaces, "AB" and a tab, first
    // stops at 2 and last at 4, which gives "AB".
    qsizetype first = 0;
    qsizetype last = text.size();
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    // The bound stops a text of nothing but spaces at first == last, where the copy below is empty
    // and the second loop does not run.
    while (first < last && isSpace(text.at(first)))
        ++first;
    while (last > first && isSpace(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// The names by which needsCheckRows and otherRows tell the sheet which rows to show, so a changed
// name must change there too.
QString keyName(InsuranceInvoiceFieldKey key)
{
    switch (key) {
    case InsuranceInvoiceFieldKey::insurer:
        return QStringLiteral("insurer");
    case InsuranceInvoiceFieldKey::patientName:
        return QStringLiteral("patientName");
    case InsuranceInvoiceFieldKey::memberId:
        return QStringLiteral("memberId");
    case InsuranceInvoiceFieldKey::serviceDate:
        return QStringLiteral("serviceDate");
    case InsuranceInvoiceFieldKey::amountClaimed:
        return QStringLiteral("amountClaimed");
    case InsuranceInvoiceFieldKey::visitType:
        return QStringLiteral("visitType");
    }
    return {};
}

// The order of the rows in both lists. patientName stands in it, but both lists leave it out: the
// form has no patient field, and authorization takes the patient from the chosen visit.
constexpr InsuranceInvoiceFieldKey reviewOrder[] = {
    InsuranceInvoiceFieldKey::insurer,       InsuranceInvoiceFieldKey::patientName,
    InsuranceInvoiceFieldKey::memberId,      InsuranceInvoiceFieldKey::serviceDate,
    InsuranceInvoiceFieldKey::amountClaimed, InsuranceInvoiceFieldKey::visitType,
};

} // namespace

// Only wires the signals; nothing is loaded until beginSession.
InvoiceAuthorizationSheetModel::InvoiceAuthorizationSheetModel(InvoiceAuthorizationViewModel *viewModel,
                                                               InvoiceReviewTarget target,
                                                               InvoiceReviewDraftStore &drafts, QLocale locale,
                                                               QObject *parent)
    : QObject(parent)
    , m_vm(viewModel)
    , m_target(std::move(target))
    , m_drafts(drafts)
    , m_locale(std::move(locale))
    , m_currentInvoiceID(m_target.id)
{
    // As a child, the view model is deleted by the QObject base, after this class's destructor
    // body, so the draft saving there can still read the invoice.
    m_vm->setParent(this);
    // A new invoice touches both sides: the session shows its image and text, and the form's
    // patient line, dirty state and claim form note are worked out from it.
    connect(m_vm, &InvoiceAuthorizationViewModel::invoiceChanged, this, [this] {
        emit sessionChanged();
        emit formChanged();
    });
    connect(m_vm, &InvoiceAuthorizationViewModel::imageURLChanged, this,
            &InvoiceAuthorizationSheetModel::sessionChanged);
    connect(m_vm, &InvoiceAuthorizationViewModel::errorMessageChanged, this,
            &InvoiceAuthorizationSheetModel::errorMessageChanged);
    connect(m_vm, &InvoiceAuthorizationViewModel::likelyVisitsChanged, this,
            &InvoiceAuthorizationSheetModel::rebuildLikelyRows);
    // The recent visits also make up the first part of the search results, so a running search is
    // done again over the new ones.
    connect(m_vm, &InvoiceAuthorizationViewModel::recentVisitsChanged, this, [this] {
        rebuildRecentRows();
        refreshSearch();
    });
    // Hooked to formChanged so that no way of choosing or dropping a visit can miss the check;
    // checkVisitClaims itself returns early when neither visit nor invoice has changed.
    connect(this, &InvoiceAuthorizationSheetModel::formChanged, this, &InvoiceAuthorizationSheetModel::checkVisitClaims);
}

InvoiceAuthorizationSheetModel::~InvoiceAuthorizationSheetModel()
{
    // Catches a sheet that goes away without close(), so its edits are still kept as a draft.
    // After close() this does nothing.
    disappear();
}

// Stores and signals only a real change, so a control that writes back the value it was just given
// does not set off another round of updates.
template <typename T>
void InvoiceAuthorizationSheetModel::setField(T &field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    emit formChanged();
}

// Runs `then` on this object's thread once the future has finished. The watcher is a child and
// `this` is the connection's context, so nothing is called after the sheet is destroyed.
template <typename T, typename F>
void InvoiceAuthorizationSheetModel::whenDone(QFuture<T> future, F then)
{
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)]() mutable {
        // Deleted later, not at once, because this runs inside the watcher's own signal.
        watcher->deleteLater();
        if constexpr (std::is_void_v<T>) {
            // A future without a value cannot say here whether it was cancelled, so the callers
            // look at the view model's invoice afterwards.
            then();
        } else {
            QFuture<T> done = watcher->future();
            // A future that was cancelled or brought no result hands over an empty value: for
            // confirm that is false, so the invoice counts as not saved.
            then(done.isCanceled() || done.resultCount() == 0 ? T{} : done.result());
        }
    });
    // Set after the connection, since a future that is already finished could otherwise report
    // before anyone listens.
    watcher->setFuture(std::move(future));
}

// --- Session -------------------------------------------------------------------------------

void InvoiceAuthorizationSheetModel::beginSession()
{
    // A target without a list is reviewed as a queue of one. The queue shrinks as the review goes
    // on, while m_totalCount keeps the starting size for reviewPosition.
    m_queue = m_target.reviewableIDs.isEmpty() ? QList<QUuid>{m_currentInvoiceID} : m_target.reviewableIDs;
    m_totalCount = m_queue.size();
    loadCurrentInvoice();
}

void InvoiceAuthorizationSheetModel::loadCurrentInvoice()
{
    // Each load takes a new number, and the steps below compare theirs with it, so an older chain
    // stops as soon as another load has begun.
    const quint64 generation = ++m_loadGeneration;
    const QUuid invoiceID = m_currentInvoiceID;
    // Until finish sets this again, commit, retry and skip do nothing and no draft is saved,
    // because the fields may still be those of the invoice before.
    m_loaded = false;
    emit sessionChanged();
    whenDone(m_vm->load(invoiceID), [this, generation] {
        if (generation != m_loadGeneration)
            return;
        // The visits come before the filling, because fill looks up the linked visit among the
        // recent ones.
        whenDone(m_vm->loadVisits(), [this, generation] {
            if (generation != m_loadGeneration)
                return;
            const std::optional<InsuranceInvoice> invoice = m_vm->invoice();
            const auto finish = [this, generation] {
                if (generation != m_loadGeneration)
                    return;
                m_loaded = true;
                emit sessionChanged();
            };
            if (!invoice || invoice->id != m_currentInvoiceID) {
                finish();
                return;
            }
            fill(*invoice, true, [this, generation, invoice, finish] {
                if (generation != m_loadGeneration)
                    return;
                // Taken once from the stored invoice and not from the edited fields, so a row does
                // not jump from one list to the other while the doctor corrects it.
                m_initialAttentionKeys = invoice->fieldsNeedingReview();
                // Runs after the filling, which may have set the visit from the invoice or a
                // draft. The unlinked mark goes too, since the doctor has made no choice yet.
                if (m_target.clearVisitOnOpen) {
                    m_selectedVisit.reset();
                    m_explicitlyUnlinked = false;
                    emit formChanged();
                }
                finish();
            });
        });
    });
}

bool InvoiceAuthorizationSheetModel::hasInvoice() const
{
    return m_vm->invoice().has_value();
}

QString InvoiceAuthorizationSheetModel::reviewPosition() const
{
    // The queue still holds the invoice on screen: of 3 with 2 left, 3 - 2 + 1 gives "2 of 3". A
    // single invoice shows no position.
    if (m_totalCount < 2)
        return {};
    //: Decision summary: position in the review session
    return tr("%1 of %2").arg(m_totalCount - m_queue.size() + 1).arg(m_totalCount);
}

QString InvoiceAuthorizationSheetModel::imageURL() const
{
    return m_vm->imageURLText();
}

QString InvoiceAuthorizationSheetModel::rawOCRText() const
{
    return m_vm->invoice() ? m_vm->invoice()->rawOCRText.value_or(QString()) : QString();
}

QStringList InvoiceAuthorizationSheetModel::needsCheckRows() const
{
    QStringList rows;
    // Together with otherRows this splits the five editable fields without overlap: with the
    // amount and the visit type marked, they stand here in review order, and insurer, member ID
    // and service date stand there.
    for (InsuranceInvoiceFieldKey key : reviewOrder) {
        if (key != InsuranceInvoiceFieldKey::patientName && m_initialAttentionKeys.contains(key))
            rows.append(keyName(key));
    }
    return rows;
}

QStringList InvoiceAuthorizationSheetModel::otherRows() const
{
    QStringList rows;
    for (InsuranceInvoiceFieldKey key : reviewOrder) {
        if (key != InsuranceInvoiceFieldKey::patientName && !m_initialAttentionKeys.contains(key))
            rows.append(keyName(key));
    }
    return rows;
}

// Moves to the next invoice of the queue or ends the session. `openerNotified` says whether
// authorized() has already gone out for the invoice being left.
void InvoiceAuthorizationSheetModel::advance(bool openerNotified)
{
    auto [rest, next] = ReviewSessionQueue::next(m_currentInvoiceID, m_queue);
    m_queue = std::move(rest);
    if (!next) {
        // The last invoice was confirmed or its draft already saved by skip, so the closing sheet
        // must not write a draft again; after a confirm that would bring back a draft just
        // discarded.
        m_suppressDraftSave = true;
        emit sessionChanged();
        // After a skip the opener has not been told of this step, so it hears once here, before
        // the sheet closes.
        if (!openerNotified)
            emit authorized();
        emit dismissRequested();
        return;
    }
    m_currentInvoiceID = *next;
    loadCurrentInvoice();
}

// Saves the form's values as the confirmed claim. The draft is dropped and the queue moves on only
// once the save has succeeded.
void InvoiceAuthorizationSheetModel::commit()
{
    if (!m_loaded || m_isConfirming || m_isRetrying || !canCommit())
        return;
    const std::optional<InsuranceInvoiceReviewAuthorization> values = authorization();
    if (!values)
        return;
    // The invoice this press confirms, whatever is on screen when the answer comes.
    const QUuid invoiceID = m_currentInvoiceID;
    // Set before the call starts, so a second press, a retry or a skip finds it and returns.
    m_isConfirming = true;
    emit busyChanged();
    whenDone(m_vm->confirm(invoiceID, *values), [this, invoiceID](bool saved) {
        m_isConfirming = false;
        emit busyChanged();
        // A failed save leaves the form, the draft and the place in the queue as they were, so the
        // doctor can press again.
        if (!saved)
            return;
        m_drafts.discardDraft(invoiceID);
        emit authorized();
        // The draft and the signal belong to the confirmed invoice in any case, but the queue
        // moves only if that invoice is still the one on screen.
        if (invoiceID == m_currentInvoiceID)
            advance(true);
    });
}

void InvoiceAuthorizationSheetModel::retry()
{
    if (!m_loaded || m_isRetrying || m_isConfirming)
        return;
    // Asked before the new reading: afterwards isDirty would compare the old fields with the new
    // invoice and take the differences for the doctor's edits.
    const bool wasDirty = isDirty();
    const QUuid invoiceID = m_currentInvoiceID;
    m_isRetrying = true;
    emit busyChanged();
    const auto finish = [this] {
        m_isRetrying = false;
        emit busyChanged();
    };
    whenDone(m_vm->retryExtraction(invoiceID), [this, invoiceID, wasDirty, finish] {
        whenDone(m_vm->loadVisits(), [this, invoiceID, wasDirty, finish] {
            const std::optional<InsuranceInvoice> invoice = m_vm->invoice();
            if (invoiceID != m_currentInvoiceID || !invoice || invoice->id != invoiceID) {
                finish();
                return;
            }
            // The new reading needs no confirmation: it counts as done, any draft of it is
            // dropped, and the review moves on as after a confirm.
            if (invoice->status == InsuranceInvoiceStatus::processed && invoice->isClaimReady()) {
                m_drafts.discardDraft(invoiceID);
                finish();
                emit authorized();
                advance(true);
                return;
            }
            // The doctor's edits win over the new reading: the fields and the list of rows to
            // check stay as they are.
            if (wasDirty) {
                finish();
                return;
            }
            // Filled without the draft, since an older draft would cover the values just read.
            fill(*invoice, false, [this, invoice, finish] {
                m_initialAttentionKeys = invoice->fieldsNeedingReview();
                emit sessionChanged();
                finish();
            });
        });
    });
}

void InvoiceAuthorizationSheetModel::skip()
{
    if (!m_loaded || m_isConfirming || m_isRetrying)
        return;
    // Must come before advance, which changes m_currentInvoiceID, the key the draft is saved
    // under.
    saveDraftIfEdited();
    advance(false);
}

void InvoiceAuthorizationSheetModel::close()
{
    disappear();
    emit dismissRequested();
}

void InvoiceAuthorizationSheetModel::discardCorrections()
{
    // Set before the dismissal, or the disappearing sheet would save the discarded corrections
    // again.
    m_suppressDraftSave = true;
    m_drafts.discardDraft(m_currentInvoiceID);
    emit dismissRequested();
}

void InvoiceAuthorizationSheetModel::disappear()
{
    if (m_disappeared)
        return;
    // Lets the saving run once, as close() and the destructor both come here.
    m_disappeared = true;
    if (!m_suppressDraftSave)
        saveDraftIfEdited();
}

void InvoiceAuthorizationSheetModel::saveDraftIfEdited()
{
    // Fields still being filled belong to the invoice before; an unloaded invoice has no edits.
    if (!m_loaded || !m_vm->invoice() || m_vm->invoice()->id != m_currentInvoiceID)
        return;
    if (!isDirty()) {
        // The form shows the stored invoice: an older draft would hide later changes to it.
        if (m_drafts.draft(m_currentInvoiceID))
            m_drafts.discardDraft(m_currentInvoiceID);
        return;
    }
    // Keeps the texts as typed, the amount included, so an unfinished or refused amount comes back
    // unchanged at the next opening.
    InvoiceReviewDraft draft;
    draft.insurer = m_insurerText;
    draft.memberId = m_memberIdText;
    draft.serviceDate = m_serviceDate;
    draft.amountText = m_amountText;
    draft.visitType = m_visitType;
    // A draft without a visit is a state of its own: it opens with no visit chosen even when the
    // stored invoice links one.
    if (m_selectedVisit)
        draft.linkedVisitID = m_selectedVisit->id;
    m_drafts.saveDraft(draft, m_currentInvoiceID);
}

// Finds the linked visit, then lets applyFill write the fields. `done` runs before this returns
// when no fetch is needed and later otherwise, so callers must not count on either.
void InvoiceAuthorizationSheetModel::fill(const InsuranceInvoice &invoice, bool useDraft, std::function<void()> done)
{
    const std::optional<InvoiceReviewDraft> draft = useDraft ? m_drafts.draft(m_currentInvoiceID) : std::nullopt;
    const std::optional<QUuid> linkedID = draft ? draft->linkedVisitID : invoice.linkedVisitId;
    // No fetch is needed without a link, for a visit among the recent ones, or when the caller
    // clears the visit after the filling anyway.
    if (!linkedID || m_target.clearVisitOnOpen || findVisit(*linkedID)) {
        applyFill(invoice, draft, std::nullopt);
        done();
        return;
    }
    // Linked to a visit older than the recent ones: fetched by its id, never silently dropped.
    whenDone(m_vm->fetchVisitItem(*linkedID),
             [this, invoice, draft, done = std::move(done)](std::optional<VisitListItem> linked) {
                 applyFill(invoice, draft, linked);
                 done();
             });
}

// Writes all fields from one source. A draft is taken whole, so a field the doctor emptied stays
// empty instead of being filled again from the invoice.
void InvoiceAuthorizationSheetModel::applyFill(const InsuranceInvoice &invoice,
                                               const std::optional<InvoiceReviewDraft> &draft,
                                               const std::optional<VisitListItem> &linked)
{
    m_selectedVisit.reset();
    m_explicitlyUnlinked = false;
    std::optional<QUuid> linkedID;
    if (draft) {
        m_insurerText = draft->insurer;
        m_memberIdText = draft->memberId;
        m_serviceDate = draft->serviceDate;
        m_amountText = draft->amountText;
        m_visitType = draft->visitType;
        linkedID = draft->linkedVisitID;
    } else {
        m_insurerText = invoice.insurer.value_or(QString());
        m_memberIdText = invoice.memberId.value_or(QString());
        m_serviceDate = invoice.serviceDate;
        if (invoice.amountClaimed) {
            m_amountText = AmountParser::editableText(*invoice.amountClaimed);
        } else {
            m_amountText.clear();
        }
        m_visitType = invoice.visitType;
        linkedID = invoice.linkedVisitId;
    }
    if (linkedID) {
        // The recent visits are asked first; the fetched visit serves only when its ID is the one
        // wanted.
        m_selectedVisit = findVisit(*linkedID);
        if (!m_selectedVisit && linked && linked->id == *linkedID)
            m_selectedVisit = linked;
        // A draft's visit that is gone: the doctor chooses again.
        if (draft && !m_selectedVisit)
            m_explicitlyUnlinked = true;
    }
    // One signal after all fields are set, so listeners do not see a mix of two invoices. It also
    // starts the claim check for the visit now chosen.
    emit formChanged();
}

// --- Fields ----------------------------------------------------------------------------------

void InvoiceAuthorizationSheetModel::setInsurerText(const QString &text)
{
    setField(m_insurerText, text);
}

void InvoiceAuthorizationSheetModel::setMemberIdText(const QString &text)
{
    setField(m_memberIdText, text);
}

void InvoiceAuthorizationSheetModel::setServiceDate(const std::optional<QDateTime> &date)
{
    setField(m_serviceDate, date);
}

void InvoiceAuthorizationSheetModel::setServiceDateValue(const QDateTime &date)
{
    // The date field never clears a date.
    if (date.isValid())
        setServiceDate(date);
}

void InvoiceAuthorizationSheetModel::setAmountText(const QString &text)
{
    setField(m_amountText, text);
}

void InvoiceAuthorizationSheetModel::setVisitType(const std::optional<VisitType> &type)
{
    setField(m_visitType, type);
}

int InvoiceAuthorizationSheetModel::visitTypeIndex() const
{
    // -1 stands for no type chosen, and setVisitTypeIndex turns it back into none.
    if (!m_visitType)
        return -1;
    return int(std::find(std::begin(visitTypes), std::end(visitTypes), *m_visitType) - std::begin(visitTypes));
}

void InvoiceAuthorizationSheetModel::setVisitTypeIndex(int index)
{
    // An index outside the table clears the type rather than reading past its end.
    if (index < 0 || index >= int(std::size(visitTypes)))
        setVisitType(std::nullopt);
    else
        setVisitType(visitTypes[index]);
}

QStringList InvoiceAuthorizationSheetModel::visitTypeNames() const
{
    QStringList names;
    for (VisitType type : visitTypes)
        names.append(localizedName(type));
    return names;
}

// --- Visit matcher ---------------------------------------------------------------------------

QString InvoiceAuthorizationSheetModel::visitDetail(const VisitListItem &visit) const
{
    // The calendar's time zone decides the day: a visit close to midnight can fall on different
    // dates in different zones.
    return DateFormatting::mediumDate(visit.date, m_locale, Calendar::current().timeZone()) + QStringLiteral(" · ")
        + localizedName(visit.visitType);
}

QString InvoiceAuthorizationSheetModel::selectedVisitName() const
{
    return m_selectedVisit ? m_selectedVisit->patientName : QString();
}

QString InvoiceAuthorizationSheetModel::selectedVisitDetail() const
{
    return m_selectedVisit ? visitDetail(*m_selectedVisit) : QString();
}

bool InvoiceAuthorizationSheetModel::isSearching() const
{
    // A query of spaces alone is no search, so it does not put an empty result in place of the
    // visit lists.
    return !trimmedOfSpaces(m_visitQuery).isEmpty();
}

void InvoiceAuthorizationSheetModel::setVisitQuery(const QString &query)
{
    if (query == m_visitQuery)
        return;
    m_visitQuery = query;
    emit formChanged();
    refreshSearch();
}

// Shows the matching recent visits at once and adds those found in the store when they arrive.
void InvoiceAuthorizationSheetModel::refreshSearch()
{
    // Counted up even when the query was cleared, so an answer still on its way cannot fill the
    // emptied list again.
    const quint64 generation = ++m_searchGeneration;
    if (!isSearching()) {
        m_storedSearchResults.clear();
        m_searchRows.setRows({});
        return;
    }
    const auto show = [this] {
        QList<VisitRowListModel::Row> rows;
        // The IDs already listed: a visit that is both recent and found in the store appears once,
        // in the recent part.
        QSet<QUuid> shown;
        for (const VisitListItem &visit : m_vm->filteredRecentVisits(m_visitQuery)) {
            shown.insert(visit.id);
            rows.append({visit, visitDetail(visit), {}, {}});
        }
        // Older visits of the patients the practice's records name, after the recent ones.
        for (const VisitListItem &visit : std::as_const(m_storedSearchResults)) {
            if (!shown.contains(visit.id)) {
                shown.insert(visit.id);
                rows.append({visit, visitDetail(visit), {}, {}});
            }
        }
        m_searchRows.setRows(std::move(rows));
    };
    show();
    whenDone(m_vm->searchStoredVisits(m_visitQuery), [this, generation, show](QList<VisitListItem> found) {
        // Answers can come out of order; only that of the latest search is shown.
        if (generation != m_searchGeneration)
            return;
        m_storedSearchResults = std::move(found);
        show();
    });
}

void InvoiceAuthorizationSheetModel::setShowingBrowseVisits(bool showing)
{
    setField(m_showingBrowseVisits, showing);
}

void InvoiceAuthorizationSheetModel::selectVisit(const VisitListItem &visit)
{
    m_selectedVisit = visit;
    m_explicitlyUnlinked = false;
    // The visit fills in only what is still missing. A date or type that was read or typed stays,
    // even when it differs from the visit's.
    if (!m_serviceDate)
        m_serviceDate = visit.date;
    if (!m_visitType)
        m_visitType = visit.visitType;
    // Set directly and not through its setter, so the whole choice goes out in one formChanged.
    m_showingBrowseVisits = false;
    emit formChanged();
    // Comes last: clearing the query empties the search rows, and `visit` may refer to one of
    // them.
    setVisitQuery(QString());
}

std::optional<VisitListItem> InvoiceAuthorizationSheetModel::findVisit(const QUuid &id) const
{
    for (const VisitListItem &visit : m_vm->recentVisits()) {
        if (visit.id == id)
            return visit;
    }
    return std::nullopt;
}

void InvoiceAuthorizationSheetModel::selectVisitById(const QString &visitID)
{
    const QUuid id(visitID);
    // Covers the three lists a visit can be picked from; an ID found in none of them changes
    // nothing.
    for (const VisitRowListModel *rows : {&m_likelyRows, &m_searchRows, &m_recentRows}) {
        for (const VisitRowListModel::Row &row : rows->rows()) {
            if (row.visit.id == id) {
                selectVisit(row.visit);
                // The loop must end here, as choosing the visit may have replaced the rows it
                // walks over.
                return;
            }
        }
    }
}

// Records that the doctor chose to have no visit, unlike changeVisit, which only opens the choice
// again. The visit stays a missing requirement either way.
void InvoiceAuthorizationSheetModel::leaveUnlinked()
{
    m_selectedVisit.reset();
    m_explicitlyUnlinked = true;
    emit formChanged();
}

void InvoiceAuthorizationSheetModel::changeVisit()
{
    if (!m_selectedVisit)
        return;
    m_selectedVisit.reset();
    emit formChanged();
}

// Warns when the chosen visit already has another authorised claim. It runs on every form change,
// so it remembers the pair of visit and invoice and asks again only when that pair differs.
void InvoiceAuthorizationSheetModel::checkVisitClaims()
{
    std::optional<std::pair<QUuid, QUuid>> wanted;
    if (m_selectedVisit)
        wanted = std::pair{m_selectedVisit->id, m_currentInvoiceID};
    if (wanted == m_visitClaimChecked)
        return;
    // Remembered before asking, so that keystrokes during the wait start no second request and the
    // answer can be matched to its question.
    m_visitClaimChecked = wanted;
    const auto setWarning = [this](const QString &warning) {
        if (warning == m_visitClaimWarning)
            return;
        m_visitClaimWarning = warning;
        emit visitClaimWarningChanged();
    };
    // The old warning spoke of another pair, so it goes at once and not when the answer comes.
    setWarning({});
    if (!wanted)
        return;
    whenDone(m_vm->otherVisitClaims(wanted->first, wanted->second), [this, wanted, setWarning](
                                                                         const InvoiceAuthorizationViewModel::OtherVisitClaims &others) {
        if (m_visitClaimChecked != wanted || others.authorized == 0)
            return; // another visit or invoice meanwhile, or nothing to say
        if (isClaimForm()) {
            setWarning(InvoiceAuthorizationViewModel::visitAlreadyClaimedMessage());
            return;
        }
        if (others.byClaimForm) {
            // Said before Confirm, which refuses it with the same words.
            setWarning(InvoiceAuthorizationViewModel::visitClaimedByFormMessage());
            return;
        }
        //: Review visit matcher: the chosen visit already has another authorised invoice
        setWarning(tr("Another invoice is already authorized for this visit. Make sure this is not the same "
                      "claim before you confirm."));
    });
}

bool InvoiceAuthorizationSheetModel::isClaimForm() const
{
    const std::optional<InsuranceInvoice> &invoice = m_vm->invoice();
    // The ID is compared because the view model can still hold the invoice before while the next
    // one loads; the stored form data is what marks a claim form.
    return invoice && invoice->id == m_currentInvoiceID && invoice->formDataJSON;
}

QString InvoiceAuthorizationSheetModel::claimFormNote() const
{
    if (!isClaimForm())
        return {};
    //: Review sheet: the invoice under review is the doctor's own claim form, not a read invoice
    return tr("This is the claim form you saved for this visit, before it could be claimed. Complete what is "
              "missing to make it the visit's claim.");
}

void InvoiceAuthorizationSheetModel::rebuildLikelyRows()
{
    QList<VisitRowListModel::Row> rows;
    // The detail here is the reason for the match, where the search rows show date and type.
    for (const VisitMatchCandidate &candidate : m_vm->likelyVisits())
        rows.append({candidate.visit, candidate.reason, {}, {}});
    m_likelyRows.setRows(std::move(rows));
}

void InvoiceAuthorizationSheetModel::rebuildRecentRows()
{
    QList<VisitRowListModel::Row> rows;
    for (const VisitGroup<VisitListItem> &group : m_vm->recentVisitGroups()) {
        // The day goes into its own column of the row, the same for the whole group, so the detail
        // names only the visit type.
        const QString day = DateFormatting::mediumDate(group.date, m_locale, Calendar::current().timeZone());
        for (const VisitListItem &visit : group.visits)
            rows.append({visit, localizedName(visit.visitType), day,
                         visit.insurer ? displayName(*visit.insurer) : QString()});
    }
    m_recentRows.setRows(std::move(rows));
}

// --- Decision summary ------------------------------------------------------------------------

std::optional<qint64> InvoiceAuthorizationSheetModel::parsedAmountCents() const
{
    return AmountParser::parse(m_amountText).cents;
}

// Lists what blocks confirming, in the order the sentences name it. The member ID is not among
// them: authorization sends none when it is empty.
QList<InvoiceAuthorizationSheetModel::Requirement> InvoiceAuthorizationSheetModel::missingRequirements() const
{
    QList<Requirement> missing;
    if (trimmedOfSpaces(m_insurerText).isEmpty())
        missing.append(Requirement::insurer);
    if (!m_serviceDate)
        missing.append(Requirement::serviceDate);
    const std::optional<qint64> cents = parsedAmountCents();
    // An amount of zero or less counts as missing, just like a text that cannot be read.
    if (!cents || *cents <= 0)
        missing.append(Requirement::amount);
    if (!m_visitType)
        missing.append(Requirement::category);
    if (!m_selectedVisit)
        missing.append(Requirement::visit);
    return missing;
}

namespace {

// A missing item as it reads inside a sentence, with its article.
QString requirementText(InvoiceAuthorizationSheetModel::Requirement requirement)
{
    using Requirement = InvoiceAuthorizationSheetModel::Requirement;
    switch (requirement) {
    case Requirement::insurer:
        //: Missing-requirement list item, inside "Confirm … before this is ready." and "Still missing: …."
        return InvoiceAuthorizationSheetModel::tr("the insurer");
    case Requirement::serviceDate:
        //: Missing-requirement list item, inside "Confirm … before this is ready." and "Still missing: …."
        return InvoiceAuthorizationSheetModel::tr("the service date");
    case Requirement::amount:
        //: Missing-requirement list item, inside "Confirm … before this is ready." and "Still missing: …."
        return InvoiceAuthorizationSheetModel::tr("the amount");
    case Requirement::category:
        //: Missing-requirement list item, inside "Confirm … before this is ready." and "Still missing: …."
        return InvoiceAuthorizationSheetModel::tr("the category");
    case Requirement::visit:
        //: Missing-requirement list item
        return InvoiceAuthorizationSheetModel::tr("a visit");
    }
    return {};
}

// The items as one list of the texts' language ("a, b and c").
QString requirementList(const QList<InvoiceAuthorizationSheetModel::Requirement> &requirements)
{
    QStringList texts;
    for (const auto requirement : requirements)
        texts.append(requirementText(requirement));
    return QLocale().createSeparatedList(texts);
}

} // namespace

QString InvoiceAuthorizationSheetModel::blockingSummary() const
{
    // With amount, category and visit missing, the visit is taken out and the rest joined:
    // "Confirm the amount and the category and choose a visit before this is ready." With only the
    // visit missing, the list is empty after that and the shorter sentence is used.
    QList<Requirement> fields = missingRequirements();
    if (fields.isEmpty())
        return {};
    // A visit is chosen, not confirmed: it gets a verb of its own.
    const bool visitMissing = fields.removeAll(Requirement::visit) > 0;
    if (fields.isEmpty())
        //: Decision summary: only the visit blocks readiness
        return tr("Choose a visit before this is ready.");
    if (visitMissing)
        //: Decision summary: what blocks readiness; %1 the fields to confirm, as a list ("the amount and the category")
        return tr("Confirm %1 and choose a visit before this is ready.").arg(requirementList(fields));
    //: Decision summary: what blocks readiness; %1 the fields to confirm, as a list ("the amount and the category")
    return tr("Confirm %1 before this is ready.").arg(requirementList(fields));
}

QString InvoiceAuthorizationSheetModel::missingRequirementsHelp() const
{
    // Keeps the visit in the list, unlike blockingSummary. The count is passed along so a
    // translation can choose its singular or plural form.
    const QList<Requirement> missing = missingRequirements();
    //: Authorization sheet: why Confirm & Ready is disabled; %1 what is missing, as a list ("the amount and a visit"), %n how many
    return tr("Still missing: %1.", nullptr, int(missing.size())).arg(requirementList(missing));
}

QString InvoiceAuthorizationSheetModel::readinessText() const
{
    const QString blocking = blockingSummary();
    //: Decision summary: nothing blocks readiness
    return blocking.isEmpty() ? tr("Ready to confirm.") : blocking;
}

QString InvoiceAuthorizationSheetModel::patientLine() const
{
    // The chosen visit comes before the name read from the invoice, because the claim is confirmed
    // with the visit's patient.
    if (m_selectedVisit)
        return m_selectedVisit->patientName;
    if (m_vm->invoice() && m_vm->invoice()->patientName && !m_vm->invoice()->patientName->isEmpty())
        return *m_vm->invoice()->patientName;
    //: Decision summary: no patient identity known
    return tr("Unlinked photo");
}

QString InvoiceAuthorizationSheetModel::insurerFact() const
{
    //: Decision summary fragment
    return m_insurerText.isEmpty() ? tr("insurer unknown") : m_insurerText;
}

QString InvoiceAuthorizationSheetModel::dateFact() const
{
    if (!m_serviceDate)
        //: Decision summary fragment
        return tr("date unknown");
    return DateFormatting::mediumDate(*m_serviceDate, m_locale, Calendar::current().timeZone());
}

QString InvoiceAuthorizationSheetModel::amountFact() const
{
    // The amount as it will be confirmed, so a misread text shows before it is saved.
    const std::optional<qint64> cents = parsedAmountCents();
    if (!cents)
        //: Decision summary fragment
        return tr("amount unknown");
    return AppCurrency::format(AmountParser::pesos(*cents), 2, m_locale);
}

QString InvoiceAuthorizationSheetModel::amountProblem() const
{
    const AmountParser::Result result = AmountParser::parse(m_amountText);
    // An empty field has nothing to explain; it shows as an unknown amount and as a missing
    // requirement instead.
    if (result.isAmount() || result.refusal == AmountParser::Refusal::empty)
        return {};
    return AmountParser::refusalMessage(result.refusal);
}

// Compares the fields with the stored invoice, not with what was first shown, so a reopened draft
// counts as edited. It decides whether a draft is kept and whether a new reading may replace the
// fields.
bool InvoiceAuthorizationSheetModel::isDirty() const
{
    const std::optional<InsuranceInvoice> &invoice = m_vm->invoice();
    if (!invoice)
        return false;
    // Trimmed, and with a missing value taken as empty, so spaces around the text or an untouched
    // empty field are no edit.
    if (trimmedOfSpaces(m_insurerText) != invoice->insurer.value_or(QString()))
        return true;
    if (trimmedOfSpaces(m_memberIdText) != invoice->memberId.value_or(QString()))
        return true;
    if (m_serviceDate != invoice->serviceDate)
        return true;
    const AmountParser::Result amount = AmountParser::parse(m_amountText);
    // Compared in whole cents, so writing the same amount in another way is no edit.
    if (amount.isAmount()) {
        if (!invoice->amountClaimed || AmountParser::centsOf(*invoice->amountClaimed) != amount.cents)
            return true;
    } else if (invoice->amountClaimed || amount.refusal != AmountParser::Refusal::empty) {
        // A text that is not an amount is still the doctor's edit.
        return true;
    }
    if (m_visitType != invoice->visitType)
        return true;
    // Two missing IDs are equal, so an invoice without a visit is unchanged until one is chosen.
    const std::optional<QUuid> selectedID = m_selectedVisit ? std::optional<QUuid>(m_selectedVisit->id) : std::nullopt;
    return selectedID != invoice->linkedVisitId;
}

// Builds the values to confirm, or nothing while a part it needs is missing. Patient ID and name
// come from the visit, so the claim and its visit name the same patient.
std::optional<InsuranceInvoiceReviewAuthorization> InvoiceAuthorizationSheetModel::authorization() const
{
    const QString insurer = trimmedOfSpaces(m_insurerText);
    const std::optional<qint64> cents = parsedAmountCents();
    if (insurer.isEmpty() || !cents || !m_visitType || !m_selectedVisit)
        return std::nullopt;
    const QString memberId = trimmedOfSpaces(m_memberIdText);
    return InsuranceInvoiceReviewAuthorization{insurer,
                                               memberId.isEmpty() ? std::nullopt : std::optional<QString>(memberId),
                                               m_serviceDate,
                                               AmountParser::pesos(*cents),
                                               *m_visitType,
                                               m_selectedVisit->patientId,
                                               m_selectedVisit->patientName,
                                               m_selectedVisit->id};
}

QString InvoiceAuthorizationSheetModel::errorMessage() const
{
    return m_vm->errorMessage();
}

void InvoiceAuthorizationSheetModel::setErrorMessage(const QString &message)
{
    // The view model holds the only copy of the message; its change signal, passed on in the
    // constructor, updates the sheet.
    m_vm->setErrorMessage(message);
}

} // namespace mivra
