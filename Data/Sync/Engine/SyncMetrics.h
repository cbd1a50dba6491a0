#pragma once

#include <optional>

namespace SQLite {
class Database;
}

namespace mivra {

// Counts read from the engine's bookkeeping (its metadata database).
struct MivraCloudKitSyncMetrics {
    int pendingRecordZoneChangeCount = 0; // changes captured and not yet confirmed by the server
    int unsyncedRecordIDCount = 0;        // records the server has never confirmed
    int trackedRecordCount = 0;           // records known to the engine, not deleted
    int recordsWithServerCopyCount = 0;   // of those, the ones with a last server copy
    int waitingRecordCount = 0;           // received and not applied yet (a row they point to is missing)
    bool operator==(const MivraCloudKitSyncMetrics &) const = default;
};

// Inside the caller's read: the counts, or nothing when the sync metadata is not attached
// (a launch without sync). Throws SQLite::Exception; never a partial result.
std::optional<MivraCloudKitSyncMetrics> measureSyncMetrics(SQLite::Database &db);

} // namespace mivra
