/*
 * Keeps visits in an SQLite database and reads them back whole, as list rows, as feed rows and as
 * counts per day. Reads run as callbacks given to m_db->read(), changes as callbacks given to
 * m_db->write(), and the observe methods hand a re-runnable fetch to DatabaseRecord::observe().
 * Fixed query texts go through CachedStatement, while texts with a varying IN list are prepared
 * for one call. Saving and deleting wrap the change in a SummaryWatch, which must read the
 * patients' summaries before the change and compare them after it. The day figures come from
 * dayRanges(), whose ascending, separate ranges computeClaimFacts() relies on.
 */
#include "Repositories/VisitRepositorySQLite.h"

#include "Database/DatabaseDate.h"
#include "Database/DatabasePool.h"
#include "Database/DatabaseRecord.h"
#include "Database/FileKeepingEdit.h"
#include "Database/Sql.h"
#include "Domain/Uuid.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "Rows/VisitRecord.h"

#include <QMetaObject>
#include <QObject>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <map>
#include <utility>

namespace mivra {

namespace {

// A prefix without a WHERE: callers append their own conditions, so each appended text has to
// begin with a space.
const std::string kSelectVisits = "SELECT * FROM visitRecord";

// Both tables have an id column, so every column gets an alias that listItem() then reads by name.
// The inner join leaves out a visit whose patientId matches no patient row.
const std::string kListJoin =
    "SELECT visitRecord.id AS id, visitRecord.patientId AS patientId, visitRecord.date AS date, "
    "visitRecord.visitType AS visitType, visitRecord.insurer AS insurer, patientRecord.name AS patientName "
    "FROM visitRecord JOIN patientRecord ON patientRecord.id = visitRecord.patientId";

// The aliases are the names feedItem() looks up; patientMobile, for one, is the patient's mobile
// column renamed. A column added to the feed needs an alias here and a matching read there.
const std::string kFeedJoin =
    "SELECT visitRecord.id AS id, visitRecord.patientId AS patientId, visitRecord.date AS date, "
    "visitRecord.updatedAt AS updatedAt, visitRecord.notes AS notes, visitRecord.insurer AS insurer, "
    "patientRecord.name AS patientName, patientRecord.birthDate AS birthDate, patientRecord.sex AS sex, "
    "patientRecord.mobile AS patientMobile "
    "FROM visitRecord JOIN patientRecord ON patientRecord.id = visitRecord.patientId";

// Ids are compared as text in the database, so every key must be written by the same
// Uuid::toDatabaseText() form for an equality or IN test to find its row.
void bindKey(SQLite::Statement &statement, int index, const QUuid &id)
{
    statement.bind(index, Uuid::toDatabaseText(id).toStdString());
}

// Shared core of the two helpers below. The caller's bind step has to run before the first
// executeStep(), since SQLite refuses new bindings on a statement that is already stepping.
template <typename Bind>
QList<Visit> fetchVisits(SQLite::Statement &query, Bind &&bind)
{
    bind(query);
    // One row object serves the whole loop: it reads from the statement, so after each step it
    // shows the current row. A value needed later must be converted before the next step.
    const DatabaseRow row(query);
    QList<Visit> visits;
    while (query.executeStep())
        visits.append(VisitRecord::fromRow(row).toDomain());
    return visits;
}

// For texts that stay the same from call to call (observations re-run them): kept prepared.
template <typename Bind>
QList<Visit> fetchVisits(SQLite::Database &db, const std::string &sql, Bind &&bind)
{
    // The handle must outlive the fetch, because the call below works on the statement it holds.
    // Passing a Statement instead of a Database selects the overload above.
    const CachedStatement query(db, sql);
    return fetchVisits(*query, std::forward<Bind>(bind));
}

// For texts with an IN list, which vary with its length: prepared for this call alone.
template <typename Bind>
QList<Visit> fetchVisitsOnce(SQLite::Database &db, const std::string &sql, Bind &&bind)
{
    // The statement ends with this call, so a list of 7 patients and later one of 8 do not each
    // leave a text behind in the cache.
    SQLite::Statement query(db, sql);
    return fetchVisits(query, std::forward<Bind>(bind));
}

// Used by both fetchByPatientId() and observe(), so a one-time read and an observed value have the
// same rows in the same order, newest first.
QList<Visit> fetchVisitsOfPatient(SQLite::Database &db, const QUuid &patientId)
{
    return fetchVisits(db, kSelectVisits + " WHERE patientId = ? ORDER BY date DESC",
                       [&](SQLite::Statement &query) { bindKey(query, 1, patientId); });
}

// An absent column and a text that fromText() cannot match both end as no insurer, so one unknown
// value does not stop the row from loading.
std::optional<Insurer> insurerOf(const std::optional<QString> &text)
{
    return text ? fromText<Insurer>(*text) : std::nullopt;
}

// Whole years from birth to the visit in the calendar: a year counts once its anniversary (day
// and wall-clock time) is reached, as Calendar::yearsBetween() counts, with two zone conversions
// instead of several per row. A 29 February birthday falls on 28 February in other years.
std::optional<qint64> ageAt(const QDateTime &birth, const QDateTime &visit, const Calendar &calendar)
{
    if (birth > visit)
        return std::nullopt; // born after the visit: a wrong birth date, never a negative age
    // The steps below take dates apart into year, month and day, which needs valid moments. An
    // invalid one is left to the calendar's own answer.
    if (!birth.isValid() || !visit.isValid())
        return calendar.yearsBetween(birth, visit);
    // Wall-clock moments as UTC values shifted by the zone's offset: no zone-bound copies per row.
    const auto wallClock = [&calendar](const QDateTime &moment) {
        // The offset is looked up for each moment separately, so a summer birth and a winter visit
        // each get their own. In a zone two hours ahead, 1 May 23:30 UTC becomes 2 May 01:30, and
        // the later date is the one that counts.
        return moment.toUTC().addSecs(calendar.timeZone().offsetFromUtc(moment));
    };
    const QDateTime from = wallClock(birth);
    const QDateTime to = wallClock(visit);
    // This is only the difference of the year numbers and may be one too high; the anniversary
    // test below takes the extra year off.
    qint64 years = qint64(to.date().year()) - from.date().year();
    int day = from.date().day();
    const int month = from.date().month();
    const QDate firstOfMonth(to.date().year(), month, 1);
    // Without the cap, 29 February would form an invalid date in a common year. For a birth on 29
    // February 2000 and a visit in 2023, day becomes min(29, 28) = 28 and the anniversary is 28
    // February 2023.
    day = std::min(day, firstOfMonth.daysInMonth());
    const QDate anniversary(to.date().year(), month, day);
    // On the anniversary itself the time decides. Born 15 June 1990 at 08:00 and seen 15 June 2024
    // at 07:00: 2024 - 1990 = 34, but the hour is not reached, so the age is 33.
    if (to.date() < anniversary || (to.date() == anniversary && to.time() < from.time()))
        --years;
    return years;
}

// The database keeps each patient row's visit summary in step with the visits. A visit write
// that changes a patient's summary also stamps that patient's updatedAt; this watch tells which.
class SummaryWatch
{
public:
    // Must be constructed before the visit is written, as it records the old summaries here; built
    // later, it would compare the new state with itself and stamp nothing. It keeps a reference to
    // the connection, so it must not outlive the write callback.
    SummaryWatch(SQLite::Database &db, const QList<QUuid> &patients)
        : m_db(db)
    {
        for (const QUuid &patient : patients) {
            const std::string key = Uuid::toDatabaseText(patient).toStdString();
            // A patient named twice is kept once. saveIn() relies on this: an ordinary save lists
            // the same patient as both new and previous owner.
            if (std::none_of(m_before.begin(), m_before.end(), [&](const auto &entry) { return entry.first == key; }))
                m_before.emplace_back(key, summary(key));
        }
    }

