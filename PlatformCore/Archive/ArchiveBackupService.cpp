#include "Archive/ArchiveBackupService.h"

#include "Archive/ArchiveEncryption.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveStagingFolder.h"
#include "Crypto/ArchiveCipher.h"
#include "Crypto/AttachmentCrypto.h"
#include "Database/DatabaseBackupManager.h"
#include "Database/PrivateFiles.h"
#include "Infrastructure/AppLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace mivra {

namespace {

const QString archiveExtension = QStringLiteral(".mivra");
// Not a ".json" name: the backup manager reads every one of those as a sidecar.
const QString statusFileName = QStringLiteral("automatic-backup-failures.txt");
const QString damagedListFileName = QStringLiteral("automatic-backups-set-aside.txt");
// Backups sealed under a key this device held before (it joined a practice and took its key):
// sound files this device can no longer open, set aside like damaged ones without a warning.
const QString earlierKeyListFileName = QStringLiteral("automatic-backups-earlier-key.txt");

bool isSealedUnderAnotherKey(const std::exception &error)
{
    const auto *seal = dynamic_cast<const ArchiveCipher::SealError *>(&error);
    return seal && seal->code() == ArchiveCipher::SealError::Code::wrongKey;
}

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
        QString made;
        outcome = runAutomatic(made);
        prune(made);
    } catch (const std::exception &error) {
        m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backup failed"), error);
    }
    return outcome;
}

ArchiveBackupService::Outcome ArchiveBackupService::runAutomaticBackup() const
{
    QString made;
    return runAutomatic(made);
}

ArchiveBackupService::Outcome ArchiveBackupService::runAutomatic(QString &made) const
{
    const QDateTime today = m_calendar.startOfDay(nowFrom(m_clock));
    for (const DatabaseBackupInfo &backup : listBackups()) {
        if (m_calendar.startOfDay(backup.date) != today)
            continue;
        QByteArray key;
        try {
            key = m_backupKey();
        } catch (const std::exception &) {
            return Outcome::alreadyMadeToday; // no key: neither a check nor a new backup
        }
        // Its ends only, at every launch: a cut or emptied file is caught here; damage inside is
        // caught when the file is read through, before an older backup is deleted for it.
        try {
            ArchiveEncryption::checkEncryptedArchiveEnds(QDir(m_backupManager->backupDirectory()).filePath(backup.filename), key);
            return Outcome::alreadyMadeToday;
        } catch (const std::exception &error) {
            setAside(backup, QStringLiteral("today's backup"), error);
            if (isSealedUnderAnotherKey(error))
                setAsideThoseUnderAnotherKey(key);
        }
    }
    return make(made);
}

// This device's key changed since its backups were made: the older ones are under the earlier
// key too, and none of them is offered as a backup it could open.
void ArchiveBackupService::setAsideThoseUnderAnotherKey(const QByteArray &key) const
{
    for (const DatabaseBackupInfo &backup : listBackups()) {
        try {
            ArchiveEncryption::checkEncryptedArchiveEnds(QDir(m_backupManager->backupDirectory()).filePath(backup.filename), key);
        } catch (const std::exception &error) {
            // Damage of another kind is found, as always, before a prune relies on the backup.
            if (isSealedUnderAnotherKey(error))
                setAside(backup, QStringLiteral("an earlier backup"), error);
        }
    }
}

ArchiveBackupService::Outcome ArchiveBackupService::makeBackupNow() const
{
    QString made;
    return make(made);
}

ArchiveBackupService::Outcome ArchiveBackupService::make(QString &made) const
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
    made = name;
    return Outcome::made;
}

void ArchiveBackupService::pruneAutomaticBackups() const
{
    prune({});
}

