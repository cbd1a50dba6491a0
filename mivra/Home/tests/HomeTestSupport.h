/*
 * Gives view model tests their records, a way to wait and control over timing. The two builders
 * return records that exist only in memory, and the test saves them through a repository itself.
 * The gate and the repository wrapper can work together: a feed hook that waits at the gate holds
 * a page on its pool thread, the test sees that thread arrive, changes what it needs to, then
 * opens the gate so the read goes on. The wrapper answers with whatever the repository inside it
 * returns.
 */
#pragma once

#include "Waiting.h"
#include "Domain/Patient.h"
#include "Domain/RichText.h"
#include "Domain/Visit.h"
#include "Repositories/VisitRepository.h"

#include <QDateTime>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>

namespace mivra::test {

// Waits for a view model's pool work to come back, running the event loop meanwhile.
template <typename Predicate>
bool settle(Predicate predicate)
{
    return mivra::test::waitUntil(predicate);
}

// The one date serves as visit date, creation and update time, so a test places a visit in the
// feed by that argument alone. The visit carries only the patient's id; the patient has to be
// saved separately.
inline Visit makeVisit(const Patient &patient, const QDateTime &date, const QString &notes = QStringLiteral("Control"))
{
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patient.id;
    visit.date = date;
    visit.visitType = VisitType::consultation;
    visit.richNotes = RichText(notes);
    visit.createdAt = date;
    visit.updatedAt = date;
    return visit;
}

// The id is new on each call, so two patients of the same name stay distinct records.
inline Patient makePatient(const QString &name, const QDateTime &createdAt)
{
    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = name;
    patient.createdAt = createdAt;
    patient.updatedAt = createdAt;
    return patient;
}

// A gate a pool thread waits at until the test opens it.
class Gate
{
public:
    // Marks the arrival before blocking, so a test that sees isWaiting() return true knows the
    // thread has come this far.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        // Waiting releases the mutex, which lets isWaiting() and open() take it meanwhile. The
        // condition is checked before blocking too, so a gate opened early lets the thread
        // straight through.
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool isWaiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // Opening is for good: the flag is not set back, so later calls to wait() return at once. A
    // test that needs to hold a second page needs a second gate.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Stays true once a thread has arrived, also after it has passed the gate.
    bool m_waiting = false;
    bool m_open = false;
};

// The visit repository with a hook before every feed page and a count of day-summary
// observations, passing everything else through.
class ObservedVisitRepository : public VisitRepository
{
public:
    explicit ObservedVisitRepository(std::shared_ptr<VisitRepository> inner)
        : m_inner(std::move(inner))
    {
    }

    // Set it before the first load starts: the pool thread reads it without a lock. Left empty,
    // pages are fetched without a pause.
    std::function<void()> beforeFetchFeed; // runs on the pool thread
    // Counts observations started and does not go down when one ends, so replacing one observation
    // by another reads 2. It is mutable because the counting method is const.
    mutable std::atomic<int> dayObservations{0};

    QList<Visit> fetchByPatientId(const QUuid &patientId) const override { return m_inner->fetchByPatientId(patientId); }
    std::optional<Visit> fetch(const QUuid &id) const override { return m_inner->fetch(id); }
    void save(const Visit &visit, bool touchingUpdatedAt) override { m_inner->save(visit, touchingUpdatedAt); }
    void saveWithRevision(const Visit &visit, const RevisionDecision &decide) override { m_inner->saveWithRevision(visit, decide); }
    void deleteVisit(const QUuid &id) override { m_inner->deleteVisit(id); }
    void deleteWithDependants(const QUuid &id) override { m_inner->deleteWithDependants(id); }
    QList<Visit> fetchAll() const override { return m_inner->fetchAll(); }
    TolerantFetch<Visit> fetchAllTolerant() const override { return m_inner->fetchAllTolerant(); }
    QList<Visit> fetch(qint64 limit, qint64 offset) const override { return m_inner->fetch(limit, offset); }
    QList<Visit> fetchByPatientIds(const QList<QUuid> &ids) const override { return m_inner->fetchByPatientIds(ids); }
    QList<Visit> fetchByPatientIds(const QList<QUuid> &ids, qint64 limit) const override
    {
        return m_inner->fetchByPatientIds(ids, limit);
    }
    QList<VisitListItem> fetchListItems(qint64 limit, qint64 offset) const override
    {
        return m_inner->fetchListItems(limit, offset);
    }
    QList<VisitListItem> fetchListItemsByPatientIds(const QList<QUuid> &ids, qint64 limit) const override
    {
        return m_inner->fetchListItemsByPatientIds(ids, limit);
    }
    QList<VisitListItem> fetchListItemsByDateIn(const QDateTime &from, const QDateTime &to) const override
    {
        return m_inner->fetchListItemsByDateIn(from, to);
    }
    QList<VisitFeedItem> fetchFeed(const std::optional<QDateTime> &before, qint64 limit,
                                   const std::optional<QUuid> &beforeId) const override
    {
        // The hook runs before the inner read, so rows saved while it blocks can still be part of
        // this page.
        if (beforeFetchFeed)
            beforeFetchFeed();
        return m_inner->fetchFeed(before, limit, beforeId);
    }
    RepositoryObservation observeFeed(const std::optional<QDateTime> &throughDate, const std::optional<QUuid> &throughId,
                                      qint64 limit, OnValue<QList<VisitFeedItem>> onValue, QObject *context,
                                      OnEnd onEnd) const override
    {
        return m_inner->observeFeed(throughDate, throughId, limit, std::move(onValue), context, std::move(onEnd));
    }
    QList<VisitDaySummary> fetchDaySummaries(const QList<QDateTime> &dates) const override
    {
        return m_inner->fetchDaySummaries(dates);
    }
    RepositoryObservation observeDaySummaries(const QList<QDateTime> &dates, OnValue<VisitClaimFacts> onValue,
                                              QObject *context, OnEnd onEnd) const override
    {
        // Counted before forwarding, so the number covers requests whatever the inner repository
        // does with them.
        ++dayObservations;
        return m_inner->observeDaySummaries(dates, std::move(onValue), context, std::move(onEnd));
    }
    RepositoryObservation observe(const QUuid &patientId, OnValue<QList<Visit>> onValue, QObject *context,
                                  OnEnd onEnd) const override
    {
        return m_inner->observe(patientId, std::move(onValue), context, std::move(onEnd));
    }
    qint64 count() const override { return m_inner->count(); }
    QList<Visit> fetchByDateIn(const QDateTime &from, const QDateTime &to) const override
    {
        return m_inner->fetchByDateIn(from, to);
    }

private:
    // Must not be null, as the methods above use it without a check.
    std::shared_ptr<VisitRepository> m_inner;
};

} // namespace mivra::test
