/*
 * Declares the SQLite storage of visit revisions in two layers. The overrides are complete
 * operations that reach the database through the pool, and the static functions work on a
 * connection the caller already holds. Code that is inside a write should use the static ones, so
 * that its own changes and the revision changes commit together.
 */
#pragma once

#include "Repositories/VisitRevisionRepository.h"

#include <memory>

namespace SQLite {
class Database;
}

namespace mivra {

class DatabasePool;

// The visit revision repository over the shared database pool.
class VisitRevisionRepositorySQLite : public VisitRevisionRepository
{
public:
    explicit VisitRevisionRepositorySQLite(std::shared_ptr<DatabasePool> db);

    RepositoryObservation observe(const QUuid &visitId, std::function<void(QList<VisitRevision>)> onValue,
                                  QObject *context = nullptr) const override;
    void save(const VisitRevision &revision) override;
    QList<VisitRevision> fetchByVisitId(const QUuid &visitId) const override;
    QList<VisitRevision> fetchAll() const override;
    TolerantFetch<VisitRevision> fetchAllTolerant() const override;
    std::optional<VisitRevision> fetch(const QUuid &id) const override;
    std::optional<VisitRevision> fetchLatest(const QUuid &visitId) const override;
    void deleteRevision(const QUuid &id) override;
    void deleteByVisitId(const QUuid &visitId) override;
    qint64 count(const QUuid &visitId) const override;
    QList<QUuid> visitIDsWithRevisions() const override;
    void deleteByIds(const QList<QUuid> &ids) override;

    // On the connection of a running write, for operations of other repositories that touch
    // revisions inside their own transaction.
    static std::optional<VisitRevision> fetchLatestIn(SQLite::Database &db, const QUuid &visitId);
    // An id that already exists fails as it does in save, and the error travels through the
    // caller's write.
    static void insertIn(SQLite::Database &db, const VisitRevision &revision);
    static void deleteByVisitIdIn(SQLite::Database &db, const QUuid &visitId);

private:
    // Used by the overrides only; the static functions have no access to it.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
