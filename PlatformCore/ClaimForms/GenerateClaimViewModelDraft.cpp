// The claim form's unsaved corrections kept across the form's going without Close.
#include "ClaimForms/GenerateClaimViewModel.h"

#include "Files/ClaimDrafts.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    try {
        const QFileInfo draftFile(ClaimDrafts::path(*m_collaborators.storage, m_visit.id));
        const auto writer = m_collaborators.storage->encryptedWriter(draftFile.path(), draftFile.fileName());
        const QByteArray bytes = draft->toUtf8();
        writer->write(bytes.constData(), bytes.size());
        writer->commit();
    } catch (...) {
        qCWarning(lcAppError).noquote() << "Could not keep the claim form's unsaved corrections:"
                                        << SafeErrorDescription::describe(std::current_exception());
    }
}

bool GenerateClaimViewModel::restoreDraft()
{
    if (!m_collaborators.storage)
        return false;
    const QString path = ClaimDrafts::path(*m_collaborators.storage, m_visit.id);
    if (!QFileInfo::exists(path))
        return false;
    std::optional<ClaimFormSnapshot> snapshot;
    try {
        const FileStorageManager::DecryptedFile plain = m_collaborators.storage->decryptedCopy(path);
        QFile file(plain.url());
        if (file.open(QIODevice::ReadOnly))
            snapshot = ClaimFormSnapshot::fromJsonText(QString::fromUtf8(file.readAll()));
    } catch (...) {
        qCWarning(lcAppError).noquote() << "Could not read the claim form's kept corrections:"
                                        << SafeErrorDescription::describe(std::current_exception());
        return false;
    }
    if (!snapshot) {
        // Unreadable as a form: nothing of it can be shown, and it would stand in the way for good.
        QFile::remove(path);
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
