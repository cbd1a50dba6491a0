#pragma once

#include "Archive/ArchiveImportSummary.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace mivra {

class AppLogger;
class FileStorageManager;
class PatientBatchWriter;
class ProviderProfileRepository;

// Reads a practice archive back into the database under fresh identifiers: the archive is
// opened into a private staging folder, checked (seal, version, layout, checksum) before anything
// is written, then imported one patient per transaction and the practice data in one more. A
// patient that fails is skipped and reported; its restored files are removed again. Runs on the
// caller's thread and blocks for as long as the archive takes.
class ArchiveImportService
{
public:
    using ProgressHandler = std::function<void(const ArchiveImportProgress &)>;

    // `deviceId` marks the imported recordings as this device's; `stagingRoot` replaces the
    // private default (tests).
    ArchiveImportService(std::shared_ptr<PatientBatchWriter> writer, std::shared_ptr<const FileStorageManager> files,
                         std::shared_ptr<ProviderProfileRepository> profiles, AppLogger &logger, QUuid deviceId,
                         QString stagingRoot = {});

    static bool isEncryptedArchive(const QString &path);

    // Throws ArchiveImportError, ArchiveCipher::SealError, ArchiveContentError, FileError and
    // DecodingError (the manifest), all before the database is touched.
    ArchiveImportSummary importArchive(const QString &archive, const QByteArray &key,
                                       const ProgressHandler &progress = {}) const;

private:
    struct Run;

    std::shared_ptr<PatientBatchWriter> m_writer;
    std::shared_ptr<const FileStorageManager> m_files;
    std::shared_ptr<ProviderProfileRepository> m_profiles;
    AppLogger &m_logger;
    QUuid m_deviceId;
    QString m_stagingRoot;
};

} // namespace mivra
