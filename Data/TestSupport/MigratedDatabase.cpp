/*
 * Copies the database file that the build has already migrated to `path` and opens a provider on
 * the copy, so tests never write to the shared original.
 */
#include "TestSupport/MigratedDatabase.h"

#include "BuildPaths.h"
#include "Database/AppDatabaseProvider.h"

#include <QFile>

#include <stdexcept>
#include <utility>

namespace mivra::test {

std::shared_ptr<AppDatabaseProvider> openMigratedDatabaseFile(const QString &path, Clock clock, bool syncEnabled)
{
    // Written by the build (mivra_write_migrated_database) whenever the code it runs changed.
    const QString migrated = inBuild(QStringLiteral(MIVRA_MIGRATED_DATABASE));
    // QFile::copy does not overwrite, so an existing file at `path` also ends in the throw.
    if (!QFile::copy(migrated, path))
        throw std::runtime_error("could not copy the migrated test database " + migrated.toStdString());
    // The copy takes over the source's permissions, which need not let the owner write.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::make_shared<AppDatabaseProvider>(path, syncEnabled, migrationList(), AppDatabaseProvider::VersionStamp::current(),
                                                 std::move(clock));
}

} // namespace mivra::test