    // After the write: stamps the rows whose summary it changed.
    void stampChanged(const QDateTime &moment) const
    {
        // Goes through the patients recorded at construction, so a patient not named then is never
        // stamped, even if the write changed that summary.
        for (const auto &[key, before] : m_before) {
            const std::optional<std::string> after = summary(key);
            // Without a row now there is nothing to stamp, and an equal text means the summary did
            // not move. If a fourth visit is added, the text goes from starting with 3 to starting
            // with 4 and the row is stamped; editing only a visit's notes leaves it equal.
            if (after && after != before) {
                SQLite::Statement stamp(m_db, "UPDATE patientRecord SET updatedAt = ? WHERE id = ?");
                stamp.bind(1, DatabaseDate::toText(moment).toStdString());
                stamp.bind(2, key);
                stamp.exec();
            }
        }
    }

private:
    // The four summary columns as one exact text; none without a row.
    std::optional<std::string> summary(const std::string &key) const
    {
        // quote() turns a NULL column into the word NULL. Joined without it, a single NULL would
        // make the whole result NULL and hide changes in the other three columns. It also puts
        // text in quotation marks, so a comma inside a value cannot be mistaken for a separator.
        SQLite::Statement query(m_db, "SELECT quote(visitCount) || ',' || quote(lastVisitDate) || ',' || "
                                      "quote(mostRecentVisitType) || ',' || quote(mostRecentInsurer) "
                                      "FROM patientRecord WHERE id = ?");
        query.bind(1, key);
        if (!query.executeStep())
            return std::nullopt;
        return query.getColumn(0).getString();
    }

