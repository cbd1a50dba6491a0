/*
 * Takes the sync counts with one COUNT query per figure; they describe the same moment only if the
 * caller holds one read transaction around the call.
 */
#include "Sync/Engine/SyncMetrics.h"

#include "Database/Sql.h"
#include "Database/SyncMetadataAttachment.h"
#include "Sync/SyncChangeCapture.h"

#include <SQLiteCpp/Database.h>

namespace mivra {

std::optional<MivraCloudKitSyncMetrics> measureSyncMetrics(SQLite::Database &db)
{
    // Must come first: the queries below name tables of the attached database and would throw
    // without it.
    if (!SyncMetadataAttachment::isAttached(db))
        return std::nullopt;
    const std::string table = SyncChangeCapture::qualifiedMetadataTable().toStdString();
    const auto count = [&](const char *condition) {
        return int(Sql::fetchInteger(db, "SELECT COUNT(*) FROM " + table + " WHERE " + condition));
    };
    MivraCloudKitSyncMetrics metrics;
    // Counts rows, not edits: changeTag 7 against confirmedTag 5 adds one.
    metrics.pendingRecordZoneChangeCount = count("changeTag > confirmedTag");
    // Unlike the two counts below, this one includes deleted records.
    metrics.unsyncedRecordIDCount = count("serverRevision IS NULL");
    metrics.trackedRecordCount = count("_isDeleted = 0");
    metrics.recordsWithServerCopyCount = count("_isDeleted = 0 AND hasLastKnownServerRecord = 1");
    metrics.waitingRecordCount =
        int(Sql::fetchInteger(db, "SELECT COUNT(*) FROM " + SyncChangeCapture::qualifiedWaitingTable().toStdString()));
    return metrics;
}

} // namespace mivra
