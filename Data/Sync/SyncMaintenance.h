#pragma once

#include "Sync/RestoredActivePatientIdentityReconciler.h"
#include "Sync/RestoredPatientIdentityReconciler.h"
#include "Sync/SyncChangeConfirmation.h"

#include <QtGlobal>

#include <mutex>
#include <optional>
#include <utility>

namespace SQLite {
class Database;
}

namespace mivra {

// The database work the sync hooks hand to an attempt and to the maintenance after a sync.
namespace SyncMaintenance {

// The confirmation markers, kept from one attempt to the next and counted under their lock.
struct ConfirmationState {
    std::mutex lock;
    SyncChangeConfirmation state;
};

// Inside a read: (unconfirmed changes, records never confirmed by the server), or nothing when
// either is unavailable (the metadata is not attached, the engine has no counts). The
// confirmation is counted under its lock. Throws SQLite::Exception.
std::optional<std::pair<qint64, qint64>> measureBacklog(SQLite::Database &db, ConfirmationState &confirmation,
                                                        std::optional<qint64> unsyncedRecordIDCount);

// Inside one write transaction: every visit that more than one generated claim links to is passed
// to the generated-claim link reconciler. Returns the number of claims unlinked.
int reconcileGeneratedClaimLinksInDatabase(SQLite::Database &db);

struct IdentityRepair {
    RestoredActivePatientIdentityReconciler::Result active;
    RestoredPatientIdentityReconciler::Result restored;
};

// Inside one write transaction: the active, then the restored patient identity reconciler; an
// error of the first stops the second.
IdentityRepair reconcileRestoredPatientIdentitiesInDatabase(SQLite::Database &db);

} // namespace SyncMaintenance
} // namespace mivra