    SQLite::Database &m_db;
    // Key text and old summary for each patient; the summary is empty when the patient had no row
    // at construction.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_before;
};


} // namespace

// An empty clock falls back to the pool's. That fallback reads m_db because db has already been
// moved from, so m_db must be declared ahead of m_clock, and the pool must not be null when no
// clock is given.
VisitRepositorySQLite::VisitRepositorySQLite(std::shared_ptr<DatabasePool> db, Clock clock, CalendarSource calendar)
    : m_db(std::move(db))
    , m_clock(clock ? std::move(clock) : m_db->clock())
    , m_calendar(std::move(calendar))
{
}

QDateTime VisitRepositorySQLite::now() const
{
    return nowFrom(m_clock);
}

Calendar VisitRepositorySQLite::calendar() const
{
    // An empty source means the current calendar, looked up at each call, so a change of time zone
    // takes effect without building a new repository.
    return m_calendar ? m_calendar() : Calendar::current();
}

QList<Visit> VisitRepositorySQLite::fetchByPatientId(const QUuid &patientId) const
{
    return m_db->read([&](SQLite::Database &db) { return fetchVisitsOfPatient(db, patientId); });
}

std::optional<Visit> VisitRepositorySQLite::fetch(const QUuid &id) const
{
    return m_db->read([&](SQLite::Database &db) -> std::optional<Visit> {
        // The id goes through the same list helper as the other reads; LIMIT 1 keeps the list to
        // one visit at most, and an empty list becomes no value.
        const QList<Visit> visits = fetchVisits(db, kSelectVisits + " WHERE id = ? LIMIT 1",
                                                [&](SQLite::Statement &query) { bindKey(query, 1, id); });
        if (visits.isEmpty())
            return std::nullopt;
        return visits.first();
    });
}

void VisitRepositorySQLite::save(const Visit &visit, bool touchingUpdatedAt)
{
    // The time is taken once, before the write, so the visit and any patient row stamped with it
    // carry the same updatedAt.
    const QDateTime moment = now();
    m_db->write([&](SQLite::Database &db) { saveIn(db, visit, touchingUpdatedAt, moment); });
}

// Saves the visit and, if decide asks for one, a revision with it. The callback gets the latest
// stored revision and may return nothing, in which case only the visit is saved.
void VisitRepositorySQLite::saveWithRevision(const Visit &visit, const RevisionDecision &decide)
{
    const QDateTime moment = now();
    m_db->write([&](SQLite::Database &db) {
        // decide runs inside the write callback, so its answer rests on the revision read on the
        // connection that then does the insert. It should stay short and must not expect the new
        // visit to be stored yet.
        if (const std::optional<VisitRevision> revision = decide(VisitRevisionRepositorySQLite::fetchLatestIn(db, visit.id)))
            VisitRevisionRepositorySQLite::insertIn(db, *revision);
        saveIn(db, visit, true, moment);
    });
}

void VisitRepositorySQLite::saveIn(SQLite::Database &db, const Visit &visit, bool touchingUpdatedAt,
                                   const QDateTime &moment)
{
    // Works on a copy in row form, so a changed updatedAt reaches the database but not the
    // caller's visit. With touchingUpdatedAt false, the visit keeps the updatedAt it came with.
    VisitRecord record(visit);
    if (touchingUpdatedAt)
        record.updatedAt = moment;
    // A save that moves the visit to another patient changes two summaries.
    std::optional<QUuid> previousPatient;
    {
        // Has to run before the save, which overwrites patientId. For a new visit there is no row
        // and previousPatient stays empty.
        SQLite::Statement query(db, "SELECT patientId FROM visitRecord WHERE id = ?");
        record.id.bind(query, 1);
        if (query.executeStep()) {
            if (const auto key = DatabaseUUIDKey::fromColumn(query.getColumn(0)))
                previousPatient = key->uuid();
        }
    }
    // If a visit moves from patient A to patient B, both are watched, since A loses a visit and B
    // gains one. Watching only the new owner would leave A's updatedAt behind A's changed summary.
    const SummaryWatch watch(db, previousPatient ? QList<QUuid>{visit.patientId, *previousPatient}
                                                 : QList<QUuid>{visit.patientId});
    DatabaseRecord::save(db, record);
    // The patient is stamped whenever the summary changed, even when touchingUpdatedAt is false;
    // that flag governs only the visit's own updatedAt.
    watch.stampChanged(moment);
}

void VisitRepositorySQLite::deleteVisit(const QUuid &id)
{
    const QDateTime moment = now();
    m_db->write([&](SQLite::Database &db) {
        // The row is read first because it is the only source of the patient to watch. An unknown
        // id ends here without a change or an error.
        const std::optional<VisitRecord> row = DatabaseRecord::fetchOne<VisitRecord>(db, DatabaseUUIDKey(id));
        if (!row)
            return;
        const SummaryWatch watch(db, {row->patientId.uuid()});
        DatabaseRecord::deleteById(db, VisitRecord::databaseTableName, row->id);
        watch.stampChanged(moment);
    });
}

// Unlike deleteVisit(), this also removes the visit's revisions, attachments and action items.
// Invoices are kept and only lose their link to the visit.
void VisitRepositorySQLite::deleteWithDependants(const QUuid &id)
{
    const QDateTime moment = now();
    m_db->write([&](SQLite::Database &db) {
        const std::optional<VisitRecord> row = DatabaseRecord::fetchOne<VisitRecord>(db, DatabaseUUIDKey(id));
        // A missing visit gives an empty watch instead of an early return, so dependants left
        // under this id are still cleared away.
        const SummaryWatch watch(db, row ? QList<QUuid>{row->patientId.uuid()} : QList<QUuid>{});
        VisitRevisionRepositorySQLite::deleteByVisitIdIn(db, id);
        const std::string key = Uuid::toDatabaseText(id).toStdString();
        // Each text passed here must have exactly one placeholder, which takes the visit's key.
        const auto run = [&db, &key](const char *sql) {
            SQLite::Statement statement(db, sql);
            statement.bind(1, key);
            statement.exec();
        };
        run("DELETE FROM visit_attachments WHERE visitId = ?");
        run("DELETE FROM action_items WHERE visitId = ?");
        // The invoices' large files stay out of the rows this rebuilds.
        FileKeepingEdit::runWhere(db, QStringLiteral("insurance_invoices"), QStringLiteral("icloudFilePayload"), "linkedVisitId = ?",
                                  {QString::fromStdString(key)},
                                  [&] { run("UPDATE insurance_invoices SET linkedVisitId = NULL WHERE linkedVisitId = ?"); });
        // The visit goes last, once the rows that refer to it have been deleted or unlinked.
        run("DELETE FROM visitRecord WHERE id = ?");
        watch.stampChanged(moment);
    });
}

QList<Visit> VisitRepositorySQLite::fetchAll() const
{
    return m_db->read([&](SQLite::Database &db) {
        return fetchVisits(db, kSelectVisits + " ORDER BY date DESC", [](SQLite::Statement &) {});
    });
}

TolerantFetch<Visit> VisitRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([&](SQLite::Database &db) {
        // Uses the same row conversion as fetchAll(), but hands it to Sql::fetchTolerant() and
        // returns that result type instead of a plain list.
        return Sql::fetchTolerant(db, kSelectVisits + " ORDER BY date DESC",
                             [](const DatabaseRow &row) { return VisitRecord::fromRow(row).toDomain(); });
    });
}

