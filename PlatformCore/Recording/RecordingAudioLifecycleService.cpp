/*
 * Removes recording audio from this device once it has a transcript, has outlived its lifetime or
 * belongs to no pending recording. start() observes the pending recordings, and each inventory
 * delivered sets a one-shot deadline for the earliest one due; the deadline then runs sweep(). A
 * sweep goes through payloads, pending rows, unreferenced files and discarded rows in that order,
 * and files that could not be deleted arm a separate retry timer. sweep() can also be called
 * directly and returns its counts.
 */
#include "Recording/RecordingAudioLifecycleService.h"

#include "Domain/Recording.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/RecordingLog.h"
#include "Repositories/RecordingAudioPayloadRepository.h"
#include "Repositories/RecordingRepository.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace mivra {

namespace {

bool hasTranscript(const Recording &recording)
{
    // The status counts as well, so a row marked transcribed is treated as done even if it carries
    // no transcript.
    return recording.hasTranscript() || recording.status == RecordingStatus::transcribed;
}

} // namespace

RecordingAudioLifecycleService::RecordingAudioLifecycleService(
    std::shared_ptr<RecordingRepository> recordingRepository, std::shared_ptr<FileStorageManager> fileStorageManager,
    std::shared_ptr<RecordingAudioPayloadRepository> recordingAudioPayloadRepository, QUuid localDeviceId,
    std::function<QDateTime()> now, QObject *parent)
    : QObject(parent)
    , m_recordingRepository(std::move(recordingRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_payloads(std::move(recordingAudioPayloadRepository))
    , m_localDeviceId(localDeviceId)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::CoarseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { sweep(); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryDelayMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { sweep(); });
}

RecordingAudioLifecycleService::~RecordingAudioLifecycleService() = default;

void RecordingAudioLifecycleService::start()
{
    // A second start() keeps the running observation instead of adding another.
    if (m_observation)
        return;
    m_observation = m_recordingRepository->observePendingTranscription(
        [this](const QList<Recording> &inventory) { scheduleNextDeadline(inventory); }, this);
}

void RecordingAudioLifecycleService::stop()
{
    m_observation.reset();
    m_deadline.stop();
    m_retry.stop();
}

void RecordingAudioLifecycleService::scheduleNextDeadline(const QList<Recording> &inventory)
{
    // The old deadline goes first, so an inventory with nothing due leaves no timer running.
    m_deadline.stop();
    std::optional<QDateTime> earliest;
    for (const Recording &recording : inventory) {
        // Other devices' recordings and running captures set no deadline, as their audio does not
        // expire by age here.
        if (recording.deviceId != m_localDeviceId || recording.status == RecordingStatus::capturing)
            continue;
        // A transcribed recording is due at the epoch, which makes the delay 0 and runs the sweep
        // as soon as the event loop gets to it.
        const QDateTime due = hasTranscript(recording) ? QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)
                                                       : recording.startedAt.addSecs(audioLifetimeSeconds);
        if (!earliest || due < *earliest)
            earliest = due;
    }
    if (!earliest)
        return;
    const qint64 delay = std::max<qint64>(0, m_now().msecsTo(*earliest));
    // The timer takes an int of milliseconds, so a longer wait is cut to about 24.8 days.
    m_deadline.start(static_cast<int>(std::min<qint64>(delay, std::numeric_limits<int>::max())));
}

bool RecordingAudioLifecycleService::removeAudio(const QString &storagePath, SweepResult &result)
{
    // Looked up before the removal, so that a path without a file is not counted as a deleted
    // file.
    const bool existed = m_fileStorageManager->attachmentFileExists(storagePath);
    if (!m_fileStorageManager->removeAttachmentFile(storagePath)) {
        ++result.deletionFailures;
        return false;
    }
    if (existed)
        ++result.audioFilesDeleted;
    return true;
}

