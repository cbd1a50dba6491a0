#include "Shell/StartupProgressViewModel.h"

#include <QtMath>

namespace mivra {

StartupProgressViewModel::StartupProgressViewModel(QObject *parent)
    : QObject(parent)
{
}

bool StartupProgressViewModel::isWorthShowing(const MigrationProgress::Snapshot &snapshot)
{
    return snapshot.running && snapshot.filesTotal > 0;
}

void StartupProgressViewModel::update(const MigrationProgress::Snapshot &snapshot)
{
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    Q_EMIT progressChanged();
}

QString StartupProgressViewModel::title() const
{
    //: Title of the window shown while an update moves the stored files at start-up
    return tr("Updating the practice's files");
}

QString StartupProgressViewModel::message() const
{
    //: Explanation in the window shown while an update moves the stored files at start-up
    return tr("Mivra is rearranging the files it keeps in its database. This happens once after an update and can "
              "take several minutes when there are many large files. Mivra opens by itself when it is done; please "
              "leave it running.");
}

double StartupProgressViewModel::fraction() const
{
    if (m_snapshot.workTotal <= 0)
        return m_snapshot.filesTotal > 0 ? double(m_snapshot.filesDone) / double(m_snapshot.filesTotal) : 0.0;
    return double(m_snapshot.workDone) / double(m_snapshot.workTotal);
}

QString StartupProgressViewModel::detail() const
{
    //: Progress of the files moved at start-up: percentage done, then files finished of all files
    return tr("%1% · %L2 of %L3 files")
        .arg(qFloor(fraction() * 100))
        .arg(m_snapshot.filesDone)
        .arg(m_snapshot.filesTotal);
}

} // namespace mivra
