/*
 * Keeps each backup as a pair of files with the same base name, the copy and its JSON sidecar. No
 * list is held in memory: listBackups reads the sidecars again at each call, and both the decision
 * to copy and the pruning rest on its newest-first order. A new backup runs in a fixed order of
 * copy, sidecar, prune, so its sidecar appears only after the copy step. Files without a sidecar
 * are invisible to pruning and go only with deleteAllBackups.
 */
#include "Database/DatabaseBackupManager.h"

#include "Database/DatabaseLog.h"
#include "Database/DatabasePool.h"
#include "Database/PrivateFiles.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <stdexcept>

namespace mivra {

namespace {
// Both build the name and recognise it later. With other values, existing copies would no longer
// count as pre-migration ones, and pruning would stop sparing the newest of them.
const QString preMigrationPrefix = QStringLiteral("mivra_backup_");
const QString preMigrationSuffix = QStringLiteral(".sqlite");
} // namespace

DatabaseBackupManager::DatabaseBackupManager(const QString &databasePath, Clock clock, QTimeZone timeZone)
    : m_backupDirectory(QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("mivra_backups")))
    , m_clock(std::move(clock))
    , m_timeZone(std::move(timeZone))
{
}

QDateTime DatabaseBackupManager::now() const
{
    return nowFrom(m_clock);
}

bool DatabaseBackupManager::isPreMigrationBackup(const QString &filename)
{
    return filename.startsWith(preMigrationPrefix) && filename.endsWith(preMigrationSuffix);
}

bool DatabaseBackupManager::backupBeforeMigrationIfNeeded(DatabasePool &source, const QString &appVersion,
                                                          qint64 buildNumber, bool hasPendingMigrations) const
{
    // The folder has to exist before the files below can be created in it.
    if (!PrivateFiles::makeFolder(m_backupDirectory))
        throw std::runtime_error("Could not create the backups folder " + m_backupDirectory.toStdString());

    const QList<DatabaseBackupInfo> existing = listBackups();
    // Only the newest entry's build is compared, whatever kind of entry it is. Going from build 42
    // back to 41 therefore makes a copy again, and so does an empty list.
    if (!existing.isEmpty() && existing.first().buildNumber == buildNumber && !hasPendingMigrations)
        return false;

    const QString stamp = now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz"));
    const QString filename = preMigrationPrefix + stamp + QStringLiteral("_v") + appVersion + QStringLiteral("_b")
        + QString::number(buildNumber) + preMigrationSuffix;
    const QString path = QDir(m_backupDirectory).filePath(filename);

    PrivateFiles::createFile(path);
    {
        // The inner block closes the copy before its sidecar is written.
        SQLite::Database destination(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        source.read([&destination](SQLite::Database &db) {
            SQLite::Backup backup(destination, db);
            // -1 copies all remaining pages in one step, so the work takes place while the source
            // connection is lent to this callback.
            backup.executeStep(-1);
        });
    }

    DatabaseBackupInfo info;
    info.id = QUuid::createUuid();
    // Taken after the copy, so it can be a little later than the stamp in the name. Sorting and
    // pruning go by this date, not by the name.
    info.date = now().toUTC();
    info.appVersion = appVersion;
    info.buildNumber = buildNumber;
    info.filename = filename;

    const QString sidecarPath = QDir(m_backupDirectory).filePath(DatabaseBackupInfo::sidecarName(filename));
    PrivateFiles::createFile(sidecarPath);
    QFile sidecar(sidecarPath);
    const QByteArray json = info.toJson();
    // A short write counts as a failure too.
    if (!sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate) || sidecar.write(json) != json.size())
        throw std::runtime_error("Could not write the backup description " + sidecarPath.toStdString() + ": "
                                 + sidecar.errorString().toStdString());
    sidecar.close();

    // Runs after the sidecar is written, so that the new copy is listed and can be spared as the
    // newest pre-migration one.
    pruneBackups();
    return true;
}

