/*
 * Reads, changes and observes clinical timelines in SQLite, where a NULL completedAt marks a
 * timeline as open. One-off lists and the observed list go through the same query function and
 * differ in the clause and arguments they pass. Completing a timeline and editing its details are
 * direct updates of the affected columns, stamped with the pool's clock.
 */
#include "Repositories/ClinicalTimelineRepositorySQLite.h"

#include "Database/DatabasePool.h"
#include "Rows/ClinicalTimelineRecord.h"

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

// Used by both fetchOpen and observeOpen, so that the two agree on rows and order. It expects one
// argument, the patient's key.
const std::string openOfPatient = "WHERE patientId = ? AND completedAt IS NULL ORDER BY createdAt ASC";

// The arguments fill the question marks of the clause in order, so both must change together.
QList<ClinicalTimeline> timelines(SQLite::Database &db, const std::string &clause, const Arguments &arguments)
{
    std::vector<ClinicalTimeline> values = fetchDomain<ClinicalTimelineRecord>(db, clause, arguments);
    return QList<ClinicalTimeline>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

} // namespace

ClinicalTimelineRepositorySQLite::ClinicalTimelineRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

QList<ClinicalTimeline> ClinicalTimelineRepositorySQLite::fetchList(const std::string &clause,
                                                                    const Arguments &arguments) const
{
    return m_db->read([&](SQLite::Database &db) { return timelines(db, clause, arguments); });
}

QList<ClinicalTimeline> ClinicalTimelineRepositorySQLite::fetchOpen(const QUuid &patientId) const
{
    return fetchList(openOfPatient, {key(patientId)});
}

QList<ClinicalTimeline> ClinicalTimelineRepositorySQLite::fetchByPatientId(const QUuid &patientId) const
{
    return fetchList("WHERE patientId = ? ORDER BY createdAt ASC", {key(patientId)});
}

QList<ClinicalTimeline> ClinicalTimelineRepositorySQLite::fetchAllOpen() const
{
    return fetchList("WHERE completedAt IS NULL ORDER BY createdAt ASC", {});
}

QList<ClinicalTimeline> ClinicalTimelineRepositorySQLite::fetchAll() const
{
    return fetchList("ORDER BY createdAt ASC", {});
}

TolerantFetch<ClinicalTimeline> ClinicalTimelineRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) {
        // Qualified because the member function of the same name would otherwise hide the helper.
        return DatabaseRecord::fetchAllTolerant<ClinicalTimelineRecord>(db, "ORDER BY createdAt ASC");
    });
}

void ClinicalTimelineRepositorySQLite::save(const ClinicalTimeline &timeline, bool touchingUpdatedAt)
{
    saveValue<ClinicalTimelineRecord>(*m_db, timeline, touchingUpdatedAt, WriteWay::save);
}

void ClinicalTimelineRepositorySQLite::markCompleted(const QUuid &id, const std::optional<QDateTime> &at)
{
    m_db->write([&](SQLite::Database &db) {
        // Without a date, completedAt becomes NULL and the timeline is again among those the open
        // queries select. The number of changed rows is ignored, so an unknown id passes silently.
        execute(db, "UPDATE clinicalTimeline SET completedAt = ?, updatedAt = ? WHERE id = ?",
                {DatabaseRecord::value(at), DatabaseRecord::value(m_db->now()), key(id)});
    });
}

bool ClinicalTimelineRepositorySQLite::updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                                                     const std::optional<ReminderCategory> &reminderCategory)
{
    return m_db->write([&](SQLite::Database &db) {
        // No category is written as NULL, which removes a stored category instead of leaving it in
        // place.
        const DatabaseValue category =
            reminderCategory ? DatabaseValue(toText(*reminderCategory)) : DatabaseValue(std::monostate{});
        // SQLite counts the rows that the WHERE clause matches, even if their values stay the
        // same. Saving identical details therefore still answers true, and false means that the id
        // has no row.
        return 0 < execute(db,
                "UPDATE clinicalTimeline SET note = ?, reminderCategory = ?, targetDate = ?, updatedAt = ? WHERE id = ?",
                {note, category, DatabaseRecord::value(targetDate), DatabaseRecord::value(m_db->now()),
                 key(id)});
    });
}

void ClinicalTimelineRepositorySQLite::deleteTimeline(const QUuid &id)
{
    m_db->write([&](SQLite::Database &db) { execute(db, "DELETE FROM clinicalTimeline WHERE id = ?", {key(id)}); });
}

void ClinicalTimelineRepositorySQLite::deleteAll()
{
    m_db->write([](SQLite::Database &db) { execute(db, "DELETE FROM clinicalTimeline"); });
}

RepositoryObservation ClinicalTimelineRepositorySQLite::observeOpen(const QUuid &patientId,
                                                                    OnValue<QList<ClinicalTimeline>> onValue,
                                                                    QObject *context, OnEnd onEnd) const
{
    // The key is copied into the query, which runs again on later changes, after this method has
    // returned. A captured reference to patientId could dangle by then.
    const DatabaseValue patient = key(patientId);
    return observe(
        *m_db, [patient](SQLite::Database &db) { return timelines(db, openOfPatient, {patient}); }, std::move(onValue),
        context, std::move(onEnd));
}

RepositoryObservation ClinicalTimelineRepositorySQLite::observeOpenCount(OnValue<qint64> onValue, QObject *context,
                                                                         OnEnd onEnd) const
{
    return observe(
        *m_db,
        [](SQLite::Database &db) {
            // Counts with the same NULL test as the lists of open timelines, and gives 0 when
            // there are none.
            return fetchInteger(db, "SELECT COUNT(*) FROM clinicalTimeline WHERE completedAt IS NULL");
        },
        std::move(onValue), context, std::move(onEnd));
}

} // namespace mivra
