/*
 * Appends each saved provider profile as a new row and prunes the older ones in the same write.
 * fetch(), observe() and the pruning share one ordering, so the row reported as current is also
 * the first one counted as newest.
 */
#include "Repositories/ProviderProfileRepositorySQLite.h"

#include "Rows/ProviderProfileRecord.h"

namespace mivra {

namespace {

// rowid settles equal updatedAt values in favour of the row inserted later.
const char *const kNewestFirst = "ORDER BY updatedAt DESC, rowid DESC";

std::optional<ProviderProfile> fetchCurrent(SQLite::Database &db)
{
    return DatabaseRecord::fetchOneDomain<ProviderProfileRecord>(db, std::string(kNewestFirst) + " LIMIT 1", {});
}

} // namespace

ProviderProfileRepositorySQLite::ProviderProfileRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

std::optional<ProviderProfile> ProviderProfileRepositorySQLite::fetch() const
{
    return m_db->read([](SQLite::Database &db) { return fetchCurrent(db); });
}

void ProviderProfileRepositorySQLite::save(const ProviderProfile &profile, bool touchingUpdatedAt)
{
    ProviderProfileRecord record(profile);
    DatabaseRecord::stamp(record, touchingUpdatedAt, m_db->now());
    // Replaces the id that a fetched profile carries, so that saving it again adds a row instead
    // of clashing with the stored one.
    record.id = DatabaseUUIDKey(QUuid::createUuid());
    m_db->write([&](SQLite::Database &db) {
        DatabaseRecord::insert(db, record);
        std::vector<QString> ids;
        {
            // The inner block ends this SELECT before the table is changed below.
            SQLite::Statement query(db, std::string("SELECT id FROM provider_profile ") + kNewestFirst);
            while (query.executeStep())
                ids.push_back(QString::fromStdString(query.getColumn(0).getString()));
        }
        // Positions count every row, the new one included, but the row this save wrote stays
        // whole: a save with an older updatedAt must not lose what it just stored.
        const QString &saved = record.id.rawValue();
        // Starts at index 3, the fourth newest row. The SQL condition leaves rows without images
        // unwritten.
        for (std::size_t i = rowsKeepingImages; i < ids.size(); ++i) {
            if (ids[i] == saved)
                continue;
            Sql::execute(db,
                                       "UPDATE provider_profile SET signatureImageData = NULL, stampImageData = NULL "
                                       "WHERE id = ? AND (signatureImageData IS NOT NULL OR stampImageData IS NOT NULL)",
                                       {ids[i]});
        }
        // At most rowsKept remain: the oldest rows other than the saved one go.
        std::size_t remaining = ids.size();
        // Walks from the oldest row. With 31 rows and the saved one oldest, that one is skipped
        // and the next oldest goes, leaving 30.
        for (auto it = ids.rbegin(); it != ids.rend() && remaining > std::size_t(rowsKept); ++it) {
            if (*it == saved)
                continue;
            Sql::execute(db, "DELETE FROM provider_profile WHERE id = ?", {*it});
            --remaining;
        }
    });
}

RepositoryObservation ProviderProfileRepositorySQLite::observe(std::function<void(std::optional<ProviderProfile>)> onValue,
                                                               QObject *context, std::function<void()> onEnd) const
{
    return DatabaseRecord::observe(*m_db, &fetchCurrent, std::move(onValue), context, std::move(onEnd));
}

} // namespace mivra
