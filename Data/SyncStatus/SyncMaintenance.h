#pragma once

#include "Sync/Engine/SyncAccountState.h"
#include "Sync/Engine/SyncMetrics.h"
#include "SyncStatus/SyncDiagnosticLog.h"
#include "SyncStatus/SyncStatus.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace mivra {

class DatabasePool;

// The small steps around a sync that turn the engine's answers into the sync status's inputs and
// repair what a sync may have brought in twice. None throws: a failure is one error line in the
// diagnostic log ("<step> failed: " and the error's description) and a neutral result.
namespace SyncMaintenance {

// The account as the status takes it: the engine's state, with its identifier as the account key
// when the account is available.
SyncStatus::AccountLookup accountLookup(SyncAccountState state, const std::optional<QString> &identifier);

// The backlog after an attempt from the engine's bookkeeping: the changes the server has not
// confirmed, and as records to download those received that wait for a row they point to (all
// else is in once a fetch ran to its end). Nothing, with a warning,
// when the bookkeeping is not available.
std::optional<SyncStatus::Backlog> backlog(const std::optional<MivraCloudKitSyncMetrics> &metrics,
                                           const SyncDiagnosticLog &log);
// backlog() of what `measure` reads (a database read, run on the calling thread); a read that
// throws is logged as "Backlog measurement failed: ..." and gives nothing.
std::optional<SyncStatus::Backlog> measureBacklog(const std::function<std::optional<MivraCloudKitSyncMetrics>()> &measure,
                                                  const SyncDiagnosticLog &log);

// Writes the attachment and invoice files that arrived inside synced rows to their folders,
// attachments first; a count above 0 is a warning line per table. The files still not written, or
// nothing when a writer failed (the other still runs). Runs on the calling thread (not the main thread).
std::optional<qint64> materializeSyncedFiles(DatabasePool &database, const QString &attachmentsRoot,
                                             const QString &insuranceInvoicesRoot, const SyncDiagnosticLog &log);

// The duplicate generated claims per visit, then the duplicated or orphaned patients, each in a
// write of its own (the second runs whatever the first did); logs the patient repair's counts when
// it merged or removed a patient. Runs on the calling thread (not the main thread).
void reconcileAfterSync(DatabasePool &database, const SyncDiagnosticLog &log);

// The changes this device made that the server has not confirmed, read from the sync metadata
// file at `metadataPath` before the database is opened; nothing when the file or its bookkeeping
// is missing or unreadable.
std::optional<qint64> unconfirmedChanges(const QString &metadataPath);

// "<operation> failed: " and the error's one-line description, written at error level.
void logFailure(const SyncDiagnosticLog &log, const QString &operation, const std::exception_ptr &error);

} // namespace SyncMaintenance
} // namespace mivra
