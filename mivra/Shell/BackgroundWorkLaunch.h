#pragma once

namespace mivra {

class MivraContainer;
struct LaunchServices;

// Fills the shell's slots for the launch's background work from the container: the real invoice
// reader (the AI tools in the tool folder) and its queue, the legacy invoice recovery,
// transcription, and recording (stranded captures, audio retention, the quit rule's session, the
// windows' recording controller). Main thread, once the database is ready and before the launch
// tasks start.
namespace BackgroundWorkLaunch {

void install(LaunchServices &services, MivraContainer &container);

} // namespace BackgroundWorkLaunch
} // namespace mivra
