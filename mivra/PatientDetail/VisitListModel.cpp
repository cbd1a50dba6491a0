/*
 * Presents the editor model's visits as list rows, each with the state of its insurance claim. The
 * visits are read from the editor model on every call, while the claims arrive through an
 * observation and are kept here by visit id. A change in which visits are listed resets the rows
 * and starts a new observation; other changes only refresh rows in place.
 */
#include "PatientDetail/VisitListModel.h"

#include "Domain/Uuid.h"
#include "PatientDetail/EditorViewModel.h"
#include "PatientDetail/VisitPresentation.h"
#include "Repositories/InsuranceInvoiceRepository.h"

namespace mivra {

VisitListModel::VisitListModel(EditorViewModel &editor, std::shared_ptr<const InsuranceInvoiceRepository> invoices,
                               QObject *parent)
    : QAbstractListModel(parent)
    , m_editor(editor)
    , m_invoices(std::move(invoices))
{
    connect(&m_editor, &EditorViewModel::timelineVisitsChanged, this, &VisitListModel::onVisitsChanged);
    connect(&m_editor, &EditorViewModel::stateChanged, this, [this] {
        // Only the roles that depend on which visit is open are refreshed. The check for an empty
        // list matters because the last row would otherwise be -1.
        if (!m_ids.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1), {IsOpenRole, RailDateRole});
    });
    // Takes in visits the editor model already has, for which no signal will come.
    onVisitsChanged();
}

int VisitListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_editor.timelineVisits().size());
}

QHash<int, QByteArray> VisitListModel::roleNames() const
{
    return {
        {VisitIdRole, "visitId"},       {TitleRole, "title"},
        {TypeNameRole, "typeName"},     {CardDateRole, "cardDate"},
        {RailDateRole, "railDate"},     {NotesPreviewRole, "notesPreview"},
        {HasNotesRole, "hasNotes"},     {IsOpenRole, "isOpen"},
        {ClaimStateRole, "claimState"}, {ClaimAmountRole, "claimAmount"},
    };
}

QVariant VisitListModel::data(const QModelIndex &index, int role) const
{
    const QList<Visit> &visits = m_editor.timelineVisits();
    if (!index.isValid() || index.row() >= visits.size())
        return {};
    const Visit &visit = visits.at(index.row());
    const bool isOpen = m_editor.state().isEditing(visit.id);
    const auto claim = m_claims ? m_claims->constFind(visit.id) : QHash<QUuid, VisitClaimStatus>::const_iterator();
    // m_claims is tested first: without it the iterator above is a default one and must not be
    // compared or read.
    const bool hasClaim = m_claims && claim != m_claims->constEnd();
    switch (role) {
    case VisitIdRole:
        return Uuid::toDatabaseText(visit.id);
    case TitleRole:
        // Numbered from the oldest: the newest of N visits is number N.
        return VisitPresentation::cardTitle(visit.visitType, int(visits.size()) - index.row());
    case TypeNameRole:
        return localizedName(visit.visitType);
    case CardDateRole:
        return VisitPresentation::cardDate(visit.date);
    case RailDateRole:
        return VisitPresentation::railDate(visit, isOpen);
    case NotesPreviewRole:
        return visit.plainNotes();
    case HasNotesRole:
        return visit.hasNotes();
    case IsOpenRole:
        return isOpen;
    case ClaimStateRole:
        // The order of the checks decides: a known claim is shown even after a failed read, then
        // failure gives "unknown", and only then does an empty result count as "none". Before the
        // first answer the state is "loading".
        if (hasClaim)
            return claim->finished ? QStringLiteral("generated") : QStringLiteral("unfinished");
        if (m_claimsFailed)
            return QStringLiteral("unknown");
        return m_claims ? QStringLiteral("none") : QStringLiteral("loading");
    case ClaimAmountRole:
        return hasClaim ? VisitPresentation::claimAmount(*claim) : QString();
    default:
        return {};
    }
}

void VisitListModel::onVisitsChanged()
{
    QList<QUuid> ids;
    for (const Visit &visit : m_editor.timelineVisits())
        ids.append(visit.id);
    // The order counts too, so the same visits in another order lead to a reset. An empty list at
    // construction also ends here, and claims are first observed once a visit is listed.
    if (ids == m_ids) {
        // The same visits, one of them stored again: refresh the rows in place.
        if (!m_ids.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1));
        return;
    }
    beginResetModel();
    m_ids = ids;
    endResetModel();
    Q_EMIT countChanged();
    // Comes after m_ids is replaced, since the observation is made for exactly those ids. Claims
    // already known stay in place until its first answer.
    observeClaims();
}

void VisitListModel::observeClaims()
{
    // Ended before the early return, so a list that became empty no longer hears about the visits
    // it had.
    m_claimObservation.reset();
    if (m_ids.isEmpty() || !m_invoices)
        return;
    m_claimObservation = m_invoices->observeByLinkedVisitIds(
        m_ids,
        [this](const QList<InsuranceInvoice> &linked) {
            // Each answer replaces the whole table, so a claim that is gone disappears from its
            // row, and an earlier failure is forgotten.
            m_claims = claimStatusesOf(linked);
            m_claimsFailed = false;
            claimsChanged();
        },
        this,
        [this] {
            // Keep whatever was known; mark the rest unknown.
            m_claimsFailed = true;
            // The empty table does not turn the rows to "none", because data() looks at
            // m_claimsFailed first.
            if (!m_claims)
                m_claims = QHash<QUuid, VisitClaimStatus>();
            claimsChanged();
        });
}

void VisitListModel::claimsChanged()
{
    // Limited to the two claim roles, so views need not read titles, dates and notes again.
    if (!m_ids.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1), {ClaimStateRole, ClaimAmountRole});
}

} // namespace mivra
