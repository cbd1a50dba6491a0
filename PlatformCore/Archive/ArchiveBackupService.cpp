#include "Archive/ArchiveBackupService.h"

#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Crypto/AttachmentCrypto.h"
#include "Database/DatabaseBackupManager.h"
#include "Database/PrivateFiles.h"
#include "Infrastructure/AppLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QVariant>

#include <algorithm>

namespace mivra {

namespace {

const QString archiveExtension = QStringLiteral(".mivra");
// Not a ".json" name: the backup manager reads every one of those as a sidecar.
const QString statusFileName = QStringLiteral("automatic-backup-failures.txt");

qint64 buildNumber()
{
    const QVariant build = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber") : QVariant();
    bool ok = false;
    const qint64 number = build.typeId() == QMetaType::QString ? build.toString().toLongLong(&ok) : 0;
    return ok ? number : 0;
}

} // namespace

ArchiveBackupService::DownloadError::DownloadError()
    : TracedError(QStringLiteral("ArchiveBackupService.DownloadError.noBackupAvailable"))
{
}

QString ArchiveBackupService::DownloadError::localizedDescription() const
{
    //: Backup download error when no automatic backup exists
    return QCoreApplication::translate("Mivra", "No automatic backup exists yet. Come back after Mivra has been open for a day.");
}

ArchiveBackupService::ArchiveBackupService(std::shared_ptr<const ArchiveExportService> exporter,
                                           std::shared_ptr<const DatabaseBackupManager> backupManager, AppLogger &logger,
                                           KeyProvider backupKey, Clock clock, Calendar calendar, QString stagingRoot)
    : m_exporter(std::move(exporter))
    , m_backupManager(std::move(backupManager))
    , m_logger(logger)
    , m_backupKey(backupKey ? std::move(backupKey) : KeyProvider([] { return AttachmentCrypto::backupKey(); }))
    , m_clock(std::move(clock))
    , m_calendar(std::move(calendar))
    , m_stagingRoot(std::move(stagingRoot))
{
}

ArchiveBackupService::Outcome ArchiveBackupService::performDailyBackup() const
{
    Outcome outcome = Outcome::failed;
    try {
        outcome = runAutomaticBackup();
        pruneAutomaticBackups();
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backup failed"), error);
    }
    return outcome;
}

ArchiveBackupService::Outcome ArchiveBackupService::runAutomaticBackup() const
{
    const QDateTime today = m_calendar.startOfDay(nowFrom(m_clock));
    for (const DatabaseBackupInfo &backup : listBackups()) {
        if (m_calendar.startOfDay(backup.date) == today)
            return Outcome::alreadyMadeToday;
    }
    return makeBackupNow();
}

ArchiveBackupService::Outcome ArchiveBackupService::makeBackupNow() const
{
    QByteArray key;
    try {
        key = m_backupKey();
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backup skipped: backup key unavailable"), error);
        recordOutcome(false);
        return Outcome::failed;
    }

    const QString folder = m_backupManager->backupDirectory();
    PrivateFiles::makeFolder(folder);
    const QString version = QCoreApplication::applicationVersion();
    const qint64 build = buildNumber();
    const QDateTime stamp = nowFrom(m_clock).toUTC();
    const QString name = QStringLiteral("mivra_backup_") + stamp.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz"))
        + QStringLiteral("_v") + version + QStringLiteral("_b") + QString::number(build) + archiveExtension;
    const QString path = QDir(folder).filePath(name);
    try {
        // Straight into the folder: the archive appears under its name only once it is whole.
        m_exporter->exportArchive(path, ArchiveExportScope::full(), key);
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backup skipped: export failed"), error);
        recordOutcome(false);
        return Outcome::failed;
    }
    try {
        // Read back as a restore would, before it is listed: a backup that does not open must
        // never count as the day's, nor push a sound older one out when pruning.
        ArchiveEncryption::verifyEncryptedArchive(path, key);
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backup skipped: the stored archive does not open"), error);
        QFile::remove(path);
        recordOutcome(false);
        return Outcome::failed;
    }

    DatabaseBackupInfo info;
    info.id = QUuid::createUuid();
    info.date = nowFrom(m_clock).toUTC();
    info.appVersion = version;
    info.buildNumber = build;
    info.filename = name;
    QSaveFile sidecar(QDir(folder).filePath(DatabaseBackupInfo::sidecarName(name)));
    const QByteArray json = info.toJson();
    if (!sidecar.open(QIODevice::WriteOnly) || sidecar.write(json) != json.size() || !sidecar.commit()) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backup: archive stored but its sidecar failed"));
        // Unlisted, it would never be pruned: it goes now.
        QFile::remove(path);
        recordOutcome(false);
        return Outcome::failed;
    }
    m_logger.info(AppLogger::appCategory(), QStringLiteral("Automatic backup stored"));
    recordOutcome(true);
    return Outcome::made;
}

