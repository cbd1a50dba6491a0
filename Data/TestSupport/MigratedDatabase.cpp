#include "TestSupport/MigratedDatabase.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>

namespace mivra::test {

namespace {

// Migrated once per process and closed, so that the file alone holds it.
QString migratedTemplatePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("template.sqlite"));
        AppDatabaseProvider(file, false).dbPool().writeWithoutTransaction(
            [](SQLite::Database &db) { db.exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
        return file;
    }();
    return path;
}

} // namespace

std::shared_ptr<AppDatabaseProvider> openMigratedDatabaseFile(const QString &path, Clock clock, bool syncEnabled)
{
    if (!QFile::copy(migratedTemplatePath(), path))
        throw std::runtime_error("could not copy the migrated test database");
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::make_shared<AppDatabaseProvider>(path, syncEnabled, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                                 std::move(clock));
}

} // namespace mivra::test