TolerantFetch<Visit> VisitRepositorySQLite::fetchByPatientIdTolerant(const QUuid &patientId) const
{
    return m_db->read([&](SQLite::Database &db) {
        // No ORDER BY is given, so unlike fetchByPatientId() the order of the visits is not
        // promised; a caller that needs one has to sort.
        return Sql::fetchTolerant(db, kSelectVisits + " WHERE patientId = ?", Sql::keys({patientId}),
                                  [](const DatabaseRow &row) { return VisitRecord::fromRow(row).toDomain(); });
    });
}

TolerantFetch<Visit> VisitRepositorySQLite::fetchByPatientIdsTolerant(const QList<QUuid> &patientIds) const
{
    if (patientIds.isEmpty())
        return {};
    // The keys are built once and supply both the number of placeholders and the bound values,
    // which keeps the two in step.
    const Sql::Arguments keys = Sql::keys(patientIds);
    return m_db->read([&](SQLite::Database &db) {
        return Sql::fetchTolerant(db, kSelectVisits + " WHERE patientId IN (" + Sql::placeholders(keys.size()) + ")", keys,
                                  [](const DatabaseRow &row) { return VisitRecord::fromRow(row).toDomain(); });
    });
}

QList<Visit> VisitRepositorySQLite::fetch(qint64 limit, qint64 offset) const
{
    return m_db->read([&](SQLite::Database &db) {
        // SQLite reads a negative LIMIT as no upper limit, so a negative value returns every
        // remaining visit and not an empty list.
        return fetchVisits(db, kSelectVisits + " ORDER BY date DESC LIMIT ? OFFSET ?", [&](SQLite::Statement &query) {
            query.bind(1, static_cast<int64_t>(limit));
            query.bind(2, static_cast<int64_t>(offset));
        });
    });
}

QList<Visit> VisitRepositorySQLite::fetchByPatientIds(const QList<QUuid> &patientIds) const
{
    if (patientIds.isEmpty())
        return {};
    const Sql::Arguments keys = Sql::keys(patientIds);
    return m_db->read([&](SQLite::Database &db) {
        return fetchVisitsOnce(db,
                               kSelectVisits + " WHERE patientId IN (" + Sql::placeholders(keys.size())
                               + ") ORDER BY date DESC",
                               [&](SQLite::Statement &query) { Sql::bindAll(query, keys, 1); });
    });
}

