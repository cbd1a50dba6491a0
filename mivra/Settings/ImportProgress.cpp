/*
 * Keeps the phase and patient counts behind setters that store first and signal afterwards, so a
 * slot that reads the property back already sees the new value.
 */
#include "Settings/ImportProgress.h"

#include <QMetaEnum>

namespace mivra {

ImportProgress::ImportProgress(QObject *parent)
    : QObject(parent)
{
}

void ImportProgress::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

QString ImportProgress::phaseName() const
{
    // The text is the enumerator's own spelling: Phase::verifying reads "verifying", so renaming a
    // case changes what the screens receive.
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(m_phase)));
}

void ImportProgress::setTotalPatients(int total)
{
    if (total == m_totalPatients)
        return;
    m_totalPatients = total;
    Q_EMIT totalPatientsChanged();
}

void ImportProgress::setCompletedPatients(int completed)
{
    if (completed == m_completedPatients)
        return;
    m_completedPatients = completed;
    Q_EMIT completedPatientsChanged();
}

} // namespace mivra
