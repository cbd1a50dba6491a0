/*
 * Stores and reads custom timeline templates through a shared database pool. A save inserts one
 * row, while the one-time fetch and the observation run the same query helper, so both deliver the
 * same order.
 */
#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"

#include "Database/DatabasePool.h"
#include "Rows/CustomTimelineTemplateRecord.h"

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

QList<CustomTimelineTemplate> templates(SQLite::Database &db)
{
    // The column's default collation: byte order, so "Zeta" comes before "alpha".
    std::vector<CustomTimelineTemplate> values = fetchDomain<CustomTimelineTemplateRecord>(db, "ORDER BY name ASC");
    // Moves each element out of the vector, which is discarded afterwards, instead of copying it.
    return QList<CustomTimelineTemplate>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

} // namespace

CustomTimelineTemplateRepositorySQLite::CustomTimelineTemplateRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

void CustomTimelineTemplateRepositorySQLite::save(const CustomTimelineTemplate &timelineTemplate, bool touchingUpdatedAt)
{
    // The insert way means that saving an edited template under its stored id fails rather than
    // replacing the row.
    saveValue<CustomTimelineTemplateRecord>(*m_db, timelineTemplate, touchingUpdatedAt, WriteWay::insert);
}

QList<CustomTimelineTemplate> CustomTimelineTemplateRepositorySQLite::fetchAll() const
{
    return m_db->read([](SQLite::Database &db) { return templates(db); });
}

RepositoryObservation CustomTimelineTemplateRepositorySQLite::observeAll(OnValue<QList<CustomTimelineTemplate>> onValue,
                                                                         QObject *context, OnEnd onEnd) const
{
    // The fetch captures nothing, so it can run again later without referring to this repository
    // object.
    return observe(*m_db, [](SQLite::Database &db) { return templates(db); }, std::move(onValue), context,
                   std::move(onEnd));
}

} // namespace mivra
