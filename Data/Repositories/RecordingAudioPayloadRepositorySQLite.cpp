/*
 * Empties recording_audio_payloads in a single write on the shared pool and returns the result of
 * Sql::execute as the number of deleted rows.
 */
#include "Repositories/RecordingAudioPayloadRepositorySQLite.h"

#include "Database/DatabaseRecord.h"

namespace mivra {

RecordingAudioPayloadRepositorySQLite::RecordingAudioPayloadRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

int RecordingAudioPayloadRepositorySQLite::deleteAll()
{
    return m_db->write(
        [](SQLite::Database &db) { return Sql::execute(db, "DELETE FROM recording_audio_payloads"); });
}

} // namespace mivra
