#pragma once

#include <QString>

namespace SQLite {
class Database;
}

namespace mivra {

// The sync layer keeps its metadata in a database of its own, attached to every connection of the
// pool under one schema name so that its tables can be joined with the application's.
namespace SyncMetadataAttachment {

inline constexpr const char *schemaName = "sync_metadata";

// Attaches (creating it, mode 0600, when missing) the metadata file to `db` as `schemaName`.
// Throws SQLite::Exception.
void attach(SQLite::Database &db, const QString &metadataPath);

// Whether the metadata file is attached to `db`: only a synced practice's connections carry it.
bool isAttached(SQLite::Database &db);

} // namespace SyncMetadataAttachment
} // namespace mivra
