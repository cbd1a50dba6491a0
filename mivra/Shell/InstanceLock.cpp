/*
 * Lets one instance run at a time through a lock file, which a new instance can poll until its
 * predecessor exits. A failed try is sorted into held by another process or not obtainable at all,
 * and the waiting loop reads that flag to decide whether to go on.
 */
#include "Shell/InstanceLock.h"

#include "Shell/ShellLog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace mivra {

namespace {

const QString category = QStringLiteral("sync");

} // namespace

QString InstanceLock::defaultPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("mivra.lock"));
}

InstanceLock::InstanceLock(const QString &path)
    : m_lock(path)
{
    // Only a dead holder makes the lock stale, never its age: a long-running instance keeps it.
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::tryTake()
{
    if (isHeld())
        return true;
    // QLockFile does not create missing folders, so without this a first run would fail to lock.
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    if (m_lock.tryLock(0))
        return true;
    // LockFailedError means another process holds the lock; other errors, such as a missing
    // permission, will not pass by waiting.
    m_unavailable = m_lock.error() != QLockFile::LockFailedError;
    if (m_unavailable)
        ShellLog::warning(category, QStringLiteral("Instance lock unavailable — continuing launch."));
    return false;
}

void InstanceLock::waitForPredecessor(std::chrono::milliseconds timeout, std::chrono::milliseconds poll)
{
    const auto stillRunning = [&] {
        // The cast drops fractions: a timeout of 1500 ms is logged as 1s.
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        ShellLog::info(category, QStringLiteral("Predecessor instance still running after %1s — not starting a second copy.")
                                     .arg(seconds));
    };
    if (timeout <= std::chrono::milliseconds::zero()) {
        stillRunning();
        return;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool waited = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (tryTake()) {
            if (waited)
                ShellLog::info(category, QStringLiteral("Predecessor instance exited — continuing launch."));
            return;
        }
        if (m_unavailable)
            return; // nothing to wait for
        if (!waited)
            ShellLog::debug(category, QStringLiteral("Waiting for the predecessor instance to exit"));
        // The deadline is looked at only between sleeps: with a 100 ms timeout and a 40 ms poll,
        // tries come at about 0, 40 and 80 ms, and the wait ends near 120.
        QThread::msleep(static_cast<unsigned long>(poll.count()));
        waited = true;
    }
    stillRunning();
}

} // namespace mivra
