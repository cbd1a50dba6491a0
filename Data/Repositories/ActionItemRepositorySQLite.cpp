/*
 * Turns each repository call into SQL with bound arguments and runs it inside a read or write of
 * the shared DatabasePool, with ActionItemRecord converting between rows and ActionItem. The due
 * list and the due count are built on one condition, so a fetched list, an observed list and an
 * observed count agree on what is due. The observations run the same helpers as the plain fetch,
 * but own copies of the values they need.
 */
#include "Repositories/ActionItemRepositorySQLite.h"

#include "Database/DatabasePool.h"
#include "Rows/ActionItemRecord.h"

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

// Holds a single placeholder, so whoever appends it binds exactly one moment. With 10:00 bound, an
// item snoozed until 10:00 matches and one snoozed until 10:01 does not, while a pending item
// matches even if its dueAt is tomorrow.
const std::string dueCondition =
    "WHERE status = 'pending' OR (status = 'snoozed' AND (snoozedUntil IS NULL OR snoozedUntil <= ?))";

QList<ActionItem> items(SQLite::Database &db, const std::string &clause, const Arguments &arguments)
{
    std::vector<ActionItem> values = fetchDomain<ActionItemRecord>(db, clause, arguments);
    return QList<ActionItem>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

QList<ActionItem> dueItems(SQLite::Database &db, const DatabaseValue &asOf)
{
    return items(db, dueCondition + " ORDER BY dueAt ASC, createdAt ASC", {asOf});
}

qint64 dueCount(SQLite::Database &db, const DatabaseValue &asOf)
{
    return fetchInteger(db, "SELECT COUNT(*) FROM action_items " + dueCondition, {asOf});
}

} // namespace

ActionItemRepositorySQLite::ActionItemRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

void ActionItemRepositorySQLite::save(const ActionItem &item, bool touchingUpdatedAt)
{
    saveValue<ActionItemRecord>(*m_db, item, touchingUpdatedAt, WriteWay::save);
}

std::optional<ActionItem> ActionItemRepositorySQLite::fetch(const QUuid &id) const
{
    return m_db->read(
        [&](SQLite::Database &db) { return fetchOneDomain<ActionItemRecord>(db, "WHERE id = ? LIMIT 1", {key(id)}); });
}

QList<ActionItem> ActionItemRepositorySQLite::fetchDue(const QDateTime &asOf) const
{
    return m_db->read([&](SQLite::Database &db) { return dueItems(db, DatabaseRecord::value(asOf)); });
}

QList<ActionItem> ActionItemRepositorySQLite::fetchByPatientId(const QUuid &patientId) const
{
    return m_db->read([&](SQLite::Database &db) {
        return items(db, "WHERE patientId = ? ORDER BY createdAt DESC", {key(patientId)});
    });
}

QList<ActionItem> ActionItemRepositorySQLite::fetchAll() const
{
    return m_db->read([](SQLite::Database &db) { return items(db, "ORDER BY createdAt DESC", {}); });
}

TolerantFetch<ActionItem> ActionItemRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) {
        return DatabaseRecord::fetchAllTolerant<ActionItemRecord>(db, "ORDER BY createdAt DESC");
    });
}

QList<ActionItem> ActionItemRepositorySQLite::fetchInsuranceInvoiceRequests(const std::optional<QUuid> &patientId,
                                                                            const std::optional<QUuid> &visitId) const
{
    std::string clause = "WHERE status IN ('pending', 'snoozed') AND kind = ?";
    Arguments arguments{toText(ActionItemKind::insuranceInvoiceRequest)};
    // Absent ids need IS NULL, because in SQL "= NULL" is never true. Placeholders are positional,
    // so arguments must grow in the order of the text: with a patient and no visit the clause ends
    // in "kind = ? AND patientId = ? AND visitId IS NULL", bound to the kind and then the patient
    // key.
    clause += patientId ? " AND patientId = ?" : " AND patientId IS NULL";
    if (patientId)
        arguments.push_back(key(*patientId));
    clause += visitId ? " AND visitId = ?" : " AND visitId IS NULL";
    if (visitId)
        arguments.push_back(key(*visitId));
    clause += " ORDER BY createdAt DESC";
    return m_db->read([&](SQLite::Database &db) { return items(db, clause, arguments); });
}

void ActionItemRepositorySQLite::deleteItem(const QUuid &id)
{
    m_db->write([&](SQLite::Database &db) { execute(db, "DELETE FROM action_items WHERE id = ?", {key(id)}); });
}

RepositoryObservation ActionItemRepositorySQLite::observeDue(const QDateTime &asOf, OnValue<QList<ActionItem>> onValue,
                                                             QObject *context, OnEnd onEnd) const
{
    // Converted once and captured by value: the fetch can run again after this call has returned,
    // when a reference to asOf could dangle. A fresh moment needs a new observation.
    const DatabaseValue moment = DatabaseRecord::value(asOf);
    return observe(
        *m_db, [moment](SQLite::Database &db) { return dueItems(db, moment); }, std::move(onValue), context,
        std::move(onEnd));
}

RepositoryObservation ActionItemRepositorySQLite::observeDueCount(const QDateTime &asOf, OnValue<qint64> onValue,
                                                                  QObject *context, OnEnd onEnd) const
{
    // Copied into the closure for the same reason as in observeDue, so a list and a count observed
    // with equal moments use equal bounds.
    const DatabaseValue moment = DatabaseRecord::value(asOf);
    return observe(
        *m_db, [moment](SQLite::Database &db) { return dueCount(db, moment); }, std::move(onValue), context,
        std::move(onEnd));
}

} // namespace mivra
