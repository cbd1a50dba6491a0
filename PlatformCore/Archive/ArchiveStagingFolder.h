#pragma once

#include <QString>

namespace mivra {

// A private work folder of one export, import or backup download: "mivra-archive/<kind>-<UUID>"
// in the user's runtime folder (the cache folder where there is none), mode 0700, so decrypted
// patient files are never in the shared temporary folder. Removed with everything in it when the
// object goes, on every path out of the operation.
class ArchiveStagingFolder
{
public:
    // Throws FileError when the folder cannot be made. `root` replaces defaultRoot() (tests).
    explicit ArchiveStagingFolder(const QString &kind, const QString &root = {});
    ~ArchiveStagingFolder();
    ArchiveStagingFolder(const ArchiveStagingFolder &) = delete;
    ArchiveStagingFolder &operator=(const ArchiveStagingFolder &) = delete;

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;

    static QString defaultRoot();
    // Removes what earlier runs left behind (a crash, a power cut). Called once at start, before
    // any archive work; failures are ignored.
    static void purgeStale(const QString &root = {});

private:
    QString m_path;
};

} // namespace mivra
