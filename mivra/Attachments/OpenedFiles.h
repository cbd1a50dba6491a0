#pragma once

#include "Files/FileStorageManager.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace mivra {

// The decrypted copies the doctor opened in other applications. Each copy lies in the store's
// private folder (0700, the copy 0600) and is removed once the screen that opened it has closed
// and no program holds the file open any more, and at the latest when this object goes (the
// application quits). Copies left by a crash are purged at the next start.
//
// GUI thread. The check for programs holding a copy runs on the pool.
class OpenedFiles : public QObject
{
    Q_OBJECT

public:
    // Hands a readable file to the desktop's default application; whether it could.
    using Launcher = std::function<bool(const QString &path)>;
    // Whether any program holds the file open; the default reads /proc.
    using HolderCheck = std::function<bool(const QString &path)>;

    static Launcher desktopLauncher();
    static bool isHeldOpen(const QString &path);

    explicit OpenedFiles(Launcher launcher = desktopLauncher(), HolderCheck holders = &OpenedFiles::isHeldOpen,
                         std::chrono::milliseconds sweepInterval = std::chrono::seconds(10), QObject *parent = nullptr);
    // Removes every copy still kept.
    ~OpenedFiles() override;

    // Opens the copy for `opener`, keeping it while the opener lives; false when no application
    // took it (the copy is removed at once).
    bool open(FileStorageManager::DecryptedFile file, const QObject *opener);
    // The opener has closed: its copies go as soon as no program holds them.
    void release(const QObject *opener);
    // The copies kept now.
    QStringList paths() const;
    // Removes the released copies no program holds open; the next check follows on its own.
    void sweep();

Q_SIGNALS:
    // A sweep ended (tests wait for it).
    void swept();

private:
    struct Entry {
        std::shared_ptr<FileStorageManager::DecryptedFile> file;
        const QObject *opener = nullptr;
    };

    Launcher m_launcher;
    HolderCheck m_holders;
    std::vector<Entry> m_entries;
    QTimer m_sweepTimer;
    bool m_sweeping = false;
};

} // namespace mivra
