#pragma once

#include "Database/DatabaseObservation.h"
#include "Database/TolerantFetch.h"
#include "Domain/VisitRevision.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// The saved earlier states of visits. Revisions are only inserted and deleted, never updated.
// Rows whose change type names no known case are left out of every read. Every call may block
// and throws the database's errors.
class VisitRevisionRepository
{
public:
    virtual ~VisitRevisionRepository() = default;

    // A visit's revisions, newest first, now and again after every commit that changed the
    // revisions (on `context`'s thread when one is given); dropping the handle stops it.
    virtual RepositoryObservation observe(const QUuid &visitId, std::function<void(QList<VisitRevision>)> onValue,
                                          QObject *context = nullptr) const = 0;

    // Inserts; an existing id fails with the database's constraint error and changes nothing.
    virtual void save(const VisitRevision &revision) = 0;
    // Newest first.
    virtual QList<VisitRevision> fetchByVisitId(const QUuid &visitId) const = 0;
    virtual QList<VisitRevision> fetchAll() const = 0;
    virtual TolerantFetch<VisitRevision> fetchAllTolerant() const = 0;
    virtual std::optional<VisitRevision> fetch(const QUuid &id) const = 0;
    virtual std::optional<VisitRevision> fetchLatest(const QUuid &visitId) const = 0;
    virtual void deleteRevision(const QUuid &id) = 0;
    virtual void deleteByVisitId(const QUuid &visitId) = 0;
    virtual qint64 count(const QUuid &visitId) const = 0;
    // Each visit once. Throws DatabaseKeyError (with the stored text) for a value that is no UUID.
    virtual QList<QUuid> visitIDsWithRevisions() const = 0;
    // An empty list does no database work.
    virtual void deleteByIds(const QList<QUuid> &ids) = 0;
};

} // namespace mivra
