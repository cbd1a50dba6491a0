#pragma once

#include "Repositories/RecordingAudioPayloadRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// The audio payload repository over the shared database pool.
class RecordingAudioPayloadRepositorySQLite : public RecordingAudioPayloadRepository
{
public:
    explicit RecordingAudioPayloadRepositorySQLite(std::shared_ptr<DatabasePool> db);

    int deleteAll() override;

private:
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
