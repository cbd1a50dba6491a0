#include "Repositories/RecordingAudioPayloadRepositorySQLite.h"

#include "Repositories/RepositorySupport.h"

namespace mivra {

RecordingAudioPayloadRepositorySQLite::RecordingAudioPayloadRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

int RecordingAudioPayloadRepositorySQLite::deleteAll()
{
    return m_db->write(
        [](SQLite::Database &db) { return RepositorySupport::execute(db, "DELETE FROM recording_audio_payloads"); });
}

} // namespace mivra
