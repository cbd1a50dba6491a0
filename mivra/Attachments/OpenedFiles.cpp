/*
 * Opens decrypted files in other programs and removes their temporary copies when they are no
 * longer in use. Each temporary copy is remembered with its opener; releasing the opener frees its
 * copies, and a sweep asks the holder check in the background which freed ones nobody holds, then
 * deletes those. Sweeps repeat on a timer until no freed copy is left, and destruction cleans up
 * every remaining one at once.
 */
#include "Attachments/OpenedFiles.h"

#include "Async/BackgroundCall.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace mivra {

OpenedFiles::Launcher OpenedFiles::desktopLauncher()
{
    return [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

bool OpenedFiles::isHeldOpen(const QString &path)
{
    // The links in /proc show resolved paths, so the wanted path is resolved as well. It comes
    // back empty for a file that does not exist, which nobody is then said to hold.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    // Only our own user's processes can be read, which is every program the doctor opened.
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : processes) {
        // Process directories are named by number; /proc also has others, such as "sys".
        if (pid.isEmpty() || !pid.front().isDigit())
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        // A process that ended meanwhile, or whose descriptors may not be read, gives an empty
        // list and counts as no holder.
        const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : entries) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == wanted)
                return true;
        }
    }
    return false;
}

OpenedFiles::OpenedFiles(Launcher launcher, HolderCheck holders, std::chrono::milliseconds sweepInterval,
                         QObject *parent)
    : QObject(parent)
    , m_launcher(std::move(launcher))
    , m_holders(std::move(holders))
{
    m_sweepTimer.setInterval(sweepInterval);
    connect(&m_sweepTimer, &QTimer::timeout, this, &OpenedFiles::sweep);
}

OpenedFiles::~OpenedFiles()
{
    for (Entry &entry : m_entries)
        entry.file->cleanup();
}

bool OpenedFiles::open(FileStorageManager::DecryptedFile file, const QObject *opener)
{
    // Shared because a running check holds the file alongside its entry.
    auto shared = std::make_shared<FileStorageManager::DecryptedFile>(std::move(file));
    // A failed launch gets no entry, so no later sweep would remove the copy; it has to go here.
    if (!m_launcher(shared->url())) {
        shared->cleanup();
        return false;
    }
    // A stored file that was never sealed is opened where it lies and never removed.
    if (shared->isTemporary())
        m_entries.push_back(Entry{std::move(shared), opener});
    return true;
}

void OpenedFiles::release(const QObject *opener)
{
    bool released = false;
    for (Entry &entry : m_entries) {
        if (entry.opener == opener) {
            entry.opener = nullptr;
            released = true;
        }
    }
    if (released) {
        sweep();
        // A copy still held during the first sweep is tried again at each interval.
        m_sweepTimer.start();
    }
}

QStringList OpenedFiles::paths() const
{
    QStringList paths;
    for (const Entry &entry : m_entries)
        paths.append(entry.file->url());
    return paths;
}

void OpenedFiles::sweep()
{
    // One check runs at a time. A sweep asked for meanwhile is dropped, and the timer picks up
    // copies freed since the check began.
    if (m_sweeping)
        return;
    std::vector<std::shared_ptr<FileStorageManager::DecryptedFile>> released;
    for (const Entry &entry : m_entries) {
        if (!entry.opener)
            released.push_back(entry.file);
    }
    if (released.empty()) {
        m_sweepTimer.stop();
        Q_EMIT swept();
        return;
    }
    m_sweeping = true;
    // The check ends with this object (runInBackground): the holder check it calls is ours.
    runInBackground(
        this,
        [released, holders = m_holders] {
            std::vector<std::shared_ptr<FileStorageManager::DecryptedFile>> unused;
            for (const auto &file : released) {
                if (!holders(file->url()))
                    unused.push_back(file);
            }
            return unused;
        },
        [this](const std::vector<std::shared_ptr<FileStorageManager::DecryptedFile>> &unused) {
            m_sweeping = false;
            // Matched by shared pointer rather than position, as entries may have been added while
            // the check ran.
            std::erase_if(m_entries, [&](const Entry &entry) {
                const bool remove = !entry.opener && std::find(unused.begin(), unused.end(), entry.file) != unused.end();
                if (remove)
                    entry.file->cleanup();
                return remove;
            });
            // Copies still held, or freed during the check, keep the timer going: with three freed
            // and two unused, one stays and is checked again.
            if (std::none_of(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return !entry.opener; }))
                m_sweepTimer.stop();
            Q_EMIT swept();
        });
}

} // namespace mivra
