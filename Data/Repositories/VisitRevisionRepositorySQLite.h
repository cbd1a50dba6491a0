#pragma once

#include "Repositories/VisitRevisionRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// The visit revision repository over the shared database pool.
class VisitRevisionRepositorySQLite : public VisitRevisionRepository
{
public:
    explicit VisitRevisionRepositorySQLite(std::shared_ptr<DatabasePool> db);

    void save(const VisitRevision &revision) override;
    QList<VisitRevision> fetchByVisitID(const QUuid &visitID) const override;
    QList<VisitRevision> fetchAll() const override;
    TolerantFetch<VisitRevision> fetchAllTolerant() const override;
    std::optional<VisitRevision> fetch(const QUuid &id) const override;
    std::optional<VisitRevision> fetchLatest(const QUuid &visitID) const override;
    void deleteRevision(const QUuid &id) override;
    void deleteByVisitID(const QUuid &visitID) override;
    qint64 count(const QUuid &visitID) const override;
    QList<QUuid> visitIDsWithRevisions() const override;
    void deleteByIDs(const QList<QUuid> &ids) override;

private:
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