RecordingAudioLifecycleService::SweepResult RecordingAudioLifecycleService::sweep()
{
    // One time is used throughout, so every age in this sweep is measured against the same moment.
    const QDateTime now = m_now();
    SweepResult result;
    try {
        result.cloudPayloadsDeleted = m_payloads->deleteAll();
    } catch (const std::exception &) {
        result.cloudPayloadsDeleted = 0;
    }

    QList<Recording> inventory;
    try {
        inventory = m_recordingRepository->fetchPendingTranscription();
    } catch (const std::exception &error) {
        qCCritical(lcRecordingAudioLifecycle).noquote()
            << "Recording audio sweep skipped: inventory unavailable:" << SafeErrorDescription::describe(error);
        // Going on without the inventory would leave the referenced set empty, and old files of
        // pending recordings would be deleted as orphans.
        return result;
    }

    QSet<QString> referenced;
    for (const Recording &recording : std::as_const(inventory)) {
        // The path is noted before any skip, which protects the file of a running capture from the
        // orphan pass below. A file whose deletion fails here is also not tried twice in one
        // sweep.
        if (recording.storagePath)
            referenced.insert(*recording.storagePath);
        const bool own = recording.deviceId == m_localDeviceId;
        if (own && recording.status == RecordingStatus::capturing)
            continue;
        if (own && hasTranscript(recording)) {
            // The path is cleared only after the file is gone; the row itself stays, since it
            // holds the finished recording.
            if (recording.storagePath && removeAudio(*recording.storagePath, result)) {
                try {
                    m_recordingRepository->clearStoragePath(recording.id);
                } catch (const std::exception &) {
                    // The next sweep finds no file and clears the path again.
                }
            }
        } else if (own) {
            // A recording exactly as old as the lifetime is already expired.
            if (now < recording.startedAt.addSecs(audioLifetimeSeconds))
                continue;
            // If the file cannot be deleted the row is kept, because it still carries the path
            // needed for the next attempt.
            if (recording.storagePath && !removeAudio(*recording.storagePath, result))
                continue;
            try {
                m_recordingRepository->discard(recording.id);
                ++result.recordingsExpired;
            } catch (const std::exception &) {
                // Not expired yet as far as the row goes: the next sweep tries again.
            }
        } else if (recording.storagePath && m_fileStorageManager->attachmentFileExists(*recording.storagePath)) {
            // A copy of another device's recording goes whatever its age or status, while its row
            // is left unchanged.
            removeAudio(*recording.storagePath, result);
        }
    }

    for (const FileStorageManager::RecordingFile &file : m_fileStorageManager->recordingFiles()) {
        if (referenced.contains(file.relativePath))
            continue;
        // A file without a valid modification time counts as dating from 1970 and so as old
        // enough. The minimum age spares fresh files that no fetched row names yet.
        const QDateTime modified = file.modifiedAt.isValid() ? file.modifiedAt : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        if (modified.secsTo(now) >= orphanAgeSeconds)
            removeAudio(file.relativePath, result);
    }

    QList<Recording> discarded;
    try {
        discarded = m_recordingRepository->fetchDiscarded(now.addSecs(-discardedRowLifetimeSeconds));
    } catch (const std::exception &) {
        // Nothing purged this time.
    }
    for (const Recording &recording : std::as_const(discarded)) {
        // Rows of other devices and rows with a transcript are kept even after being discarded.
        if (recording.deviceId != m_localDeviceId || hasTranscript(recording))
            continue;
        try {
            m_recordingRepository->deleteRecording(recording.id);
            ++result.discardedRowsPurged;
        } catch (const std::exception &) {
            // The row stays for the next sweep.
        }
    }

    // A retry already waiting is not restarted, so frequent sweeps with failures cannot keep
    // pushing it back.
    if (result.deletionFailures > 0 && !m_retry.isActive())
        m_retry.start();

    // A sweep that changed nothing and failed at no deletion is not logged.
    if (result != SweepResult{}) {
        qCInfo(lcRecordingAudioLifecycle).noquote()
            << QStringLiteral("Recording audio sweep: %1 file(s) deleted, %2 deletion failure(s), %3 expired, "
                              "%4 discarded row(s) purged, %5 cloud payload(s) deleted")
                   .arg(result.audioFilesDeleted)
                   .arg(result.deletionFailures)
                   .arg(result.recordingsExpired)
                   .arg(result.discardedRowsPurged)
                   .arg(result.cloudPayloadsDeleted);
    }
    return result;
}

} // namespace mivra