QList<Visit> VisitRepositorySQLite::fetchByPatientIds(const QList<QUuid> &patientIds, qint64 limit) const
{
    if (patientIds.isEmpty())
        return {};
    const Sql::Arguments keys = Sql::keys(patientIds);
    return m_db->read([&](SQLite::Database &db) {
        return fetchVisitsOnce(db,
                               kSelectVisits + " WHERE patientId IN (" + Sql::placeholders(keys.size())
                               + ") ORDER BY date DESC LIMIT ?",
                               [&](SQLite::Statement &query) {
                                   // bindAll() gives back the next free position: with three
                                   // patients the ids take 1 to 3 and the limit goes to 4.
                                   const int next = Sql::bindAll(query, keys, 1);
                                   query.bind(next, static_cast<int64_t>(limit));
                               });
    });
}

// Expects a row with the aliases of kListJoin.
VisitListItem VisitRepositorySQLite::listItem(const DatabaseRow &row)
{
    VisitListItem item;
    item.id = row.uuid("id");
    item.patientId = row.uuid("patientId");
    item.patientName = row.text("patientName");
    item.date = row.date("date");
    // A visit type that fromText() does not know is shown as a consultation, so the entry stays in
    // the list.
    item.visitType = fromText<VisitType>(row.text("visitType")).value_or(VisitType::consultation);
    item.insurer = insurerOf(row.optionalText("insurer"));
    return item;
}

// Expects a row with the aliases of kFeedJoin. The notes are passed on in their stored form,
// without decoding them here.
VisitFeedItem VisitRepositorySQLite::feedItem(const DatabaseRow &row, const Calendar &calendar)
{
    VisitFeedItem item;
    item.id = row.uuid("id");
    item.patientId = row.uuid("patientId");
    item.patientName = row.text("patientName");
    item.date = row.date("date");
    item.updatedAt = row.date("updatedAt");
    item.encodedNotes = row.text("notes");
    // Without a birth date the age stays unset, and ageAt() can also return none, so readers of
    // the item must allow for a missing age.
    if (const std::optional<QDateTime> birthDate = row.optionalDate("birthDate"))
        item.ageAtVisit = ageAt(*birthDate, item.date, calendar);
    item.sex = row.optionalText("sex");
    item.insurer = insurerOf(row.optionalText("insurer"));
    item.patientMobile = row.optionalText("patientMobile");
    return item;
}

namespace {

// Differs from the visit helpers in taking the row conversion as a function pointer, which lets a
// member function hand over its own static converter.
template <typename Bind>
QList<VisitListItem> fetchListItems(SQLite::Database &db, const std::string &sql, Bind &&bind,
                                    VisitListItem (*convert)(const DatabaseRow &))
{
    SQLite::Statement query(db, sql);
    bind(query);
    const DatabaseRow row(query);
    QList<VisitListItem> items;
    while (query.executeStep())
        items.append(convert(row));
    return items;
}

} // namespace

QList<VisitListItem> VisitRepositorySQLite::fetchListItems(qint64 limit, qint64 offset) const
{
    return m_db->read([&](SQLite::Database &db) {
        // The namespace has to be written out: inside the class, the member of the same name hides
        // the free function.
        return mivra::fetchListItems(
            db, kListJoin + " ORDER BY visitRecord.date DESC LIMIT ? OFFSET ?",
            [&](SQLite::Statement &query) {
                query.bind(1, static_cast<int64_t>(limit));
                query.bind(2, static_cast<int64_t>(offset));
            },
            &VisitRepositorySQLite::listItem);
    });
}

QList<VisitListItem> VisitRepositorySQLite::fetchListItemsByPatientIds(const QList<QUuid> &patientIds,
                                                                        qint64 limit) const
{
    if (patientIds.isEmpty())
        return {};
    const Sql::Arguments keys = Sql::keys(patientIds);
    return m_db->read([&](SQLite::Database &db) {
        return mivra::fetchListItems(
            db,
            kListJoin + " WHERE visitRecord.patientId IN (" + Sql::placeholders(keys.size())
                + ") ORDER BY visitRecord.date DESC LIMIT ?",
            [&](SQLite::Statement &query) {
                const int next = Sql::bindAll(query, keys, 1);
                query.bind(next, static_cast<int64_t>(limit));
            },
            &VisitRepositorySQLite::listItem);
    });
}

QList<VisitListItem> VisitRepositorySQLite::fetchListItemsByDateIn(const QDateTime &from, const QDateTime &to) const
{
    return m_db->read([&](SQLite::Database &db) {
        // The range is half open: a visit exactly at from is included and one exactly at to is
        // not, so neighbouring ranges share no visit. The order is oldest first, unlike the paged
        // list.
        return mivra::fetchListItems(
            db, kListJoin + " WHERE visitRecord.date >= ? AND visitRecord.date < ? ORDER BY visitRecord.date ASC",
            [&](SQLite::Statement &query) {
                DatabaseDate::bind(query, 1, from);
                DatabaseDate::bind(query, 2, to);
            },
            &VisitRepositorySQLite::listItem);
    });
}

