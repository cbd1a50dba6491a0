#pragma once

#include "Sync/SyncRecordStore.h"

#include <QString>

#include <atomic>

namespace mivra {

class DatabasePool;

// The record store over the application's database, with the sync metadata attached and the change
// capture installed (AppDatabaseProvider does both while sync is on).
class SyncRecordStoreSQLite : public SyncRecordStore
{
public:
    // The folders a synced `storagePath` must stay inside: attachments and recordings live under
    // `attachmentsRoot`, invoices under `insuranceInvoicesRoot`.
    struct FileRoots {
        QString attachmentsRoot;
        QString insuranceInvoicesRoot;
    };

    SyncRecordStoreSQLite(DatabasePool &pool, FileRoots roots);

    PendingBatch pendingChanges(int limit, const Cursor &after = {}) override;
    std::optional<QByteArray> readPayload(const QString &table, const QString &recordId,
                                          const QString &column) override;
    bool readPayloads(const QString &table, const QString &recordId, const QStringList &columns,
                      const std::function<void(PayloadReader &)> &use) override;
    bool holdsPayload(const QString &table, const QString &recordId, const QString &column, const QByteArray &sha256,
                      qint64 size) override;
    // Beside the database file: "<database file>-downloads".
    QString downloadFolder() override;
    std::optional<ReplacedPayload> replacePayload(const QString &table, const QString &recordId, const QString &column,
                                                  const QByteArray &expected, const QByteArray &replacement) override;
    void markSent(const std::vector<Sent> &sent) override;
    std::vector<ApplyResult> applyRemote(const std::vector<RemoteRecord> &records) override;
    void beginRemoteRound() override;
    void finishRemoteRound() override;
    void resend(const std::vector<Resend> &records) override;
    std::vector<ConfirmedRevision> confirmedRevisions(int limit, const QString &after) override;
    std::vector<WaitingDocument> waitingDocuments() override;
    void replaceWaitingDocuments(const std::vector<WaitingDocument> &documents) override;
    std::optional<QString> engineValue(const QString &key) override;
    void setEngineValue(const QString &key, const QString &value) override;
    qint64 enqueueAllRows() override;
    bool recordsForgotten() override;
    qint64 queueRowsTheServerLacks() override;
    qint64 unconfirmedChangeCount() override;

private:
    DatabasePool &m_pool;
    FileRoots m_roots;
    std::atomic<bool> m_inRemoteRound = false;
};

} // namespace mivra
