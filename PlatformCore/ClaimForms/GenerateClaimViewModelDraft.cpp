// The claim form's unsaved corrections kept across the form's going without Close.
#include "ClaimForms/GenerateClaimViewModel.h"

#include "Files/ClaimDrafts.h"
#include "Files/TypedDrafts.h"

namespace mivra {

// What the doctor can change of a form: the snapshot without the texts that follow from today's
// date, so a form left open over midnight has no corrections of its own.
std::optional<QString> GenerateClaimViewModel::correctionsOf(const std::optional<QString> &snapshotText)
{
    if (!snapshotText)
        return std::nullopt;
    std::optional<ClaimFormSnapshot> snapshot = ClaimFormSnapshot::fromJsonText(*snapshotText);
    if (!snapshot)
        return snapshotText;
    snapshot->fields.remove(toText(ClaimFieldKey::claimDate));
    snapshot->fields.remove(toText(ClaimFieldKey::age));
    return snapshot->toJsonText();
}

void GenerateClaimViewModel::settleForm()
{
    m_settledForm = correctionsOf(snapshotJSON());
}

bool GenerateClaimViewModel::hasUnsavedCorrections() const
{
    return m_settledForm && correctionsOf(snapshotJSON()) != m_settledForm;
}

void GenerateClaimViewModel::keepDraft()
{
    if (!m_settledForm || !m_collaborators.storage)
        return;
    if (m_visitDeleted || !hasUnsavedCorrections()) {
        discardDraft();
        return;
    }
    const std::optional<QString> draft = snapshotJSON();
    if (!draft)
        return;
    const QByteArray bytes = draft->toUtf8();
    TypedDrafts::keep(*m_collaborators.storage, TypedDrafts::Kind::claimForm, m_visit.id, bytes);
}

bool GenerateClaimViewModel::restoreDraft()
{
    if (!m_collaborators.storage)
        return false;
    const std::optional<QByteArray> kept =
        TypedDrafts::read(*m_collaborators.storage, TypedDrafts::Kind::claimForm, m_visit.id);
    if (!kept)
        return false;
    std::optional<ClaimFormSnapshot> snapshot = ClaimFormSnapshot::fromJsonText(QString::fromUtf8(*kept));
    if (!snapshot) {
        // Unreadable as a form: nothing of it can be shown, and it would stand in the way for good.
        discardDraft();
        return false;
    }
    applySnapshot(*snapshot);
    if (!m_restoredDraft) {
        m_restoredDraft = true;
        emit restoredDraftChanged();
    }
    return true;
}

void GenerateClaimViewModel::discardDraft()
{
    if (m_restoredDraft) {
        m_restoredDraft = false;
        emit restoredDraftChanged();
    }
    if (!m_collaborators.storage)
        return;
    ClaimDrafts::remove(*m_collaborators.storage, m_visit.id);
}

} // namespace mivra