QList<VisitFeedItem> VisitRepositorySQLite::fetchFeed(const std::optional<QDateTime> &before, qint64 limit,
                                                      const std::optional<QUuid> &beforeId) const
{
    // Ordered by (date, id) so that a page boundary inside a run of equal dates loses nothing.
    std::string where;
    // Selects what comes after the last row of the previous page. If that was 10:00 with id M,
    // then 09:59 passes by date, 10:00 with id C passes by id, and 10:00 with id T is left out as
    // already shown. An id without a date has no effect.
    if (before && beforeId)
        where = " WHERE visitRecord.date <= ? AND (visitRecord.date < ? OR visitRecord.id < ?)";
    else if (before)
        where = " WHERE visitRecord.date < ?";
    // Taken once before the read, so all ages on the page are worked out with the same calendar.
    const Calendar userCalendar = calendar();
    return m_db->read([&](SQLite::Database &db) {
        return fetchFeedItems(db, where, before, beforeId, limit, userCalendar);
    });
}

// Watches the feed from its newest row down to a given last row, or just the first page when no
// date is given.
RepositoryObservation VisitRepositorySQLite::observeFeed(const std::optional<QDateTime> &throughDate,
                                                         const std::optional<QUuid> &throughId, qint64 limit,
                                                         OnValue<QList<VisitFeedItem>> onValue, QObject *context,
                                                         OnEnd onEnd) const
{
    std::string where;
    // The mirror image of the paging condition in fetchFeed(), with the boundary row included.
    // Through 10:00 and id M, the rows at 10:00 with ids M and T are in, id C is not, and
    // everything later is in.
    if (throughDate && throughId)
        where = " WHERE visitRecord.date >= ? AND (visitRecord.date > ? OR visitRecord.id >= ?)";
    else if (throughDate)
        where = " WHERE visitRecord.date >= ?";
    // With a lower boundary the limit is dropped: a newly added visit would otherwise push the
    // oldest loaded row out of a fixed count.
    const std::optional<qint64> pageLimit = throughDate ? std::nullopt : std::optional<qint64>(limit);
    // The calendar is taken afresh for every value, as the ages it decides may change with it.
    auto fetch = [where, throughDate, throughId, pageLimit, calendarSource = m_calendar](SQLite::Database &db) {
        const Calendar userCalendar = calendarSource ? calendarSource() : Calendar::current();
        return fetchFeedItems(db, where, throughDate, throughId, pageLimit, userCalendar);
    };
    return DatabaseRecord::observe(*m_db, std::move(fetch), std::move(onValue), context, std::move(onEnd));
}

// The feed's rows matching `where`, newest first; its placeholders take the date twice and then
// the id, as far as each is given.
QList<VisitFeedItem> VisitRepositorySQLite::fetchFeedItems(SQLite::Database &db, const std::string &where,
                                                           const std::optional<QDateTime> &date,
                                                           const std::optional<QUuid> &id,
                                                           std::optional<qint64> limit, const Calendar &calendar)
{
    // The order must use the same two columns, in the same direction, as the conditions built by
    // the callers; otherwise a page could skip or repeat rows.
    std::string sql = kFeedJoin + where + " ORDER BY visitRecord.date DESC, visitRecord.id DESC";
    if (limit)
        sql += " LIMIT ?";
    // Paging and re-querying run the same few texts over and over.
    const CachedStatement cached(db, sql);
    SQLite::Statement &query = *cached;
    // Positions depend on what is given: date, date, id and limit take 1 to 4; a date alone puts
    // the limit at 2; without a date the limit is at 1. The caller's where text must have the same
    // shape.
    int index = 1;
    if (date) {
        DatabaseDate::bind(query, index++, *date);
        if (id) {
            DatabaseDate::bind(query, index++, *date);
            bindKey(query, index++, *id);
        }
    }
    if (limit)
        query.bind(index, static_cast<int64_t>(*limit));
    const DatabaseRow row(query);
    QList<VisitFeedItem> items;
    while (query.executeStep())
        items.append(feedItem(row, calendar));
    return items;
}

