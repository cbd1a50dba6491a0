/*
 * Declares how visits are stored, queried and watched in SQLite, with the current time and the
 * calendar supplied by two injected sources. Public calls go through the repository object, while
 * most of the private helpers are static and receive the open connection or the row, plus any
 * moment or calendar they need, as arguments. That lets several steps share one connection and one
 * notion of now. Dates become half-open day ranges through dayRanges, and claimFacts takes such
 * ranges together with a connection.
 */
#pragma once

#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Repositories/VisitRepository.h"

#include <functional>
#include <memory>
#include <string>

namespace SQLite {
// A forward declaration is enough because this header names the connection only by reference, so
// including it does not pull in SQLiteCpp.
class Database;
}

namespace mivra {

// Held through a shared_ptr, which accepts an incomplete type here; the source file needs the full
// definition.
class DatabasePool;
class DatabaseRow;

// The visit repository over the shared database pool.
class VisitRepositorySQLite : public VisitRepository
{
public:
    using CalendarSource = std::function<Calendar()>;

    // One half-open day: [start, end).
    struct DayRange {
        // For 3 May the range runs from 3 May 00:00 to 4 May 00:00, so a visit at exactly 4 May
        // 00:00 counts for the next day and neighbouring ranges never share an instant.
        QDateTime start;
        QDateTime end;
    };

    // `clock` defaults to the pool's, `calendar` to the user's current calendar.
    explicit VisitRepositorySQLite(std::shared_ptr<DatabasePool> db, Clock clock = {}, CalendarSource calendar = {});

    using VisitRepository::save;

    QList<Visit> fetchByPatientId(const QUuid &patientId) const override;
    std::optional<Visit> fetch(const QUuid &id) const override;
    // Declaring this override would hide the other save overloads of the base class; the
    // using-declaration above keeps them callable on this type.
    void save(const Visit &visit, bool touchingUpdatedAt) override;
    void saveWithRevision(const Visit &visit, const RevisionDecision &decide) override;
    void deleteVisit(const QUuid &id) override;
    void deleteWithDependants(const QUuid &id) override;
    QList<Visit> fetchAll() const override;
    TolerantFetch<Visit> fetchAllTolerant() const override;
    TolerantFetch<Visit> fetchByPatientIdTolerant(const QUuid &patientId) const override;
    TolerantFetch<Visit> fetchByPatientIdsTolerant(const QList<QUuid> &patientIds) const override;
    QList<Visit> fetch(qint64 limit, qint64 offset) const override;
    QList<Visit> fetchByPatientIds(const QList<QUuid> &patientIds) const override;
    QList<Visit> fetchByPatientIds(const QList<QUuid> &patientIds, qint64 limit) const override;
    QList<VisitListItem> fetchListItems(qint64 limit, qint64 offset) const override;
    QList<VisitListItem> fetchListItemsByPatientIds(const QList<QUuid> &patientIds, qint64 limit) const override;
    QList<VisitListItem> fetchListItemsByDateIn(const QDateTime &from, const QDateTime &to) const override;
    QList<VisitFeedItem> fetchFeed(const std::optional<QDateTime> &before, qint64 limit,
                                   const std::optional<QUuid> &beforeId = std::nullopt) const override;
    RepositoryObservation observeFeed(const std::optional<QDateTime> &throughDate,
                                      const std::optional<QUuid> &throughId, qint64 limit,
                                      OnValue<QList<VisitFeedItem>> onValue, QObject *context = nullptr,
                                      OnEnd onEnd = {}) const override;
    QList<VisitDaySummary> fetchDaySummaries(const QList<QDateTime> &dates) const override;
    // Delivers VisitClaimFacts, not the list of VisitDaySummary that fetchDaySummaries returns for
    // the same kind of argument.
    RepositoryObservation observeDaySummaries(const QList<QDateTime> &dates,
                                                             OnValue<VisitClaimFacts> onValue,
                                                             QObject *context = nullptr,
                                                             OnEnd onEnd = {}) const override;
    RepositoryObservation observe(const QUuid &patientId, OnValue<QList<Visit>> onValue,
                                                 QObject *context = nullptr, OnEnd onEnd = {}) const override;
    qint64 count() const override;
    QList<Visit> fetchByDateIn(const QDateTime &from, const QDateTime &to) const override;

    // The distinct days of the dates in the calendar, ascending; a day whose end the calendar
    // cannot compute is left out.
    static QList<DayRange> dayRanges(const QList<QDateTime> &dates, const Calendar &calendar);

private:
    // Saves on the connection of a running write, updatedAt stamped `moment` when touching.
    static void saveIn(SQLite::Database &db, const Visit &visit, bool touchingUpdatedAt, const QDateTime &moment);
    VisitClaimFacts claimFacts(const QList<DayRange> &ranges, SQLite::Database &db) const;
    QDateTime now() const;
    Calendar calendar() const;
    static VisitListItem listItem(const DatabaseRow &row);
    static VisitFeedItem feedItem(const DatabaseRow &row, const Calendar &calendar);
    // The condition arrives as SQL text while date, id and limit are separate optional values, so
    // the condition a caller passes has to fit the values it sets.
    static QList<VisitFeedItem> fetchFeedItems(SQLite::Database &db, const std::string &where,
                                               const std::optional<QDateTime> &date, const std::optional<QUuid> &id,
                                               std::optional<qint64> limit, const Calendar &calendar);

    // Shared ownership keeps the pool alive for as long as this repository exists.
    std::shared_ptr<DatabasePool> m_db;
    Clock m_clock;
    // A function instead of a stored Calendar, so a change of the user's calendar or time zone can
    // be picked up without rebuilding the repository.
    CalendarSource m_calendar;
};

} // namespace mivra
