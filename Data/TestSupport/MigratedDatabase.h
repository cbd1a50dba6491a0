#pragma once

#include <QString>

#include <memory>

namespace mivra {
class AppDatabaseProvider;
}

namespace mivra::test {

// A fully migrated database at `path` (its folder must exist), opened as the application opens
// its own. Migrating takes seconds, so every database is a copy of one file migrated once per
// process. Throws std::runtime_error when the copy cannot be made.
std::shared_ptr<AppDatabaseProvider> openMigratedDatabaseFile(const QString &path);

} // namespace mivra::test
