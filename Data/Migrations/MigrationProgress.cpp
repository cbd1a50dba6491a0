/*
 * Guards one process-wide snapshot with a mutex, so that begin, advance and end each change it as
 * a whole and a reader gets a consistent copy.
 */
#include "Migrations/MigrationProgress.h"

namespace mivra {

MigrationProgress &MigrationProgress::shared()
{
    static MigrationProgress progress;
    return progress;
}

void MigrationProgress::begin(qint64 filesTotal, qint64 workTotal)
{
    const std::lock_guard lock(m_mutex);
    m_snapshot = {true, 0, filesTotal, 0, workTotal};
}

void MigrationProgress::advance(qint64 files, qint64 work)
{
    const std::lock_guard lock(m_mutex);
    // Capped at the total, so reporting too much cannot overshoot: 8 of 10 plus 5 gives 10.
    m_snapshot.filesDone = qMin(m_snapshot.filesDone + files, m_snapshot.filesTotal);
    m_snapshot.workDone = qMin(m_snapshot.workDone + work, m_snapshot.workTotal);
}

void MigrationProgress::end()
{
    const std::lock_guard lock(m_mutex);
    // Only the flag changes; the final counts stay readable until the next begin.
    m_snapshot.running = false;
}

MigrationProgress::Snapshot MigrationProgress::snapshot() const
{
    const std::lock_guard lock(m_mutex);
    return m_snapshot;
}

} // namespace mivra