// Turns arbitrary moments into one range per calendar day. For 5 March 14:00, 3 March 09:00 and 5
// March 08:00 the result is two ranges, 3 March and then 5 March.
QList<VisitRepositorySQLite::DayRange> VisitRepositorySQLite::dayRanges(const QList<QDateTime> &dates,
                                                                        const Calendar &calendar)
{
    std::map<qint64, QDateTime> starts; // by milliseconds: distinct and ascending
    for (const QDateTime &date : dates) {
        const QDateTime start = calendar.startOfDay(date);
        // An invalid date adds no range, so the result can be shorter than the input or empty,
        // which callers check for.
        if (start.isValid())
            starts.emplace(start.toMSecsSinceEpoch(), start);
    }
    QList<DayRange> ranges;
    for (const auto &[ms, start] : starts) {
        Q_UNUSED(ms);
        const std::optional<QDateTime> next = calendar.addDays(start, 1);
        if (!next)
            continue;
        // The end is put back on a start of day after adding the day, because a day with a clock
        // change is not 24 hours long and midnight may fall differently.
        ranges.append(DayRange{start, calendar.startOfDay(*next)});
    }
    return ranges;
}

namespace {

// Needs at least one range, as an empty list would leave nothing after WHERE. The ranges must also
// be ascending and must not overlap, as dayRanges() delivers them.
VisitClaimFacts computeClaimFacts(const QList<VisitRepositorySQLite::DayRange> &ranges, SQLite::Database &db,
                                  const QDateTime &now, const Calendar &calendar)
{
    struct DayVisit {
        QUuid id;
        QDateTime date;
    };
    std::string condition;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        if (i > 0)
            condition += " OR ";
        condition += "(date >= ? AND date < ?)";
    }
    // Each visit found lies in exactly one range: group by range rather than by converting every
    // visit's date to its day.
    QList<QList<DayVisit>> byRange(ranges.size());
    Sql::Arguments keys; // the ids as the column holds them, for the invoices' IN list
    {
        // One text per number of days: an observation re-runs the same one.
        const CachedStatement cached(db, "SELECT id, date FROM visitRecord WHERE " + condition);
        SQLite::Statement &query = *cached;
        int index = 1;
        for (const auto &range : ranges) {
            DatabaseDate::bind(query, index++, range.start);
            DatabaseDate::bind(query, index++, range.end);
        }
        const DatabaseRow row(query);
        while (query.executeStep()) {
            const DatabaseUUIDKey id = row.key("id");
            const DayVisit visit{id.uuid(), row.date("date")};
            // Finds the first range that starts after the visit; the one before it holds the
            // visit. With starts on 3, 5 and 6 March, a visit on 5 March at 15:00 finds index 2
            // and so belongs to index 1. The query has already checked the range ends.
            const auto found = std::upper_bound(ranges.begin(), ranges.end(), visit.date,
                                                [](const QDateTime &date, const auto &range) { return date < range.start; });
            if (found == ranges.begin())
                continue;
            byRange[std::distance(ranges.begin(), found) - 1].append(visit);
            keys.push_back(id.rawValue());
        }
    }

    // Only the linked visit, the status and the submission status decide a slot; the rows are
    // reduced as they arrive (review if any needs it; rejected over paid over sent), the rule of
    // InsuranceInvoice::groupedByLinkedVisit() without building whole invoices.
    QHash<QUuid, VisitClaimSlot> claimSlots;
    // Without visits there is no invoice to look for, and all slots keep their default values.
    if (!keys.empty()) {
        // Turns the precedence into numbers, with 0 for no status, so that merging several
        // invoices needs just one comparison.
        auto rank = [](const std::optional<InsuranceClaimSubmissionStatus> &status) {
            if (!status)
                return 0;
            switch (*status) {
            case InsuranceClaimSubmissionStatus::sent: return 1;
            case InsuranceClaimSubmissionStatus::paid: return 2;
            case InsuranceClaimSubmissionStatus::rejected: return 3;
            }
            return 0;
        };
        SQLite::Statement query(db, "SELECT linkedVisitId, status, submissionStatus FROM insurance_invoices "
                                    "WHERE linkedVisitId IN (" + Sql::placeholders(keys.size()) + ")");
        Sql::bindAll(query, keys, 1);
        const DatabaseRow row(query);
        while (query.executeStep()) {
            // The index operator creates a default slot at a visit's first invoice; later invoices
            // of the same visit add to that slot, in whatever order they arrive.
            VisitClaimSlot &slot = claimSlots[row.uuid("linkedVisitId")];
            // A status this build does not know reads as needing review, as the invoice row does.
            if (fromText<InsuranceInvoiceStatus>(row.text("status")).value_or(InsuranceInvoiceStatus::needsReview)
                == InsuranceInvoiceStatus::needsReview)
                slot.needsReview = true;
            if (const std::optional<QString> text = row.optionalText("submissionStatus")) {
                const std::optional<InsuranceClaimSubmissionStatus> submission =
                    fromText<InsuranceClaimSubmissionStatus>(*text);
                // Only a higher rank replaces the stored one: paid followed by sent stays paid, as
                // 1 is not above 2, and a later rejected wins with 3. An unknown text has rank 0
                // and changes nothing.
                if (rank(submission) > rank(slot.submission))
                    slot.submission = submission;
            }
        }
    }

