/*
 * Does the housekeeping around a sync: measures what is still outstanding, writes files carried by
 * synced rows to disk, and reconciles claims and patients that turn up twice. The functions keep
 * no state between calls; database, folders and log come from the caller. Each risky step has its
 * own try block, so one failure does not stop the next. An empty optional means unknown and must
 * not be read as zero outstanding. unconfirmedChanges stands apart: it opens the metadata file
 * itself, read-only, instead of going through a DatabasePool.
 */
#include "SyncStatus/SyncMaintenance.h"

#include "Database/DatabasePool.h"
#include "Database/Sql.h"
#include "Sync/GeneratedClaimLinkReconciler.h"
#include "Sync/ICloudFileMaterializer.h"
#include "Sync/RestoredActivePatientIdentityReconciler.h"
#include "Sync/RestoredPatientIdentityReconciler.h"
#include "Sync/SyncChangeCapture.h"
#include "SyncStatus/SyncErrorDescription.h"

#include <SQLiteCpp/Database.h>

#include <QFile>

namespace mivra {

namespace {

using Level = SyncDiagnosticLog::Level;

// Invoices linked to visits A, A and B yield only A. Without the NULL filter on linkedVisitId, all
// unlinked invoices would form one group and could come back as a false duplicate.
const char *const claimLinkQuery = "SELECT linkedVisitId FROM insurance_invoices\n"
                                   "WHERE linkedVisitId IS NOT NULL AND formDataJSON IS NOT NULL\n"
                                   "GROUP BY linkedVisitId HAVING COUNT(*) > 1";

} // namespace

SyncStatus::AccountLookup SyncMaintenance::accountLookup(SyncAccountState state, const std::optional<QString> &identifier)
{
    // An available account with a missing or empty identifier keeps its state but gets no key; in
    // any other state a given identifier is dropped.
    if (state == SyncAccountState::available && identifier && !identifier->isEmpty())
        return {state, identifier};
    return {state, std::nullopt};
}

std::optional<SyncStatus::Backlog> SyncMaintenance::backlog(const std::optional<MivraCloudKitSyncMetrics> &metrics,
                                                            const SyncDiagnosticLog &log)
{
    if (!metrics) {
        log(Level::warning, QStringLiteral("Backlog unavailable: sync metadata or confirmation unavailable"));
        return std::nullopt;
    }
    return SyncStatus::Backlog{metrics->pendingRecordZoneChangeCount, metrics->waitingRecordCount};
}

std::optional<SyncStatus::Backlog> SyncMaintenance::measureBacklog(
    const std::function<std::optional<MivraCloudKitSyncMetrics>()> &measure, const SyncDiagnosticLog &log)
{
    std::optional<MivraCloudKitSyncMetrics> metrics;
    // Only the read sits in the try block: a throw is logged as an error here, while an empty
    // result goes on to backlog() and becomes its warning.
    try {
        metrics = measure();
    } catch (...) {
        logFailure(log, QStringLiteral("Backlog measurement"), std::current_exception());
        return std::nullopt;
    }
    return backlog(metrics, log);
}

std::optional<qint64> SyncMaintenance::materializeSyncedFiles(DatabasePool &database, const QString &attachmentsRoot,
                                                             const QString &insuranceInvoicesRoot,
                                                             const SyncDiagnosticLog &log)
{
    // Becomes empty for good once a writer throws, since a partial sum would look complete. Counts
    // of 2 and 3 give 5; if attachments throw and invoices leave 3, the 3 is still logged but the
    // result is empty.
    std::optional<qint64> unwritten = 0;
    const auto run = [&](const QString &label, auto materialize, const QString &root) {
        try {
            const int left = materialize(database, root);
            if (left >= 1)
                log(Level::warning, QStringLiteral("%1 materialization left %2 files unwritten").arg(label).arg(left));
            if (unwritten)
                *unwritten += left;
        } catch (...) {
            logFailure(log, label + QStringLiteral(" materialization"), std::current_exception());
            unwritten.reset();
        }
    };
    run(QStringLiteral("Attachment"), &VisitAttachmentICloudMaterializer::materialize, attachmentsRoot);
    run(QStringLiteral("Invoice"), &InsuranceInvoiceICloudMaterializer::materialize, insuranceInvoicesRoot);
    return unwritten;
}

void SyncMaintenance::reconcileAfterSync(DatabasePool &database, const SyncDiagnosticLog &log)
{
    try {
        // The visits are looked up inside the same write that reconciles them, so the list matches
        // the rows being changed.
        database.write([](SQLite::Database &db) {
            GeneratedClaimLinkReconciler::reconcile(Sql::fetchTexts(db, claimLinkQuery), db);
        });
    } catch (...) {
        logFailure(log, QStringLiteral("Generated-claim link reconciliation"), std::current_exception());
    }
    try {
        // Both sets of counts leave the closure together, so if the second reconciler throws, the
        // merge counts of the first are not logged either.
        const auto [active, orphans] = database.write([](SQLite::Database &db) {
            const RestoredActivePatientIdentityReconciler::Result merged = RestoredActivePatientIdentityReconciler::reconcile(db);
            return std::pair{merged, RestoredPatientIdentityReconciler::reconcile(db)};
        });
        if (active.patientsMerged >= 1 || orphans.patientsRemoved >= 1)
            log(Level::info, QStringLiteral("Restored patient identity repair merged %1 active aliases, removed %2 duplicate "
                                            "visits, moved %3 distinct visits, removed %4 empty aliases, and reassigned %5 "
                                            "recordings")
                                 .arg(active.patientsMerged)
                                 .arg(active.duplicateVisitsRemoved)
                                 .arg(active.visitsMoved)
                                 .arg(orphans.patientsRemoved)
                                 .arg(orphans.recordingsMoved));
    } catch (...) {
        logFailure(log, QStringLiteral("Restored patient identity reconciliation"), std::current_exception());
    }
}

std::optional<qint64> SyncMaintenance::unconfirmedChanges(const QString &metadataPath)
{
    if (!QFile::exists(metadataPath))
        return std::nullopt;
    try {
        SQLite::Database db(QFile::encodeName(metadataPath).toStdString(), SQLite::OPEN_READONLY);
        // Counts rows, not edits: changeTag 7 with confirmedTag 5 adds one, 7 with 7 adds none. A
        // missing table throws and ends as unknown.
        const qint64 count = Sql::fetchInteger(db, "SELECT count(*) FROM \"" + SyncChangeCapture::metadataTable().toStdString()
                                                       + "\" WHERE changeTag > confirmedTag");
        // Records forgotten for an older database file: what the server lacks of it is known only
        // once a sync has read the practice whole.
        if (SyncChangeCapture::recordsForgottenInMetadataFile(db))
            return std::nullopt;
        return count;
    } catch (...) {
        return std::nullopt;
    }
}

// Callers here capture the error with std::current_exception() inside their catch block; outside a
// handler it would be null.
void SyncMaintenance::logFailure(const SyncDiagnosticLog &log, const QString &operation, const std::exception_ptr &error)
{
    log(Level::error, operation + QStringLiteral(" failed: ") + describeSyncError(error));
}

} // namespace mivra