void ArchiveBackupService::prune(const QString &verified) const
{
    const QList<DatabaseBackupInfo> stored = storedBackups();
    // Everything set aside, damaged or sealed under an earlier key: neither is kept in place of a
    // backup that opens.
    QStringList damaged = damagedNames() + earlierKeyNames();
    QSet<QString> readThrough;
    if (!verified.isEmpty())
        readThrough.insert(verified);
    std::optional<QByteArray> key;
    QList<DatabaseBackupInfo> surplus;
    while (true) {
        // The newest backup that opens of each of the two newest days is kept; the others that
        // open go, and those set aside go once they are older than both kept.
        QList<DatabaseBackupInfo> kept;
        QList<QDateTime> keptDays;
        surplus.clear();
        for (const DatabaseBackupInfo &backup : stored) {
            if (damaged.contains(backup.filename))
                continue;
            const QDateTime day = m_calendar.startOfDay(backup.date);
            if (keptDays.contains(day) || keptDays.size() == 2) {
                surplus.append(backup);
                continue;
            }
            kept.append(backup);
            keptDays.append(day);
        }
        for (const DatabaseBackupInfo &backup : stored) {
            if (kept.size() == 2 && damaged.contains(backup.filename) && backup.date < kept.last().date)
                surplus.append(backup);
        }
        if (surplus.isEmpty())
            break;
        // Nothing goes before every backup kept in its place has been read through.
        const auto unread = std::find_if(kept.cbegin(), kept.cend(), [&](const DatabaseBackupInfo &backup) {
            return !readThrough.contains(backup.filename);
        });
        if (unread == kept.cend())
            break;
        if (!key) {
            try {
                key = m_backupKey();
            } catch (const std::exception &error) {
                m_logger.error(AppLogger::appCategory(), QStringLiteral("Automatic backups not pruned: backup key unavailable"), error);
                return;
            }
        }
        try {
            ArchiveEncryption::verifyEncryptedArchive(QDir(m_backupManager->backupDirectory()).filePath(unread->filename), *key);
            readThrough.insert(unread->filename);
        } catch (const std::exception &error) {
            setAside(*unread, QStringLiteral("a kept backup"), error);
            damaged.append(unread->filename);
        }
    }
    for (const DatabaseBackupInfo &backup : surplus)
        m_backupManager->deleteBackup(backup);
    // Each list keeps the names still set aside that were not deleted now.
    const auto remainingOf = [&](const QStringList &names) {
        QStringList remaining;
        for (const DatabaseBackupInfo &backup : stored) {
            if (names.contains(backup.filename) && !surplus.contains(backup) && !remaining.contains(backup.filename))
                remaining.append(backup.filename);
        }
        return remaining;
    };
    const QStringList damagedBefore = damagedNames();
    if (const QStringList remaining = remainingOf(damagedBefore); remaining != damagedBefore)
        writeNames(damagedListPath(), remaining);
    const QStringList earlierKeyBefore = earlierKeyNames();
    if (const QStringList remaining = remainingOf(earlierKeyBefore); remaining != earlierKeyBefore)
        writeNames(earlierKeyListPath(), remaining);
}

QList<DatabaseBackupInfo> ArchiveBackupService::storedBackups() const
{
    QList<DatabaseBackupInfo> out;
    for (const DatabaseBackupInfo &backup : m_backupManager->listBackups()) {
        if (backup.filename.endsWith(archiveExtension))
            out.append(backup);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DatabaseBackupInfo &a, const DatabaseBackupInfo &b) { return a.date > b.date; });
    return out;
}

QList<DatabaseBackupInfo> ArchiveBackupService::listBackups() const
{
    const QStringList damaged = damagedNames() + earlierKeyNames();
    QList<DatabaseBackupInfo> out = storedBackups();
    out.removeIf([&](const DatabaseBackupInfo &backup) { return damaged.contains(backup.filename); });
    return out;
}

QList<DatabaseBackupInfo> ArchiveBackupService::damagedBackups() const
{
    const QStringList damaged = damagedNames();
    QList<DatabaseBackupInfo> out = storedBackups();
    out.removeIf([&](const DatabaseBackupInfo &backup) { return !damaged.contains(backup.filename); });
    return out;
}

QString ArchiveBackupService::damagedListPath() const
{
    return QDir(m_backupManager->backupDirectory()).filePath(damagedListFileName);
}

QString ArchiveBackupService::earlierKeyListPath() const
{
    return QDir(m_backupManager->backupDirectory()).filePath(earlierKeyListFileName);
}

// One file name a line: the backups set aside.
QStringList ArchiveBackupService::damagedNames() const
{
    return readNames(damagedListPath());
}

QStringList ArchiveBackupService::earlierKeyNames() const
{
    return readNames(earlierKeyListPath());
}

QStringList ArchiveBackupService::readNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void ArchiveBackupService::writeNames(const QString &path, const QStringList &names)
{
    if (names.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(names.join(u'\n').toUtf8() + '\n');
        file.commit();
    }
}

void ArchiveBackupService::setAside(const DatabaseBackupInfo &backup, const QString &which, const std::exception &error) const
{
    const QString when = backup.date.toUTC().toString(Qt::ISODateWithMs);
    QString list = damagedListPath();
    if (isSealedUnderAnotherKey(error)) {
        // Sealed before this device took the practice's key: not damage, and no warning. A new
        // backup under the current key takes its place.
        m_logger.info(AppLogger::appCategory(),
                      QStringLiteral("Automatic backup of %1 (%2) is sealed under an earlier key of this device; set aside, "
                                     "a backup under the current key replaces it")
                          .arg(when, which));
        list = earlierKeyListPath();
    } else {
        m_logger.error(AppLogger::appCategory(),
                       QStringLiteral("Automatic backup of %1 (%2) does not open; set aside, the backups that open are kept")
                           .arg(when, which),
                       error);
    }
    QStringList names = readNames(list);
    if (!names.contains(backup.filename)) {
        names.append(backup.filename);
        writeNames(list, names);
    }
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
