#pragma once

namespace mivra {

class MivraContainer;
struct LaunchServices;

// Fills the shell's bootstrap and stop slots with the sync engine's: the launch's database opens
// through the container (with the sync metadata when the launch runs synced) and, for a synced
// launch, the engine is made over it from this device's server settings, the keychain's password
// and the practice's export code, and starts at once. Main thread, once, before the bootstrap.
namespace SyncEngineLaunch {

void install(LaunchServices &services, MivraContainer &container);

} // namespace SyncEngineLaunch
} // namespace mivra
