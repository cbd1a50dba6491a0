#include "Database/AppDatabaseProvider.h"

#include "Database/DatabaseLog.h"
#include "Database/DatabaseMigrator.h"
#include "Database/FileKeepingEdit.h"
#include "Database/LocalizedCollation.h"
#include "Database/PrivateFiles.h"
#include "Database/SyncMetadataAttachment.h"
#include "Sync/SyncChangeCapture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace mivra {

const char *const AppDatabaseProvider::syncContainerIdentifier = "com.mivra.app.sync";

namespace {

bool isCorruption(const SQLite::Exception &error)
{
    const int primary = error.getErrorCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite deletes the write-ahead log when a connection to a damaged file closes, committed frames
// and all. A hard link taken before opening keeps those frames, at no cost, until the open is over.
class WriteAheadLogGuard
{
public:
    explicit WriteAheadLogGuard(const QString &databasePath)
        : m_log(databasePath + QStringLiteral("-wal"))
        , m_shm(databasePath + QStringLiteral("-shm"))
        , m_link(databasePath + QStringLiteral("-wal.opening"))
    {
        QFile::remove(m_link);
        m_linked = QFileInfo(m_log).size() > 0
            && ::link(QFile::encodeName(m_log).constData(), QFile::encodeName(m_link).constData()) == 0;
    }
    ~WriteAheadLogGuard() { QFile::remove(m_link); }

    // After a corruption error: the log (or, when SQLite removed it, the guarded copy) and the
    // shared-memory index are renamed aside with a time stamp, never deleted.
    void moveAside()
    {
        const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
        const QString aside = m_log + QStringLiteral(".corrupt-") + stamp;
        if (QFileInfo::exists(m_log))
            QFile::rename(m_log, aside);
        else if (m_linked)
            QFile::rename(m_link, aside);
        if (QFileInfo::exists(m_shm))
            QFile::rename(m_shm, m_shm + QStringLiteral(".corrupt-") + stamp);
    }

    // After any other failure the log stays where it is; a copy SQLite left only in the guard is kept.
    void keepLog()
    {
        if (m_linked && !QFileInfo::exists(m_log)) {
            const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
            QFile::rename(m_link, m_log + QStringLiteral(".kept-") + stamp);
        }
    }

private:
    QString m_log;
    QString m_shm;
    QString m_link;
    bool m_linked = false;
};

std::unique_ptr<DatabasePool> openPool(const QString &path, const DatabasePool::Configuration &configuration)
{
    using Error = AppDatabaseProvider::DatabaseError;
    {
        WriteAheadLogGuard guard(path);
        try {
            return std::make_unique<DatabasePool>(path, configuration);
        } catch (const SQLite::Exception &first) {
            if (!isCorruption(first)) {
                guard.keepLog();
                throw Error(Error::Kind::initializationFailed, std::current_exception());
            }
            qCWarning(lcDatabase).noquote() << "Opening the database failed, moving its write-ahead log aside:"
                                            << first.what();
            guard.moveAside();
        } catch (const std::exception &) {
            guard.keepLog();
            throw Error(Error::Kind::initializationFailed, std::current_exception());
        }
    }
    try {
        return std::make_unique<DatabasePool>(path, configuration);
    } catch (const std::exception &) {
        throw Error(Error::Kind::initializationFailed, std::current_exception());
    }
}

} // namespace

namespace {

QString kindName(AppDatabaseProvider::DatabaseError::Kind kind)
{
    using Kind = AppDatabaseProvider::DatabaseError::Kind;
    switch (kind) {
    case Kind::initializationFailed: return QStringLiteral("initializationFailed");
    case Kind::migrationFailed: return QStringLiteral("migrationFailed");
    case Kind::backupFailed: return QStringLiteral("backupFailed");
    }
    return QStringLiteral("unknown");
}

QByteArray message(AppDatabaseProvider::DatabaseError::Kind kind, const std::exception_ptr &cause)
{
    using Kind = AppDatabaseProvider::DatabaseError::Kind;
    QByteArray text;
    switch (kind) {
    case Kind::initializationFailed: text = "Database initialization failed: "; break;
    case Kind::migrationFailed: text = "Database migration failed: "; break;
    case Kind::backupFailed: text = "Pre-migration backup failed, so no migration was run: "; break;
    }
    try {
        if (cause)
            std::rethrow_exception(cause);
    } catch (const std::exception &error) {
        text += error.what();
    } catch (...) {
        text += "unknown error";
    }
    return text;
}

} // namespace

AppDatabaseProvider::DatabaseError::DatabaseError(Kind kind, std::exception_ptr cause)
    : TracedError(QStringLiteral("DatabaseError.") + kindName(kind), cause, message(kind, cause))
    , m_kind(kind)
{
}

AppDatabaseProvider::VersionStamp AppDatabaseProvider::VersionStamp::current()
{
    VersionStamp stamp;
    stamp.appVersion = QCoreApplication::applicationVersion();
    const QVariant build = QCoreApplication::instance()
        ? QCoreApplication::instance()->property("buildNumber")
        : QVariant();
    stamp.buildNumber = build.typeId() == QMetaType::QString ? parseBuildNumber(build.toString()) : 0;
    return stamp;
}

qint64 AppDatabaseProvider::VersionStamp::parseBuildNumber(const QString &text)
{
    // A sign and decimal digits only (toLongLong alone would take surrounding spaces). Checked by
    // hand: a regular expression would load PCRE and its compiler into every start.
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString AppDatabaseProvider::defaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("mivra.sqlite"));
}

