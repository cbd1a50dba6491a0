/*
 * Ties the sync hooks to the classes that do the work, on a connection whose transaction the
 * caller holds. Measuring pairs two counts and gives up if either is missing; the repairs pass the
 * database on to their reconcilers.
 */
#include "Sync/SyncMaintenance.h"

#include "Database/Sql.h"
#include "Sync/GeneratedClaimLinkReconciler.h"

#include <SQLiteCpp/Database.h>

namespace mivra::SyncMaintenance {

std::optional<std::pair<qint64, qint64>> measureBacklog(SQLite::Database &db, ConfirmationState &confirmation,
                                                        std::optional<qint64> unsyncedRecordIDCount)
{
    // Tested first, so a missing engine count costs no scan.
    if (!unsyncedRecordIDCount)
        return std::nullopt;
    std::optional<qint64> unconfirmed;
    {
        // Held for the whole count, which reads the shared markers and then replaces them.
        const std::lock_guard guard(confirmation.lock);
        unconfirmed = confirmation.state.countUnconfirmedChanges(db);
    }
    if (!unconfirmed)
        return std::nullopt;
    return std::make_pair(*unconfirmed, *unsyncedRecordIDCount);
}

int reconcileGeneratedClaimLinksInDatabase(SQLite::Database &db)
{
    // Grouping yields each visit once: one with three claims appears a single time, one with one
    // claim not at all.
    const QStringList visits = Sql::fetchTexts(db, "SELECT linkedVisitId FROM insurance_invoices\n"
                                                   "WHERE linkedVisitId IS NOT NULL AND formDataJSON IS NOT NULL\n"
                                                   "GROUP BY linkedVisitId HAVING COUNT(*) > 1");
    return GeneratedClaimLinkReconciler::reconcile(visits, db);
}

IdentityRepair reconcileRestoredPatientIdentitiesInDatabase(SQLite::Database &db)
{
    IdentityRepair repair;
    repair.active = RestoredActivePatientIdentityReconciler::reconcile(db);
    repair.restored = RestoredPatientIdentityReconciler::reconcile(db);
    return repair;
}

} // namespace mivra::SyncMaintenance
