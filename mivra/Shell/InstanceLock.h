#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

namespace mivra {

// One running instance at a time: the lock file is held for the life of the process, so a new
// instance (a relaunch above all) does not open the database while the old one is still quitting.
// The lock of a process that died is taken over at once. The holder lets it go only when it is
// destroyed: the application keeps it in a static made before the database's, so it goes last.
class InstanceLock
{
public:
    // "mivra.lock" in $XDG_RUNTIME_DIR, or in the data folder when there is no runtime folder.
    static QString defaultPath();

    explicit InstanceLock(const QString &path = defaultPath());

    // One look: true when this process now holds the lock.
    bool tryTake();

    // For a relaunch: returns once this process holds the lock or `timeout` has passed, looking
    // every `poll`. Logs "Predecessor instance exited — continuing launch." (category "sync")
    // when it had to wait, and "Predecessor instance still running after <n>s — not starting a
    // second copy." when the time ran out; a timeout of zero or less logs the latter at once
    // without looking. Blocks the calling thread.
    void waitForPredecessor(std::chrono::milliseconds timeout,
                            std::chrono::milliseconds poll = std::chrono::milliseconds(100));

    bool isHeld() const { return m_lock.isLocked(); }
    // Another live process holds the lock. False when this one does, or when no lock can be made
    // here (an unwritable folder), where there is nothing to wait for or hand over to.
    bool isHeldByAnother() const { return !isHeld() && !m_unavailable; }

private:
    QLockFile m_lock;
    bool m_unavailable = false;
};

} // namespace mivra
