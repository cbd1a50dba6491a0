#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace mivra {

class DatabasePool;
class MivraContainer;
class MivraSyncHooks;
class SyncEngine;
class SyncStatus;
struct LaunchServices;

// Makes this process's sync preferences (the launch decision over the practice-wide preferences,
// the keychain's device identity and this device's settings) and fills the shell's sync slots
// with them and the container's sync status. A lockout is preceded by a backup of the whole
// practice, made through a database opened for it alone and closed again before anything is
// removed. Main thread, once, before the launch decision.
namespace SyncLaunch {

void install(LaunchServices &services, const MivraContainer &container);

// A launch that turned synced cleared the sync metadata: every row is queued to be sent again,
// before the engine's first send. After a successful bootstrap; does nothing without an engine.
void queueFullReupload(const MivraContainer &container);

// The file store's folders that files received inside synced rows are written to.
struct FileFolders {
    QString attachments;
    QString insuranceInvoices;
};

// The sync hooks of a synced run over the engine and the sync status: the account, the engine's
// activity, manual and automatic attempts (each writing the files it brought), and after a sync
// has gone idle the file write-back, the repairs and then `onIdleAfterSync`. The hooks check the
// account once made.
std::unique_ptr<MivraSyncHooks> makeHooks(std::shared_ptr<SyncEngine> engine, std::shared_ptr<SyncStatus> status,
                                          DatabasePool &database, FileFolders files,
                                          std::function<void()> onIdleAfterSync);

} // namespace SyncLaunch
} // namespace mivra
