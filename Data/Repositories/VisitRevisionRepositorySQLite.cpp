/*
 * Reads, writes and watches the rows of visit_revisions through the shared pool. Reads of
 * revisions build on one SELECT and, except for the tolerant read, pass through fetchRevisions,
 * which decodes each row and drops those without a domain form. Public methods open a read or a
 * write on the pool, and the static methods ending in In do the work on a connection they are
 * given. Another repository can therefore call those inside its own transaction and have both
 * changes succeed or fail together.
 */
#include "Repositories/VisitRevisionRepositorySQLite.h"

#include "Database/DatabasePool.h"
#include "Database/DatabaseRecord.h"
#include "Domain/Uuid.h"
#include "Database/Sql.h"
#include "Rows/VisitRevisionRecord.h"

#include <QSet>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra {

namespace {

const std::string kSelect = "SELECT * FROM visit_revisions";

// Only rows of a known change type are revisions; filtering in SQL keeps an unknown newest row
// from hiding the latest real one.
std::string knownChangeTypes()
{
    // Builds a quoted list: two cases with the texts a and b give changeType IN ('a', 'b'). The
    // texts are written into the SQL and not bound, so the text of a case must not contain a
    // single quote.
    std::string list;
    for (const VisitRevision::ChangeType type : allCases<VisitRevision::ChangeType>())
        list += (list.empty() ? "'" : ", '") + toText(type).toStdString() + "'";
    return "changeType IN (" + list + ")";
}

// The id columns hold text and SQL compares strings, so an id has to be bound in the same form in
// which it is stored.
std::string uuidKeyText(const QUuid &id)
{
    return Uuid::toDatabaseText(id).toStdString();
}

// The SQL may hold at most one placeholder, filled by key; an empty key means the statement has
// none.
QList<VisitRevision> fetchRevisions(SQLite::Database &db, const std::string &sql, const std::string &key = {})
{
    SQLite::Statement query(db, sql);
    if (!key.empty())
        query.bind(1, key);
    // The row is a view on the statement, so one object serves the whole loop and shows whichever
    // row was stepped to last.
    const DatabaseRow row(query);
    QList<VisitRevision> revisions;
    while (query.executeStep()) {
        if (std::optional<VisitRevision> revision = VisitRevisionRecord::fromRow(row).toDomain())
            revisions.append(std::move(*revision));
    }
    return revisions;
}

std::optional<VisitRevision> first(const QList<VisitRevision> &revisions)
{
    return revisions.isEmpty() ? std::nullopt : std::optional<VisitRevision>(revisions.first());
}

} // namespace

VisitRevisionRepositorySQLite::VisitRevisionRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

RepositoryObservation VisitRevisionRepositorySQLite::observe(const QUuid &visitId,
                                                             std::function<void(QList<VisitRevision>)> onValue,
                                                             QObject *context) const
{
    // The query runs again after later commits, when visitId may be gone, so the lambda owns a
    // copy of the key instead of a reference.
    return DatabaseRecord::observe(
        *m_db,
        [key = uuidKeyText(visitId)](SQLite::Database &db) {
            return fetchRevisions(db, kSelect + " WHERE visitId = ? ORDER BY createdAt DESC", key);
        },
        std::move(onValue), context, {});
}

void VisitRevisionRepositorySQLite::save(const VisitRevision &revision)
{
    // The lambda captures by reference, which relies on write running it before it returns.
    m_db->write([&](SQLite::Database &db) { insertIn(db, revision); });
}

void VisitRevisionRepositorySQLite::insertIn(SQLite::Database &db, const VisitRevision &revision)
{
    DatabaseRecord::insert(db, VisitRevisionRecord(revision));
}

QList<VisitRevision> VisitRevisionRepositorySQLite::fetchByVisitId(const QUuid &visitId) const
{
    return m_db->read([&](SQLite::Database &db) {
        return fetchRevisions(db, kSelect + " WHERE visitId = ? ORDER BY createdAt DESC", uuidKeyText(visitId));
    });
}

QList<VisitRevision> VisitRevisionRepositorySQLite::fetchAll() const
{
    return m_db->read([](SQLite::Database &db) { return fetchRevisions(db, kSelect + " ORDER BY createdAt DESC"); });
}

TolerantFetch<VisitRevision> VisitRevisionRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) {
        // The element type is optional so that an unknown change type counts as a decoded row
        // without a value. Such a row is dropped below and adds nothing to undecodable, which is
        // passed on as it came.
        TolerantFetch<std::optional<VisitRevision>> rows = Sql::fetchTolerant(
            db, kSelect + " ORDER BY createdAt DESC",
            [](const DatabaseRow &row) { return VisitRevisionRecord::fromRow(row).toDomain(); });
        TolerantFetch<VisitRevision> result;
        for (std::optional<VisitRevision> &revision : rows.items) {
            if (revision)
                result.items.push_back(std::move(*revision));
        }
        result.undecodable = std::move(rows.undecodable);
        return result;
    });
}

