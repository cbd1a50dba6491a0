/*
 * Holds an archive import's phase and patient counts, with each setter returning early on an equal
 * value, so a change signal means the stored value really differs.
 */
#include "Settings/ArchiveImportProgress.h"

#include <QMetaEnum>

namespace mivra {

ArchiveImportProgress::ArchiveImportProgress(QObject *parent)
    : QObject(parent)
{
}

void ArchiveImportProgress::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

QString ArchiveImportProgress::phaseName() const
{
    // valueToKey returns null for a number that matches no enumerator, and fromLatin1 turns that
    // into an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(m_phase)));
}

void ArchiveImportProgress::setTotalPatients(int total)
{
    if (total == m_totalPatients)
        return;
    m_totalPatients = total;
    Q_EMIT totalPatientsChanged();
}

void ArchiveImportProgress::setCompletedPatients(int completed)
{
    if (completed == m_completedPatients)
        return;
    m_completedPatients = completed;
    Q_EMIT completedPatientsChanged();
}

} // namespace mivra
