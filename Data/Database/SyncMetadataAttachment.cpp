/*
 * Attaches the sync metadata database to a connection and tells whether one is attached.
 */
#include "Database/SyncMetadataAttachment.h"

#include "Database/PrivateFiles.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace mivra::SyncMetadataAttachment {

void attach(SQLite::Database &db, const QString &metadataPath)
{
    // The file is created before ATTACH, because SQLite would otherwise create a missing one
    // itself, with its own default permissions.
    PrivateFiles::createFile(metadataPath);
    SQLite::Statement statement(db, std::string("ATTACH DATABASE ? AS ") + schemaName);
    statement.bind(1, metadataPath.toStdString());
    statement.exec();
}

bool isAttached(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT 1 FROM pragma_database_list WHERE name = ?");
    query.bind(1, schemaName);
    return query.executeStep();
}

} // namespace mivra::SyncMetadataAttachment
