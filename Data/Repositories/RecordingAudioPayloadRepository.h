#pragma once

namespace mivra {

// The recordings' audio contents kept for synchronisation.
class RecordingAudioPayloadRepository
{
public:
    virtual ~RecordingAudioPayloadRepository() = default;

    // Empties the payload table; answers the number of rows deleted. Throws the database's errors.
    virtual int deleteAll() = 0;
};

} // namespace mivra
