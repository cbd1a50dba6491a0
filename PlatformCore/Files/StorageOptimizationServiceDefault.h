#pragma once

#include "Domain/Calendar.h"
#include "Domain/Clock.h"
#include "Files/AudioTranscoder.h"
#include "Files/StorageOptimizationService.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <utility>

namespace mivra {

class AttachmentRepository;
class FileStorageManager;
class InsuranceInvoiceRepository;
class VisitRevisionRepository;

class StorageOptimizationServiceDefault : public StorageOptimizationService
{
public:
    // `orphanGraceInterval`: files created or modified fewer seconds ago are never orphans.
    // `logger` defaults to "com.mivra.platform.StorageOptimization"; `clock` (the system's when
    // empty) is the moment a file's age is measured from.
    StorageOptimizationServiceDefault(std::shared_ptr<AttachmentRepository> attachmentRepository,
                                      std::shared_ptr<InsuranceInvoiceRepository> insuranceInvoiceRepository,
                                      std::shared_ptr<FileStorageManager> fileStorageManager,
                                      std::shared_ptr<VisitRevisionRepository> visitRevisionRepository,
                                      Calendar calendar, double orphanGraceInterval,
                                      AudioTranscoder audioTranscoder = AudioTranscoder(),
                                      const QLoggingCategory *logger = nullptr, Clock clock = {});

    // Safe from any thread; runs go one at a time, a second waiting for the first to end.
    using StorageOptimizationService::optimize;
    StorageOptimizationResult optimize(const StorageOptimizationOptions &options,
                                       const StorageOptimizationObserver &observer) override;

    // The passes, each on its own: (files, bytes) or a count. The transcode pass adds to
    // `keptOldFiles` the old audio files whose replacement's sync payload could not be written;
    // the orphan pass of the same run keeps them.
    std::pair<int, qint64> transcodeAudioAttachments(QSet<QString> &keptOldFiles);
    std::pair<int, qint64> removeOrphanAttachmentFiles(const QSet<QString> &keptOldFiles = {});
    std::pair<int, qint64> removeOrphanInsuranceInvoiceFiles();
    int pruneRevisionHistory();

    bool isWithinGracePeriod(const QString &path, const QDateTime &now) const;

private:
    std::shared_ptr<AttachmentRepository> m_attachmentRepository;
    std::shared_ptr<InsuranceInvoiceRepository> m_insuranceInvoiceRepository;
    std::shared_ptr<FileStorageManager> m_fileStorageManager;
    std::shared_ptr<VisitRevisionRepository> m_visitRevisionRepository;
    Calendar m_calendar;
    double m_orphanGraceInterval;
    AudioTranscoder m_audioTranscoder;
    const QLoggingCategory *m_logger;
    Clock m_clock;
    std::mutex m_runMutex;
};

} // namespace mivra
