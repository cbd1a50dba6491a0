#pragma once

#include "Domain/Clock.h"

#include <QString>

#include <memory>

namespace mivra {
class AppDatabaseProvider;
}

namespace mivra::test {

// A fully migrated database at `path` (its folder must exist), opened as the application opens
// its own. Migrating takes seconds, so every database is a copy of one file that the build
// migrated. `clock` dates what the pool stamps (system time when empty); `syncEnabled` attaches the
// sync metadata and captures changes, as a synced launch does. Throws std::runtime_error when the
// copy cannot be made.
std::shared_ptr<AppDatabaseProvider> openMigratedDatabaseFile(const QString &path, Clock clock = {},
                                                              bool syncEnabled = false);

} // namespace mivra::test
