#pragma once

namespace mivra {

// Four counts read from the engine's bookkeeping (its metadata database).
struct MivraCloudKitSyncMetrics {
    int pendingRecordZoneChangeCount = 0; // changes captured and not yet sent
    int unsyncedRecordIDCount = 0;        // records never confirmed by the server
    int trackedRecordCount = 0;           // records known to the engine, not deleted
    int recordsWithServerCopyCount = 0;   // of those, the ones with a last server copy
    bool operator==(const MivraCloudKitSyncMetrics &) const = default;
};

} // namespace mivra