QString AppDatabaseProvider::syncMetadataDatabasePath()
{
    return syncMetadataDatabasePath(defaultDatabasePath());
}

QString AppDatabaseProvider::syncMetadataDatabasePath(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.dir().filePath(QStringLiteral(".") + database.completeBaseName() + QStringLiteral(".metadata-")
                                   + QString::fromLatin1(syncContainerIdentifier) + QStringLiteral(".sqlite"));
}

AppDatabaseProvider::AppDatabaseProvider(const std::optional<QString> &path, bool syncEnabled,
                                         std::vector<Migration> migrations, VersionStamp version,
                                         Clock clock)
{
    QString databasePath;
    if (path) {
        databasePath = *path;
        PrivateFiles::makeFolder(QFileInfo(databasePath).absolutePath()); // opening reports a real problem
    } else {
        PrivateFiles::makeFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        databasePath = defaultDatabasePath();
    }

    m_backupManager = std::make_unique<DatabaseBackupManager>(databasePath, clock);

    DatabasePool::Configuration configuration;
    configuration.foreignKeysEnabled = true;
    configuration.clock = clock;
    const QString metadataPath = syncMetadataDatabasePath(databasePath);
    configuration.prepareConnection = [syncEnabled, metadataPath, clock](SQLite::Database &db) {
        if (syncEnabled) {
            SyncMetadataAttachment::attach(db, metadataPath);
            // Every write path is captured, the migrations' own statements included.
            SyncChangeCapture::install(db, clock);
        }
        db.exec("PRAGMA journal_mode = WAL");
        LocalizedCollation::registerOn(db);
    };
    m_dbPool = openPool(databasePath, configuration);
    // Files an edit set aside when its process was killed mid-edit; an edit of another process
    // still under way keeps its own.
    if (const int removed = FileKeepingEdit::removeLeftovers(databasePath))
        qCInfo(lcDatabase, "Removed %d files an interrupted edit had set aside", removed);

    const DatabaseMigrator migrator(std::move(migrations));
    bool pending = false;
    try {
        pending = m_dbPool->read([&migrator](SQLite::Database &db) {
            return !migrator.hasCompletedMigrations(db) && !migrator.appliedIdentifiers(db).isEmpty();
        });
    } catch (const std::exception &error) {
        // Treated as nothing pending; the migrations that follow meet the same fault and report it.
        qCWarning(lcDatabase, "Could not tell whether migrations are pending: %s", error.what());
        pending = false;
    }

    try {
        m_backupManager->backupBeforeMigrationIfNeeded(*m_dbPool, version.appVersion, version.buildNumber, pending);
    } catch (const std::exception &error) {
        qCCritical(lcDatabase, "Pre-migration backup failed: %s", error.what());
        // Migrating a database that has data without a copy risks the only copy of the records.
        if (pending)
            throw DatabaseError(DatabaseError::Kind::backupFailed, std::current_exception());
    }

    try {
        m_dbPool->writeWithoutTransaction([&migrator, syncEnabled, &clock](SQLite::Database &db) {
            migrator.migrate(db);
            // Migrations create and rebuild tables, which drops their connection's triggers.
            if (syncEnabled) {
                SyncChangeCapture::install(db, clock);
                SyncChangeCapture::recoverLostChanges(db);
            }
        });
    } catch (const std::exception &) {
        throw DatabaseError(DatabaseError::Kind::migrationFailed, std::current_exception());
    }
}

AppDatabaseProvider::~AppDatabaseProvider() = default;

} // namespace mivra