std::optional<VisitRevision> VisitRevisionRepositorySQLite::fetch(const QUuid &id) const
{
    // A row that exists but has an unknown change type gives the same empty result as a missing
    // id.
    return m_db->read(
        [&](SQLite::Database &db) { return first(fetchRevisions(db, kSelect + " WHERE id = ? LIMIT 1", uuidKeyText(id))); });
}

std::optional<VisitRevision> VisitRevisionRepositorySQLite::fetchLatest(const QUuid &visitId) const
{
    return m_db->read([&](SQLite::Database &db) { return fetchLatestIn(db, visitId); });
}

std::optional<VisitRevision> VisitRevisionRepositorySQLite::fetchLatestIn(SQLite::Database &db, const QUuid &visitId)
{
    // With a known revision from 10:00 and an unknown one from 11:00, LIMIT 1 alone would pick the
    // 11:00 row, which decoding then drops, leaving nothing. The change type filter makes SQL pick
    // the 10:00 row.
    return first(fetchRevisions(
        db, kSelect + " WHERE visitId = ? AND " + knownChangeTypes() + " ORDER BY createdAt DESC LIMIT 1",
        uuidKeyText(visitId)));
}

void VisitRevisionRepositorySQLite::deleteRevision(const QUuid &id)
{
    // An id without a row deletes nothing and raises no error.
    m_db->write([&](SQLite::Database &db) {
        SQLite::Statement statement(db, "DELETE FROM visit_revisions WHERE id = ?");
        statement.bind(1, uuidKeyText(id));
        statement.exec();
    });
}

void VisitRevisionRepositorySQLite::deleteByVisitId(const QUuid &visitId)
{
    m_db->write([&](SQLite::Database &db) { deleteByVisitIdIn(db, visitId); });
}

// Opens no write of its own; the caller's transaction decides whether the deletion is kept.
void VisitRevisionRepositorySQLite::deleteByVisitIdIn(SQLite::Database &db, const QUuid &visitId)
{
    SQLite::Statement statement(db, "DELETE FROM visit_revisions WHERE visitId = ?");
    statement.bind(1, uuidKeyText(visitId));
    statement.exec();
}

qint64 VisitRevisionRepositorySQLite::count(const QUuid &visitId) const
{
    // Counts stored rows whatever their change type, so with three rows of which one is unknown
    // this gives 3 while fetchByVisitId returns two.
    return m_db->read([&](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT COUNT(*) FROM visit_revisions WHERE visitId = ?");
        query.bind(1, uuidKeyText(visitId));
        // COUNT without GROUP BY yields exactly one row, even for a visit without revisions, so
        // the result of the step needs no check.
        query.executeStep();
        return static_cast<qint64>(query.getColumn(0).getInt64());
    });
}

QList<QUuid> VisitRevisionRepositorySQLite::visitIDsWithRevisions() const
{
    return m_db->read([](SQLite::Database &db) {
        // DISTINCT compares the stored texts, so one visit written in upper and in lower case
        // comes back twice; the set below merges the two.
        SQLite::Statement query(db, "SELECT DISTINCT visitId FROM visit_revisions");
        QList<QUuid> ids;
        QSet<QUuid> seen; // texts that differ only in spacing or case name one visit
        while (query.executeStep()) {
            const QString stored = QString::fromStdString(query.getColumn(0).getString());
            const std::optional<QString> text = DatabaseUUIDKey::normalizedText(stored);
            // One bad value ends the whole call, so a caller never gets a partial list that looks
            // complete.
            if (!text)
                throw DatabaseKeyError(stored);
            const QUuid id = QUuid::fromString(*text);
            if (!seen.contains(id)) {
                seen.insert(id);
                ids.append(id);
            }
        }
        return ids;
    });
}

void VisitRevisionRepositorySQLite::deleteByIds(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    // The placeholders are counted from keys and not from ids, so their number always matches what
    // bindAll binds, starting at parameter 1.
    const Sql::Arguments keys = Sql::keys(ids);
    m_db->write([&](SQLite::Database &db) {
        SQLite::Statement statement(
            db, "DELETE FROM visit_revisions WHERE id IN (" + Sql::placeholders(keys.size()) + ")");
        Sql::bindAll(statement, keys, 1);
        statement.exec();
    });
}

} // namespace mivra
