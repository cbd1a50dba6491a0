/*
 * Defines the abstract engine's virtual destructor, which lets implementations be deleted through
 * a SyncEngine pointer.
 */
#include "Sync/Engine/SyncEngine.h"

namespace mivra {

SyncEngine::~SyncEngine() = default;

} // namespace mivra
