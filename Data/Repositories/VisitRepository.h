#pragma once

#include "Database/DatabaseObservation.h"
#include "Database/TolerantFetch.h"
#include "Domain/Visit.h"
#include "Domain/VisitClaimFacts.h"
#include "Domain/VisitDaySummary.h"
#include "Domain/VisitFeedItem.h"
#include "Domain/VisitListItem.h"
#include "Domain/VisitRevision.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

class QObject;

namespace mivra {

// Every access to the stored visits. Saves and deletes also keep the owning patient's visit
// summary (count, last visit, most recent type and insurer) in step, in the same transaction.
// Reads and writes may block and may be called from any thread; they throw the database's errors.
// Observations call back with the current result soon after they start and after commits that
// changed a table they read (a burst of commits gives one newest value), on `context`'s thread
// when one is given, otherwise on a query thread; dropping the handle stops them.
class VisitRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~VisitRepository() = default;

    // Newest first.
    virtual QList<Visit> fetchByPatientId(const QUuid &patientId) const = 0;
    virtual std::optional<Visit> fetch(const QUuid &id) const = 0;
    // touchingUpdatedAt: stamp updatedAt with the current time; otherwise keep the visit's own.
    virtual void save(const Visit &visit, bool touchingUpdatedAt) = 0;
    void save(const Visit &visit) { save(visit, true); }
    // Decides, from the visit's newest revision of a known change type (if any), the revision to
    // add beside a save; nothing adds none.
    using RevisionDecision = std::function<std::optional<VisitRevision>(const std::optional<VisitRevision> &latest)>;
    // Saves the visit as save(visit) does and adds the revision `decide` gives, in one transaction.
    virtual void saveWithRevision(const Visit &visit, const RevisionDecision &decide) = 0;
    // An identifier without a row is no error.
    virtual void deleteVisit(const QUuid &id) = 0;
    // Deletes the visit with its revisions, attachment rows and action items in one transaction.
    // Its insurance invoices are the practice's claims: they stay, no longer tied to the visit.
    // An identifier without a row is no error.
    virtual void deleteWithDependants(const QUuid &id) = 0;
    virtual QList<Visit> fetchAll() const = 0;
    virtual TolerantFetch<Visit> fetchAllTolerant() const = 0;
    // One patient's visits, rows that do not decode set aside, in no set order. Stores that hold
    // only decoded visits have none to set aside: by default this is fetchByPatientId().
    virtual TolerantFetch<Visit> fetchByPatientIdTolerant(const QUuid &patientId) const
    {
        TolerantFetch<Visit> result;
        for (const Visit &visit : fetchByPatientId(patientId))
            result.items.push_back(visit);
        return result;
    }
    // The visits of several patients at once, rows that do not decode set aside, in no set
    // order. By default one patient at a time.
    virtual TolerantFetch<Visit> fetchByPatientIdsTolerant(const QList<QUuid> &patientIds) const
    {
        TolerantFetch<Visit> result;
        for (const QUuid &patientId : patientIds) {
            TolerantFetch<Visit> one = fetchByPatientIdTolerant(patientId);
            std::move(one.items.begin(), one.items.end(), std::back_inserter(result.items));
            std::move(one.undecodable.begin(), one.undecodable.end(), std::back_inserter(result.undecodable));
        }
        return result;
    }
    virtual QList<Visit> fetch(qint64 limit, qint64 offset) const = 0;
    virtual QList<Visit> fetchByPatientIds(const QList<QUuid> &patientIds) const = 0;
    virtual QList<Visit> fetchByPatientIds(const QList<QUuid> &patientIds, qint64 limit) const = 0;
    virtual QList<VisitListItem> fetchListItems(qint64 limit, qint64 offset) const = 0;
    virtual QList<VisitListItem> fetchListItemsByPatientIds(const QList<QUuid> &patientIds, qint64 limit) const = 0;
    // Half-open [from, to), oldest first.
    virtual QList<VisitListItem> fetchListItemsByDateIn(const QDateTime &from, const QDateTime &to) const = 0;
    // Newest first. A page continues after the last item of the previous one: pass its date and
    // id, so visits sharing that moment are neither repeated nor skipped. Without an id the page
    // holds only visits strictly before `before`.
    virtual QList<VisitFeedItem> fetchFeed(const std::optional<QDateTime> &before, qint64 limit,
                                           const std::optional<QUuid> &beforeId = std::nullopt) const = 0;
    // The feed's loaded range, newest first, now and after every change: every visit from the
    // newest down to and including the one at (throughDate, throughId), the oldest item loaded;
    // without a through date, the first `limit` items. New visits and edits inside the range
    // appear; older pages stay out.
    virtual RepositoryObservation observeFeed(const std::optional<QDateTime> &throughDate,
                                              const std::optional<QUuid> &throughId, qint64 limit,
                                              OnValue<QList<VisitFeedItem>> onValue, QObject *context = nullptr,
                                              OnEnd onEnd = {}) const = 0;
    // One summary per distinct day of the dates, oldest day first.
    virtual QList<VisitDaySummary> fetchDaySummaries(const QList<QDateTime> &dates) const = 0;
    // With no dates: one empty value, then the observation ends.
    virtual RepositoryObservation observeDaySummaries(const QList<QDateTime> &dates,
                                                                     OnValue<VisitClaimFacts> onValue,
                                                                     QObject *context = nullptr,
                                                                     OnEnd onEnd = {}) const = 0;
    virtual RepositoryObservation observe(const QUuid &patientId, OnValue<QList<Visit>> onValue,
                                                         QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    virtual qint64 count() const = 0;
    // Half-open [from, to), oldest first.
    virtual QList<Visit> fetchByDateIn(const QDateTime &from, const QDateTime &to) const = 0;
};

} // namespace mivra
