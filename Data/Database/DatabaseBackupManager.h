#pragma once

#include "Database/DatabaseBackupInfo.h"
#include "Domain/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>


namespace mivra {

class DatabasePool;

// Keeps copies of the database in the "mivra_backups" folder beside it: a copy before the schema
// changes (or when a new build first runs), each described by a JSON sidecar, pruned to a few days.
// The archive backups share the folder and the sidecar format.
class DatabaseBackupManager
{
public:
    // Creates nothing. `clock` and `timeZone` set "now" and the calendar days that pruning counts.
    explicit DatabaseBackupManager(const QString &databasePath, Clock clock = {},
                                   QTimeZone timeZone = QTimeZone::systemTimeZone());

    const QString &backupDirectory() const { return m_backupDirectory; }

    // Copies the database with SQLite's online backup into
    // "mivra_backup_<UTC start, yyyy-MM-ddTHH-mm-ss.SSS>_v<version>_b<build>.sqlite" plus its sidecar,
    // then prunes, unless the newest entry is of the same build and nothing is pending.
    // Returns whether a copy was made. Throws std::runtime_error (folder, sidecar) or
    // SQLite::Exception (copy); a failed copy or sidecar may leave a file without sidecar behind.
    bool backupBeforeMigrationIfNeeded(DatabasePool &source, const QString &appVersion, qint64 buildNumber,
                                       bool hasPendingMigrations) const;

    // Every readable sidecar, newest first; unreadable ones are left out. Never throws.
    QList<DatabaseBackupInfo> listBackups() const;

    // Deletes everything dated before the start of the day before yesterday, and of each later day
    // all but the newest entry, except entries named "preRestore" and the newest pre-migration copy,
    // which is kept apart so that a later archive backup cannot leave no database copy at all.
    void pruneBackups() const;

    // Removes the entry and its sidecar; failures are ignored.
    void deleteBackup(const DatabaseBackupInfo &info) const;
    // Removes everything in the backup folder, listed or not (the doctor deletes all data).
    // Throws std::runtime_error when anything is left.
    void deleteAllBackups() const;

    static bool isPreMigrationBackup(const QString &filename);

private:
    QDateTime now() const;

    QString m_backupDirectory;
    Clock m_clock;
    QTimeZone m_timeZone;
};

} // namespace mivra
