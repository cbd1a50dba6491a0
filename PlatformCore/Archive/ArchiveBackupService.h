#pragma once

#include "Database/DatabaseBackupInfo.h"
#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Domain/TracedError.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace mivra {

class AppLogger;
class ArchiveExportService;
class DatabaseBackupManager;

// The daily automatic backup: once a calendar day a whole-practice archive sealed with the
// device's backup key, read back whole before it is listed, stored beside the database backups
// with the same JSON sidecar and kept for the two most recent days. A download opens the newest one and seals it again under the
// export code's key, which the import accepts. Runs on the caller's thread.
//
// Only backups that open count. A stored backup found damaged (today's, by its ends, at every
// launch; any backup kept instead of an older one, read through, before that one is deleted) is
// set aside: it is not the day's backup, it is not listed, it keeps no sound backup from being
// kept, and it is deleted once two newer backups that open are kept. The doctor is warned while
// one is set aside. A backup sealed under a key this device held before (it joined a practice) is
// not damage: it is set aside the same way, replaced by one under the current key, without a
// warning.
class ArchiveBackupService
{
public:
    using KeyProvider = std::function<QByteArray()>;

    class DownloadError : public TracedError
    {
    public:
        DownloadError();
        QString localizedDescription() const;
    };

    enum class Outcome { made, alreadyMadeToday, failed };

    // `backupKey` defaults to the backup key derived from the device data key; `clock` and
    // `calendar` decide what "today" is; `stagingRoot` replaces the private default (tests).
    ArchiveBackupService(std::shared_ptr<const ArchiveExportService> exporter,
                         std::shared_ptr<const DatabaseBackupManager> backupManager, AppLogger &logger,
                         KeyProvider backupKey = {}, Clock clock = {}, Calendar calendar = Calendar::current(),
                         QString stagingRoot = {});

    // runAutomaticBackup() then pruneAutomaticBackups(); never throws.
    Outcome performDailyBackup() const;
    Outcome runAutomaticBackup() const;
    // Stores one more backup now, whether or not one was made today (before a lockout leaves
    // the practice's data behind); `made` or `failed`. Never throws.
    Outcome makeBackupNow() const;
    void pruneAutomaticBackups() const;

    // The automatic backups (sidecars of ".mivra" files), newest first, but those set aside as
    // damaged.
    QList<DatabaseBackupInfo> listBackups() const;
    // The stored backups set aside because they no longer open, newest first.
    QList<DatabaseBackupInfo> damagedBackups() const;

    // Days on which the backup attempts failed since the last success (each day once, however
    // many attempts failed on it), 0 after a success: the settings screen warns the doctor.
    qint64 failureStreak() const;

    // Seals the stored backup again under `key` into `destination`, replaced only once whole.
    // Throws DownloadError when the backup's file is gone, and the key provider's, the seal's and
    // the file system's errors.
    void downloadBackup(const DatabaseBackupInfo &backup, const QByteArray &key, const QString &destination) const;

    // The name offered for a download: the backup's own local date and time, so downloads of
    // different backups never share a name ("mivra-backup-2026-03-14-0926.mivra").
    QString downloadFileName(const DatabaseBackupInfo &backup) const;

private:
    struct FailedDays {
        qint64 count = 0;
        QDate last;
    };

    // Every automatic backup with a sidecar, damaged or not, newest first.
    QList<DatabaseBackupInfo> storedBackups() const;
    // As the public ones; `made` is set to the file name of a backup made, which is read through.
    Outcome runAutomatic(QString &made) const;
    Outcome make(QString &made) const;
    // Prunes; `verified` names a backup read through already in this run.
    void prune(const QString &verified) const;
    QString statusPath() const;
    FailedDays failedDays() const;
    void recordOutcome(bool succeeded) const;
    QString damagedListPath() const;
    QString earlierKeyListPath() const;
    QStringList damagedNames() const;
    QStringList earlierKeyNames() const;
    static QStringList readNames(const QString &path);
    static void writeNames(const QString &path, const QStringList &names);
    void setAside(const DatabaseBackupInfo &backup, const QString &why, const std::exception &error) const;
    void setAsideThoseUnderAnotherKey(const QByteArray &key) const;

    std::shared_ptr<const ArchiveExportService> m_exporter;
    std::shared_ptr<const DatabaseBackupManager> m_backupManager;
    AppLogger &m_logger;
    KeyProvider m_backupKey;
    Clock m_clock;
    Calendar m_calendar;
    QString m_stagingRoot;
};

} // namespace mivra
