#pragma once

#include "Archive/ArchiveImportSummary.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <stop_token>

namespace mivra {

class AppLogger;
class FileStorageManager;
class PatientBatchWriter;
class ProviderProfileRepository;

// Reads a practice archive back into the database under fresh identifiers, straight from the
// sealed stream: each patient is written as soon as its folder has been read, its files sealed
// into the store as they arrive; the manifest and the checksum, known only at the end, decide
// whether any of it stays. Everything goes into one transaction, committed only when the seal,
// the version, the layout and the checksum all hold; otherwise nothing is written and every
// restored file is removed. A patient that fails is skipped and reported; its restored files are
// removed again. An archive whose files do not come in the checksum's order is extracted into a
// private staging folder first. The archive is read, unsealed, decoded and its files sealed on a
// thread of its own, a bounded number of patients ahead of the database writes, which run on the
// caller's thread; the call blocks for as long as the archive takes, and other writes to the
// database wait meanwhile. A stop requested through the run's token (the application quitting)
// is heeded between patients and before the commit: the run then ends as a refused one does.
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
    // Removes the sealed files an interrupted import left beside the store. Called once at start,
    // before any import; failures are ignored. True when an import had not finished: the
    // application quit or was killed while it ran (the record each run keeps until it ends with a
    // result or an error the doctor is shown); the record goes too.
    static bool purgeLeftovers(const FileStorageManager &files);

    // Throws ArchiveImportError (`interrupted` once `stop` was requested), ArchiveCipher::SealError,
    // ArchiveContentError, FileError and DecodingError (the manifest), leaving the database and the
    // store as they were.
    ArchiveImportSummary importArchive(const QString &archive, const QByteArray &key,
                                       const ProgressHandler &progress = {}, std::stop_token stop = {}) const;

private:
    struct Run;

    ArchiveImportSummary importStreamed(const QString &archive, const QByteArray &key,
                                        const ProgressHandler &progress, const std::stop_token &stop) const;
    ArchiveImportSummary importExtracted(const QString &archive, const QByteArray &key,
                                         const ProgressHandler &progress, const std::stop_token &stop) const;

    std::shared_ptr<PatientBatchWriter> m_writer;
    std::shared_ptr<const FileStorageManager> m_files;
    std::shared_ptr<ProviderProfileRepository> m_profiles;
    AppLogger &m_logger;
    QUuid m_deviceId;
    QString m_stagingRoot;
};

} // namespace mivra
