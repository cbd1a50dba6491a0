#pragma once

#include "Archive/ArchiveExportInventory.h"
#include "Archive/ArchiveExportSummary.h"
#include "Archive/ArchiveRepositories.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace mivra {

class AppLogger;
class FileStorageManager;

// Writes the practice into one sealed archive file: every record through the repositories and the
// stored files decrypted, streamed entry by entry into the packed and sealed file under the
// caller's key, with the manifest and its checksum last. Only the decrypted files of one folder
// at a time lie in a private staging folder. Runs on the caller's thread (a background one: it
// blocks for as long as the practice takes).
class ArchiveExportService
{
public:
    // Fraction done, 0 to 1, from the working thread.
    using Progress = std::function<void(double)>;

    // `stagingRoot` replaces the private default (tests).
    ArchiveExportService(ArchiveRepositories repositories, std::shared_ptr<const FileStorageManager> files,
                         AppLogger &logger, QString stagingRoot = {});
    virtual ~ArchiveExportService() = default;

    // Writes the archive to `destination`, which it replaces only once the archive is whole.
    // Missing and unreadable files and undecodable rows are skipped and counted; anything else
    // (a repository, a folder or a file that cannot be written) throws, and then no archive is
    // left and the staging folder is gone.
    // Virtual so that tests can stand for a disk that damages what was written.
    virtual ArchiveExportSummary exportArchive(const QString &destination, const ArchiveExportScope &scope,
                                               const QByteArray &key, const Progress &progress = {}) const;

    // What the practice holds per content group now. Throws the repositories' errors.
    ArchiveExportInventory inventory() const;

    // The archive name of a file in a folder whose names so far are `used`: composed (NFC), "/" becomes "-",
    // an empty name "untitled", a taken one gets "-2", "-3"... before its extension. Names are
    // compared without letter case, so no two share a file on any volume.
    static QString uniqueExportFilename(const QString &name, QSet<QString> &used);

private:
    struct Run;

    ArchiveRepositories m_repositories;
    std::shared_ptr<const FileStorageManager> m_files;
    AppLogger &m_logger;
    QString m_stagingRoot;
};

} // namespace mivra
