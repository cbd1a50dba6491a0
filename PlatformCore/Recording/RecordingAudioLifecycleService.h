#pragma once

#include "Database/DatabaseObservation.h"
#include "Domain/Recording.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

namespace mivra {

class FileStorageManager;
class RecordingAudioPayloadRepository;
class RecordingRepository;

// Deletes recording audio once transcription no longer needs it: at once for a transcribed
// recording of this device, 3 days after the start of one that got no transcript (the row is then
// discarded), any local copy of another device's audio, files of the recordings folder that no row
// names once 10 minutes old, and every synchronised audio payload. Discarded rows of this device
// without transcript go 7 days after their last change. A sweep runs when asked, at the next audio
// deadline of this device (one timer, kept up to date from the recordings) and 5 minutes after a
// sweep in which a file could not be deleted.
//
// Main thread only; the repository's calls block. Never throws.
class RecordingAudioLifecycleService : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 audioLifetimeSeconds = 259200;
    static constexpr qint64 orphanAgeSeconds = 600;
    static constexpr qint64 discardedRowLifetimeSeconds = 604800;
    static constexpr int retryDelayMs = 300000;

    struct SweepResult {
        qint64 audioFilesDeleted = 0;
        qint64 recordingsExpired = 0;
        qint64 discardedRowsPurged = 0;
        qint64 cloudPayloadsDeleted = 0;
        qint64 deletionFailures = 0;
        bool operator==(const SweepResult &) const = default;
    };

    RecordingAudioLifecycleService(std::shared_ptr<RecordingRepository> recordingRepository,
                                   std::shared_ptr<FileStorageManager> fileStorageManager,
                                   std::shared_ptr<RecordingAudioPayloadRepository> recordingAudioPayloadRepository,
                                   QUuid localDeviceId, std::function<QDateTime()> now = {},
                                   QObject *parent = nullptr);
    ~RecordingAudioLifecycleService() override;

    // Follows the recordings and keeps the deadline timer; a second call does nothing.
    void start();
    void stop();
    SweepResult sweep();

    // For tests: whether a deadline sweep or a retry is waiting, and when the deadline falls.
    bool isDeadlinePending() const { return m_deadline.isActive(); }
    bool isRetryPending() const { return m_retry.isActive(); }

private:
    void scheduleNextDeadline(const QList<Recording> &inventory);
    // Removes the stored file; whether nothing is left there. Counts into `result`.
    bool removeAudio(const QString &storagePath, SweepResult &result);

    std::shared_ptr<RecordingRepository> m_recordingRepository;
    std::shared_ptr<FileStorageManager> m_fileStorageManager;
    std::shared_ptr<RecordingAudioPayloadRepository> m_payloads;
    QUuid m_localDeviceId;
    std::function<QDateTime()> m_now;
    RepositoryObservation m_observation;
    QTimer m_deadline;
    QTimer m_retry;
};

} // namespace mivra
