#pragma once

#include "Database/DatabaseBackupManager.h"
#include "Domain/TracedError.h"
#include "Database/DatabasePool.h"
#include "Database/Migration.h"
#include "Migrations/MigrationList.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace mivra {

// Opens the application's one database: decides where the file lives, opens the pool (foreign
// keys, write-ahead log, the sync metadata when syncing), copies the file before its schema
// changes and runs the pending migrations. Construction either yields a ready, fully migrated pool
// or throws DatabaseError; nobody sees the pool before that.
class AppDatabaseProvider
{
public:
    // Safe description "DatabaseError.<kind>", with the failure that caused it as its cause;
    // what() is the kind in words followed by the cause's own text.
    class DatabaseError : public TracedError
    {
    public:
        enum class Kind {
            initializationFailed, // the pool did not open
            migrationFailed,      // a migration failed; the ones before it stay applied
            backupFailed,         // migrations were pending and the copy before them failed: nothing ran
        };
        DatabaseError(Kind kind, std::exception_ptr cause);
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    struct VersionStamp {
        QString appVersion;
        qint64 buildNumber = 0;

        // The application's version and its "buildNumber" property (text), when set.
        static VersionStamp current();
        // Decimal with an optional sign; anything else, or a value out of range, gives 0.
        static qint64 parseBuildNumber(const QString &text);
    };

    // `path` is the database file; without one the default location is used (and created).
    // `clock` dates the backups and the rows that repositories over the pool stamp.
    // Throws DatabaseError.
    AppDatabaseProvider(const std::optional<QString> &path, bool syncEnabled,
                        std::vector<Migration> migrations = migrationList(),
                        VersionStamp version = VersionStamp::current(), Clock clock = {});
    ~AppDatabaseProvider();

    DatabasePool &dbPool() const { return *m_dbPool; }
    DatabaseBackupManager &backupManager() const { return *m_backupManager; }

    // The data folder's "mivra.sqlite". Creates nothing.
    static QString defaultDatabasePath();
    // Beside the database: "." + its name without extension + ".metadata-" + the container + ".sqlite".
    static QString syncMetadataDatabasePath();
    static QString syncMetadataDatabasePath(const QString &databasePath);

    // The project's own name for its synchronised data; it names the metadata file.
    static const char *const syncContainerIdentifier;

private:
    std::unique_ptr<DatabaseBackupManager> m_backupManager;
    std::unique_ptr<DatabasePool> m_dbPool;
};

} // namespace mivra