    VisitClaimFacts facts;
    const QDate today = calendar.dayOf(now);
    for (qsizetype r = 0; r < ranges.size(); ++r) {
        const auto &range = ranges[r];
        VisitDaySummary summary;
        summary.day = range.start;
        summary.visitCount = byRange[r].size();
        // Compares calendar days and not moments, so the range counts as today at any hour of that
        // day.
        const bool isToday = calendar.dayOf(range.start) == today;
        for (const DayVisit &visit : byRange[r]) {
            // A visit without an invoice gets a default slot and is still entered in slotsByVisit,
            // so each visit found has an entry there.
            const VisitClaimSlot slot = claimSlots.value(visit.id);
            facts.slotsByVisit.insert(visit.id, slot);
            // Only visits strictly later than now count as remaining, and only for today; a future
            // day keeps 0 here even when it has visits.
            if (isToday && visit.date > now)
                ++summary.remainingVisitCount;
            if (slot.needsReview)
                ++summary.claimsNeedingReviewCount;
        }
        facts.daySummaries.append(summary);
    }
    return facts;
}

} // namespace

VisitClaimFacts VisitRepositorySQLite::claimFacts(const QList<DayRange> &ranges, SQLite::Database &db) const
{
    return computeClaimFacts(ranges, db, now(), calendar());
}

QList<VisitDaySummary> VisitRepositorySQLite::fetchDaySummaries(const QList<QDateTime> &dates) const
{
    // The summaries follow the ranges, not the input: ascending, one for each distinct day,
    // including days that have no visits.
    const QList<DayRange> ranges = dayRanges(dates, calendar());
    if (ranges.isEmpty())
        return {};
    return m_db->read([&](SQLite::Database &db) { return claimFacts(ranges, db).daySummaries; });
}

// The days are fixed when this is called, while the clock and calendar are read again for each
// value. If the watched days include tomorrow, it becomes today once midnight has passed and a new
// value is fetched.
RepositoryObservation VisitRepositorySQLite::observeDaySummaries(const QList<QDateTime> &dates,
                                                                                OnValue<VisitClaimFacts> onValue,
                                                                                QObject *context, OnEnd onEnd) const
{
    const QList<DayRange> ranges = dayRanges(dates, calendar());
    if (ranges.isEmpty()) {
        // Nothing to observe: one empty value, then the end.
        auto deliver = [onValue = std::move(onValue), onEnd = std::move(onEnd)] {
            onValue(VisitClaimFacts{});
            if (onEnd)
                onEnd();
        };
        // With a context the callbacks run later from its event loop, after this method has
        // returned, and Qt drops them if the context is destroyed first. Without one they run
        // right here, before the caller has the returned handle.
        if (context)
            QMetaObject::invokeMethod(context, deliver, Qt::QueuedConnection);
        else
            deliver();
        // Callers still get a handle, as in the normal case, but one whose state is already
        // cancelled because no further value will follow.
        auto state = std::make_shared<DatabaseObservation::State>();
        state->cancelled = true;
        return std::make_unique<DatabaseObservation>(std::move(state));
    }
    // Today and now are taken afresh for every value.
    auto fetch = [ranges, clock = m_clock, calendarSource = m_calendar](SQLite::Database &db) {
        const QDateTime moment = nowFrom(clock);
        const Calendar userCalendar = calendarSource ? calendarSource() : Calendar::current();
        return computeClaimFacts(ranges, db, moment, userCalendar);
    };
    return DatabaseRecord::observe(*m_db, std::move(fetch), std::move(onValue), context, std::move(onEnd));
}

RepositoryObservation VisitRepositorySQLite::observe(const QUuid &patientId,
                                                                    OnValue<QList<Visit>> onValue, QObject *context,
                                                                    OnEnd onEnd) const
{
    // The patient id is captured by value, as the fetch runs again after the caller's reference
    // may have gone.
    return DatabaseRecord::observe(
        *m_db, [patientId](SQLite::Database &db) { return fetchVisitsOfPatient(db, patientId); }, std::move(onValue),
        context, std::move(onEnd));
}

qint64 VisitRepositorySQLite::count() const
{
    return m_db->read([](SQLite::Database &db) {
        return static_cast<qint64>(db.execAndGet("SELECT COUNT(*) FROM visitRecord").getInt64());
    });
}

QList<Visit> VisitRepositorySQLite::fetchByDateIn(const QDateTime &from, const QDateTime &to) const
{
    return m_db->read([&](SQLite::Database &db) {
        // Takes the same half-open range as fetchListItemsByDateIn() but returns whole visits and
        // needs no patient row, so a visit without one is included here.
        return fetchVisits(db, kSelectVisits + " WHERE date >= ? AND date < ? ORDER BY date ASC",
                           [&](SQLite::Statement &query) {
                               DatabaseDate::bind(query, 1, from);
                               DatabaseDate::bind(query, 2, to);
                           });
    });
}

} // namespace mivra
