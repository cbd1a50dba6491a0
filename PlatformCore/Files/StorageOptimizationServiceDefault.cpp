/*
 * Runs the storage clean-up under one lock: audio is re-encoded first, then files without a row
 * are removed, then revision history is thinned. The order matters because the audio pass hands
 * the orphan pass a set of old files that must survive this run although no row names them any
 * more. Which files and revisions go is decided by StorageOptimizationRules; this code gathers the
 * facts from the repositories and the file store and carries the decisions out. Failures on one
 * audio file are mostly logged and skipped, while others end the run.
 */
#include "Files/StorageOptimizationServiceDefault.h"

#include "Files/ContentType.h"
#include "Files/FileStorageManager.h"
#include "Files/StorageOptimizationRules.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/VisitRevisionRepository.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace mivra {

StorageOptimizationServiceDefault::StorageOptimizationServiceDefault(
    std::shared_ptr<AttachmentRepository> attachmentRepository,
    std::shared_ptr<InsuranceInvoiceRepository> insuranceInvoiceRepository,
    std::shared_ptr<FileStorageManager> fileStorageManager,
    std::shared_ptr<VisitRevisionRepository> visitRevisionRepository, Calendar calendar, double orphanGraceInterval,
    AudioTranscoder audioTranscoder, const QLoggingCategory *logger, Clock clock)
    : m_attachmentRepository(std::move(attachmentRepository))
    , m_insuranceInvoiceRepository(std::move(insuranceInvoiceRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_visitRevisionRepository(std::move(visitRevisionRepository))
    , m_calendar(std::move(calendar))
    , m_orphanGraceInterval(orphanGraceInterval)
    , m_audioTranscoder(std::move(audioTranscoder))
    , m_logger(logger ? logger : &lcStorageOptimization())
    , m_clock(std::move(clock))
{
}

StorageOptimizationResult StorageOptimizationServiceDefault::optimize(const StorageOptimizationOptions &options,
                                                                    const StorageOptimizationObserver &observer)
{
    // Two runs at once could each judge the other's fresh files as orphans.
    const std::lock_guard lock(m_runMutex);
    QElapsedTimer timer;
    timer.start();
    // Lives for one run, and stays empty when transcoding is switched off, so the orphan pass then
    // protects only what rows name.
    QSet<QString> keptOldFiles;
    StorageOptimizationResult result;
    // When `work` throws, stepFinished is not called for that step and the exception leaves
    // optimize(), so the totals of earlier steps reach the caller only through the observer. The
    // observer runs with m_runMutex held and must not call optimize() on this service, as the
    // mutex is not recursive.
    const auto step = [&](StorageOptimizationStep which, const std::function<void()> &work) {
        if (observer.stepStarted)
            observer.stepStarted(which);
        work();
        result.duration = double(timer.nsecsElapsed()) / 1e9;
        if (observer.stepFinished)
            observer.stepFinished(result);
    };
    if (options.transcodeAudioFiles) {
        step(StorageOptimizationStep::transcodingAudio, [&] {
            // Both totals are assigned only once the pass has returned; if it throws midway, they
            // stay 0.
            std::tie(result.audioFilesTranscoded, result.bytesFreedFromAudio) = transcodeAudioAttachments(keptOldFiles);
        });
    }
    if (options.orphanAttachments) {
        step(StorageOptimizationStep::removingUnusedFiles, [&] {
            const auto attachments = removeOrphanAttachmentFiles(keptOldFiles);
            // Stored before the invoice pass starts, then added to: 3 attachments and 2 invoices
            // give 5.
            result.orphanFilesRemoved = attachments.first;
            result.bytesFreedFromOrphans = attachments.second;
            const auto invoices = removeOrphanInsuranceInvoiceFiles();
            result.orphanFilesRemoved += invoices.first;
            result.bytesFreedFromOrphans += invoices.second;
        });
    }
    if (options.revisionHistory)
        step(StorageOptimizationStep::pruningRevisions, [&] { result.revisionsRemoved = pruneRevisionHistory(); });
    // Taken again here so that a run with no step enabled also reports its time.
    result.duration = double(timer.nsecsElapsed()) / 1e9;
    return result;
}

std::pair<int, qint64> StorageOptimizationServiceDefault::transcodeAudioAttachments(QSet<QString> &keptOldFiles)
{
    int count = 0;
    qint64 bytes = 0;
    // This read stands outside the try blocks below, so its failure ends the whole pass instead of
    // skipping one attachment.
    const QList<VisitAttachment> all = m_attachmentRepository->fetchAll();
    for (const VisitAttachment &attachment : all) {
        if (!ContentType::isCoreAudioFormat(attachment.contentType))
            continue;
        if (!m_fileStorageManager->attachmentFileExists(attachment.storagePath)) {
            qCDebug((*m_logger)).noquote() << "CAF not found on disk, skipping:" << attachment.storagePath;
            continue;
        }
        // The optional lets the copy be made inside the try and still exist afterwards, when the
        // transcoder reads it.
        std::optional<FileStorageManager::DecryptedFile> copy;
        try {
            copy.emplace(m_fileStorageManager->decryptedAttachmentCopy(attachment.storagePath));
        } catch (const std::exception &error) {
            qCCritical((*m_logger)).noquote()
                << "Failed to decrypt CAF for transcode:" << SafeErrorDescription::describe(error);
            continue;
        }
        const auto transcoded = m_audioTranscoder.transcode(copy->url(), attachment.filename);
        // Without a result the row and its file stay as they were, and the attachment is not
        // counted.
        if (!transcoded)
            continue;

        FileStorageManager::StoredFile stored;
        try {
            stored = m_fileStorageManager->storeAttachment(transcoded->url, attachment.visitId);
        } catch (const std::exception &error) {
            qCCritical((*m_logger)).noquote()
                << "Failed to store transcoded M4A:" << SafeErrorDescription::describe(error);
            QFile::remove(transcoded->url);
            continue;
        }
        // The store has its own file by now, so the transcoder's output is removed here, as it is
        // on the failure path above.
        QFile::remove(transcoded->url);

        // The row is switched to the new file before the old one is deleted. The other way round,
        // a failed update would leave the row naming a file that is gone.
        try {
            m_attachmentRepository->updateStoredFile(attachment.id, stored.relativePath, transcoded->filename,
                                                     transcoded->contentType, stored.size);
        } catch (const std::exception &error) {
            // The new file stays without a row until a later orphan pass; row and old file are intact.
            qCCritical((*m_logger)).noquote()
                << "Failed to update attachment record after transcode:" << SafeErrorDescription::describe(error);
            continue;
        }
        try {
            m_attachmentRepository->storeFilePayload(attachment.id, m_fileStorageManager->attachmentsDirectory());
        } catch (const std::exception &error) {
            // Until the row's payload carries the new file, the old one is not given up.
            qCCritical((*m_logger)).noquote()
                << "Failed to refresh sync payload after transcode (audio will be missing from iCloud until "
                   "re-refreshed):"
                << SafeErrorDescription::describe(error);
            // The row already names the new file, so without this entry the orphan pass could take
            // the old one. The attachment adds nothing to the count or the bytes.
            keptOldFiles.insert(attachment.storagePath);
            continue;
        }
        m_fileStorageManager->deleteAttachmentFile(attachment.storagePath);
        ++count;
        // A recorded 5000 bytes against a stored 1200 adds 3800; a recorded size smaller than the
        // new one adds 0, so one attachment can't lower the total.
        bytes += std::max<qint64>(0, attachment.fileSize - stored.size);
    }
    return {count, bytes};
}

std::pair<int, qint64> StorageOptimizationServiceDefault::removeOrphanAttachmentFiles(const QSet<QString> &keptOldFiles)
{
    QSet<QString> referenced = m_attachmentRepository->allStoragePaths();
    // Needed only in this first filter: the second one can only shrink the candidates, so a kept
    // file doesn't come back.
    referenced.unite(keptOldFiles);
    QSet<QString> candidates =
        StorageOptimizationRules::unreferencedPaths(m_fileStorageManager->storedAttachmentPaths(), referenced);
    // A row written during the scan protects its file.
    candidates = StorageOptimizationRules::unreferencedPaths(candidates, m_attachmentRepository->allStoragePaths());

    // Read once, so that the whole pass measures age from the same moment.
    const QDateTime now = nowFrom(m_clock);
    const QString folder = m_fileStorageManager->attachmentsDirectory();
    int count = 0;
    qint64 bytes = 0;
    for (const QString &candidate : std::as_const(candidates)) {
        // Candidates are relative to the folder, but the dates are read from disk and need the
        // full path. The delete call below takes the relative one.
        if (isWithinGracePeriod(QDir(folder).filePath(candidate), now))
            continue;
        // The test is whether a size came back, not its value: a removed file of 0 bytes still
        // counts as one file.
        if (const auto size = m_fileStorageManager->deleteAttachmentFileReturningSize(candidate)) {
            ++count;
            bytes += *size;
        }
    }
    // Comes after the deletions, since these may have emptied folders.
    m_fileStorageManager->removeEmptyAttachmentFolders();
    return {count, bytes};
}

std::pair<int, qint64> StorageOptimizationServiceDefault::removeOrphanInsuranceInvoiceFiles()
{
    QSet<QString> candidates = StorageOptimizationRules::unreferencedPaths(
        m_fileStorageManager->storedInsuranceInvoiceFileNames(), m_insuranceInvoiceRepository->allStoragePaths());
    // C++ does not fix which argument of the call above is evaluated first, so the rows may have
    // been read before the folder was listed. This second read surely follows the listing and
    // spares a file whose row was written in between.
    candidates =
        StorageOptimizationRules::unreferencedPaths(candidates, m_insuranceInvoiceRepository->allStoragePaths());

    const QDateTime now = nowFrom(m_clock);
    const QString folder = m_fileStorageManager->insuranceInvoicesDirectory();
    int count = 0;
    qint64 bytes = 0;
    for (const QString &candidate : std::as_const(candidates)) {
        if (isWithinGracePeriod(QDir(folder).filePath(candidate), now))
            continue;
        if (const auto size = m_fileStorageManager->deleteInsuranceInvoiceFileReturningSize(candidate)) {
            ++count;
            bytes += *size;
        }
    }
    return {count, bytes};
}

int StorageOptimizationServiceDefault::pruneRevisionHistory()
{
    int count = 0;
    for (const QUuid &visitId : m_visitRevisionRepository->visitIDsWithRevisions()) {
        // revisionsToPrune() takes the list's order as given, so fetchByVisitId() has to deliver
        // the newest revision first.
        const QList<QUuid> doomed =
            StorageOptimizationRules::revisionsToPrune(m_visitRevisionRepository->fetchByVisitId(visitId), m_calendar);
        if (doomed.isEmpty())
            continue;
        // Deletion goes visit by visit. If a later visit throws, the earlier ones stay pruned,
        // though the count is lost with the exception.
        m_visitRevisionRepository->deleteByIds(doomed);
        count += int(doomed.size());
    }
    return count;
}

bool StorageOptimizationServiceDefault::isWithinGracePeriod(const QString &path, const QDateTime &now) const
{
    // An interval of 0 or less makes this false for every file, so orphans are then removed
    // whatever their age.
    return StorageOptimizationRules::isWithinGracePeriod(path, now, m_orphanGraceInterval);
}

} // namespace mivra