void ArchiveBackupService::pruneAutomaticBackups() const
{
    QList<DatabaseBackupInfo> backups = listBackups();
    std::stable_sort(backups.begin(), backups.end(),
                     [](const DatabaseBackupInfo &a, const DatabaseBackupInfo &b) { return a.date > b.date; });
    QList<QDateTime> keptDays;
    for (const DatabaseBackupInfo &backup : std::as_const(backups)) {
        const QDateTime day = m_calendar.startOfDay(backup.date);
        if (keptDays.contains(day) || keptDays.size() == 2) {
            m_backupManager->deleteBackup(backup);
            continue;
        }
        keptDays.append(day);
    }
}

QList<DatabaseBackupInfo> ArchiveBackupService::listBackups() const
{
    QList<DatabaseBackupInfo> out;
    for (const DatabaseBackupInfo &backup : m_backupManager->listBackups()) {
        if (backup.filename.endsWith(archiveExtension))
            out.append(backup);
    }
    return out;
}

QString ArchiveBackupService::statusPath() const
{
    return QDir(m_backupManager->backupDirectory()).filePath(statusFileName);
}

// The status file holds the number of days whose attempts failed since the last success and
// the last of those days: "2 2026-03-14" (older builds wrote the number alone).
ArchiveBackupService::FailedDays ArchiveBackupService::failedDays() const
{
    QFile file(statusPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    FailedDays failed;
    failed.count = std::max<qint64>(0, fields.value(0).toLongLong());
    failed.last = QDate::fromString(QString::fromLatin1(fields.value(1)), Qt::ISODate);
    return failed;
}

qint64 ArchiveBackupService::failureStreak() const
{
    return failedDays().count;
}

void ArchiveBackupService::recordOutcome(bool succeeded) const
{
    if (succeeded) {
        QFile::remove(statusPath());
        return;
    }
    // A day counts once, however many attempts failed on it.
    const QDate today = m_calendar.dayOf(nowFrom(m_clock));
    FailedDays failed = failedDays();
    if (failed.last == today)
        return;
    failed.count += 1;
    failed.last = today;
    PrivateFiles::makeFolder(m_backupManager->backupDirectory());
    QSaveFile file(statusPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(failed.count) + ' ' + today.toString(Qt::ISODate).toLatin1());
        file.commit();
    }
}

void ArchiveBackupService::downloadBackup(const DatabaseBackupInfo &backup, const QByteArray &key,
                                          const QString &destination) const
{
    const QString source = QDir(m_backupManager->backupDirectory()).filePath(backup.filename);
    if (backup.filename.contains(QLatin1Char('/')) || !QFile::exists(source))
        throw DownloadError();
    ArchiveStagingFolder staging(QStringLiteral("backup-download"), m_stagingRoot);
    const QString content = staging.filePath(QStringLiteral("content"));
    QDir().mkdir(content);
    ArchiveEncryption::readEncryptedArchive(source, content, m_backupKey());
    ArchiveEncryption::writeEncryptedArchive(destination, key, content);
}

QString ArchiveBackupService::downloadFileName(const DatabaseBackupInfo &backup) const
{
    const QDateTime local = backup.date.toTimeZone(m_calendar.timeZone());
    return QStringLiteral("mivra-backup-") + local.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + archiveExtension;
}

} // namespace mivra