QList<DatabaseBackupInfo> DatabaseBackupManager::listBackups() const
{
    QList<DatabaseBackupInfo> backups;
    const QDir folder(m_backupDirectory);
    if (!folder.exists())
        return backups;
    // Sidecars picked by their suffix below: a name filter would compile a regular expression (PCRE)
    // at every start.
    const QStringList sidecars = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : sidecars) {
        if (QFileInfo(name).suffix() != QLatin1String("json"))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            backups.append(DatabaseBackupInfo::fromJson(file.readAll()));
        } catch (const std::exception &error) {
            // Not a sidecar, or a damaged one: it is simply not listed.
            qCWarning(lcDatabase, "Skipped an unreadable backup description %s: %s", qUtf8Printable(name),
                      error.what());
        }
    }
    // Callers rely on newest first: the build check takes the first entry, and pruning keeps the
    // first one it meets for a day. Equal dates stay in name order.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const DatabaseBackupInfo &a, const DatabaseBackupInfo &b) { return a.date > b.date; });
    return backups;
}

void DatabaseBackupManager::pruneBackups() const
{
    const QDate today = now().toTimeZone(m_timeZone).date();
    // If today is 10 May, the cutoff is the start of 8 May in m_timeZone, so entries of 8, 9 and
    // 10 May fall under the one-per-day rule below.
    const QDateTime cutoff = today.addDays(-2).startOfDay(m_timeZone);
    const QList<DatabaseBackupInfo> all = listBackups();

    // Newest first, so the first pre-migration copy met is the newest one.
    const auto newestPreMigration = std::find_if(all.begin(), all.end(), [](const DatabaseBackupInfo &info) {
        return isPreMigrationBackup(info.filename);
    });

    QList<DatabaseBackupInfo> toDelete;
    QList<QDate> daysWithAKeptEntry;
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Skipped before its day is noted, so another entry of the same day can be kept beside it.
        // Without any pre-migration copy the iterator is end() and nothing matches.
        if (it == newestPreMigration)
            continue;
        // Tested before the name, so a "preRestore" entry escapes the one-per-day rule but not the
        // cutoff.
        if (it->date < cutoff) {
            toDelete.append(*it);
            continue;
        }
        if (it->filename.contains(QLatin1String("preRestore")))
            continue;
        // The day depends on the zone: 23:30 UTC on 9 May counts as 10 May two hours further east.
        // Of entries at 18:00 and 09:00 on one day, 18:00 is met first and kept.
        const QDate day = it->date.toTimeZone(m_timeZone).date();
        if (daysWithAKeptEntry.contains(day))
            toDelete.append(*it);
        else
            daysWithAKeptEntry.append(day);
    }
    for (const DatabaseBackupInfo &info : std::as_const(toDelete))
        deleteBackup(info);
}

void DatabaseBackupManager::deleteBackup(const DatabaseBackupInfo &info) const
{
    // Names come from sidecars, which anything could have written: stay inside the folder.
    const QString name = QFileInfo(info.filename).fileName();
    // "../x.sqlite" shortens to "x.sqlite", which differs from the recorded name, so neither file
    // is touched.
    if (name.isEmpty() || name != info.filename)
        return;
    const QDir folder(m_backupDirectory);
    QFile::remove(folder.filePath(name));
    QFile::remove(folder.filePath(DatabaseBackupInfo::sidecarName(name)));
}

void DatabaseBackupManager::deleteAllBackups() const
{
    QDir folder(m_backupDirectory);
    if (!folder.exists())
        return;
    // Entries only, never what a link points to.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // isDir() is also true for a link to a folder; the second test sends such a link to the
        // plain removal, which drops just the link.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // Single failures do not stop the loop; a fresh listing counts what survived.
    const qsizetype left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
    if (left > 0)
        throw std::runtime_error(std::to_string(left) + " automatic backup file(s) could not be deleted");
}

} // namespace mivra
