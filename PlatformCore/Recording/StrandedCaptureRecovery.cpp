/*
 * Settles finished or left-behind capture files in two halves: the work thread reads the row,
 * judges and stores the audio and saves the row, then the main thread deletes the capture file and
 * its provenance entry. recover() feeds the captures of a crashed run through that same path and
 * afterwards clears what remains in the in-flight folder. A file's entry is removed only once the
 * file is gone, so a failed deletion can still be found later. Each recording has at most one
 * timer, which serves both deletion retries and the drop at the audio deadline.
 */
#include "Recording/StrandedCaptureRecovery.h"

#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/AudioCapture.h"
#include "Recording/ConversationSegmenter.h"
#include "Recording/InflightProvenanceStore.h"
#include "Recording/RecordingLog.h"
#include "Recording/RecordingWork.h"
#include "Repositories/RecordingRepository.h"
#include "Transcription/SpeechAudio.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>

namespace mivra {

namespace {

bool fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

// The seconds of voice a live segment would have counted in the capture, by its sound level every
// 100 ms as the segmenter hears it, up to what a segment needs to be kept; nothing when the capture
// cannot be decoded (it is then kept: what cannot be judged is not thrown away).
std::optional<double> voicedSeconds(const QString &path)
{
    // A capture that is no plain file (a pipe) can be read only once, by the store that keeps it.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    // The segmenter gets times counted from the epoch by audio position, not by the clock, so the
    // result does not depend on how fast the file decodes. The first block is stamped 100 ms, the
    // seventh 700 ms.
    ConversationSegmenter segmenter;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    segmenter.resetSegment(start);
    constexpr size_t block = SpeechAudio::sampleRate / 10;
    std::vector<float> pending;
    qint64 blocks = 0;
    try {
        SpeechAudio::decode(path, [&](const float *samples, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                // The decoder's chunks need not match the 100 ms blocks, so samples collect here
                // across calls. A last block shorter than 100 ms is never counted.
                pending.push_back(samples[i]);
                if (pending.size() < block)
                    continue;
                segmenter.ingest(dBFSLevel(pending.data(), qsizetype(block)), start.addMSecs(++blocks * 100));
                pending.clear();
                if (segmenter.rowRequested())
                    return false; // enough to keep it
            }
            return true;
        });
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return segmenter.voicedSecondsInSegment();
}

void removeItem(const QString &path)
{
    // isDir() follows links, so a link to a folder needs the extra test: only the link is removed
    // and the folder it points to keeps its contents.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

// Both `audioLifetime` and `retryDelay` are in seconds. An empty `now` falls back to the system
// clock in UTC. `work` is kept by reference and must outlive this object.
StrandedCaptureRecovery::StrandedCaptureRecovery(std::shared_ptr<RecordingRepository> recordingRepository,
                                                 std::shared_ptr<FileStorageManager> fileStorageManager,
                                                 std::shared_ptr<InflightProvenanceStore> provenance,
                                                 QString inflightDirectory, QUuid localDeviceId, double audioLifetime,
                                                 double retryDelay, std::function<QDateTime()> now,
                                                 RecordingWork &work, QObject *parent)
    : QObject(parent)
    , m_recordingRepository(std::move(recordingRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_provenance(std::move(provenance))
    , m_inflightDirectory(std::move(inflightDirectory))
    , m_localDeviceId(localDeviceId)
    , m_audioLifetime(audioLifetime)
    , m_retryDelay(retryDelay)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); })
    , m_work(work)
{
}

// The timers are children of this object and go with it. Jobs do not: a finalize job calls store()
// through `this`, so the owner must wait for the work thread before destroying this.
StrandedCaptureRecovery::~StrandedCaptureRecovery() = default;

namespace {

// The rows still capturing, or why they could not be read.
struct Inventory {
    QList<Recording> capturing;
    std::optional<QString> error;
};

} // namespace

// Reads the capturing rows on the work thread, then sorts them on the main thread: a row with a
// file is finalized, a row without one is discarded. `done` is called once, after the last
// finalize has answered.
void StrandedCaptureRecovery::recover(std::function<void(const RecoveryOutcome &)> done)
{
    // The provenance as it stands now: a capture started while this recovery runs is no leftover.
    const QMap<QUuid, QString> entries = m_provenance->entries();
    m_work.run<Inventory>(
        this,
        [repository = m_recordingRepository] {
            Inventory inventory;
            try {
                inventory.capturing = repository->fetchCapturing();
            } catch (const std::exception &error) {
                inventory.error = SafeErrorDescription::describe(error);
            }
            return inventory;
        },
        [this, entries, done = std::move(done)](const Inventory &inventory) {
            // Shared by the callbacks of one recovery, which all run on the main thread, so the
            // plain counter needs no lock.
            struct Run {
                RecoveryOutcome outcome;
                QMap<QUuid, QString> leftovers;
                int finalizing = 0;
                bool listed = false;
            };
            // Without the rows it is unknown which files are still wanted, so nothing is deleted,
            // the folder included, and the caller gets an empty outcome.
            if (inventory.error) {
                qCCritical(lcStrandedCaptureRecovery).noquote()
                    << "Capture recovery skipped: inventory unavailable:" << *inventory.error;
                if (done)
                    done({});
                return;
            }
            auto run = std::make_shared<Run>();
            run->leftovers = entries;
            // Once every capture is settled: the leftover entries, then the folder.
            const auto finishIfDone = [this, run, done] {
                // `listed` keeps the end from being reached before all rows have been looked at.
                // With two captures to finalize the count goes 2, 1, 0 and only the last answer
                // passes; with none, the direct call after the loop does.
                if (!run->listed || run->finalizing > 0)
                    return;
                // What is left here are entries without a capturing row of this device, such as a
                // capture whose row was saved as pendingTranscription just before a crash kept its
                // file from being deleted.
                for (auto it = run->leftovers.cbegin(); it != run->leftovers.cend(); ++it) {
                    discardInflightFile(it.key(), it.value());
                    run->outcome.touchedAny = true;
                }
                cleanInflightFolder();
                if (done)
                    done(run->outcome);
            };
            for (const Recording &row : inventory.capturing) {
                if (row.deviceId != m_localDeviceId)
                    continue;
                // take() removes the entry from the leftovers. Were it left in, the final pass
                // would delete the file of a capture that could not be stored and should wait for
                // its deadline.
                const std::optional<QString> path = run->leftovers.contains(row.id)
                                                        ? std::optional<QString>(run->leftovers.take(row.id))
                                                        : std::nullopt;
                run->outcome.touchedAny = true;
                if (path && fileExists(*path)) {
                    ++run->finalizing;
                    finalize(row.id, *path, true, [run, finishIfDone, id = row.id, file = *path](const FinalizeOutcome &o) {
                        if (o.kind == FinalizeOutcome::Kind::stranded)
                            run->outcome.stranded.append({id, file, o.deadline});
                        else if (o.kind == FinalizeOutcome::Kind::finalized)
                            run->outcome.finalizedAny = true;
                        --run->finalizing;
                        finishIfDone();
                    });
                } else {
                    m_provenance->remove(row.id);
                    discardRow(row.id);
                }
            }
            run->listed = true;
            finishIfDone();
        });
}

// Queued behind the jobs already given, so the check of `onlyWhileCapturing` sees what an earlier
// finalize has saved.
void StrandedCaptureRecovery::discardRow(const QUuid &recordingId, bool onlyWhileCapturing)
{
    m_work.run(this, [repository = m_recordingRepository, recordingId, onlyWhileCapturing] {
        try {
            if (onlyWhileCapturing) {
                const std::optional<Recording> row = repository->fetch(recordingId);
                if (!row || row->status != RecordingStatus::capturing)
                    return;
            }
            repository->discard(recordingId);
        } catch (const std::exception &) {
            // The row stays capturing; the next recovery handles it again.
        }
    });
}

// Deletes everything in the folder that no entry names, subfolders included, so the directory must
// hold nothing but captures. The entries are read afresh, which spares stranded captures and files
// awaiting a deletion retry.
void StrandedCaptureRecovery::cleanInflightFolder()
{
    QSet<QString> named;
    const QMap<QUuid, QString> entries = m_provenance->entries();
    for (const QString &path : entries) {
        // Both sides are compared by canonical path, so a folder reached through a link still
        // matches. That path is empty when the file does not exist, hence the absolute one as a
        // substitute.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        named.insert(resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved);
    }
    const QDir folder(m_inflightDirectory);
    // Hidden and System bring in dot files and broken links, which would otherwise stay in the
    // folder.
    const QFileInfoList items =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        const QString resolved = item.canonicalFilePath();
        if (!named.contains(resolved.isEmpty() ? item.absoluteFilePath() : resolved))
            removeItem(item.absoluteFilePath());
    }
}

// Captures given through this overload are not judged for voice; the deadline still applies to
// them.
void StrandedCaptureRecovery::finalize(const QUuid &recordingId, const QString &filePath,
                                       std::function<void(const FinalizeOutcome &)> done)
{
    finalize(recordingId, filePath, false, std::move(done));
}

void StrandedCaptureRecovery::finalize(const QUuid &recordingId, const QString &filePath, bool judgeVoice,
                                       std::function<void(const FinalizeOutcome &)> done)
{
    // The time is taken here, on the main thread, so waiting behind other jobs does not push a
    // capture past its deadline.
    m_work.run<Stored>(
        this,
        [this, recordingId, filePath, judgeVoice, now = m_now()] { return store(recordingId, filePath, now, judgeVoice); },
        [this, recordingId, filePath, done = std::move(done)](const Stored &stored) {
            const FinalizeOutcome outcome = settle(recordingId, filePath, stored);
            if (done)
                done(outcome);
        });
}

// On the work thread: touches only the database and the file store, which may be used from any.
StrandedCaptureRecovery::Stored StrandedCaptureRecovery::store(const QUuid &recordingId, const QString &filePath,
                                                               const QDateTime &now, bool judgeVoice) const
{
    std::optional<Recording> row;
    try {
        row = m_recordingRepository->fetch(recordingId);
    } catch (const std::exception &) {
        // Counted as a missing row.
    }
    Stored result;
    // The lifetime counts from the start of the recording. With 259200 s, one started on Monday at
    // 09:00 is past its deadline from Thursday 09:00 on, that moment included. Without a row it
    // counts from now, so a positive lifetime lets the capture go on to the second fetch below.
    result.deadline = (row ? row->startedAt : now).addMSecs(static_cast<qint64>(m_audioLifetime * 1000.0));
    if (result.deadline <= now) {
        result.kind = Stored::Kind::pastDeadline;
        return result;
    }

    if (judgeVoice) {
        const std::optional<double> voiced = voicedSeconds(filePath);
        const double needed = ConversationSegmenterTuning::standard().minVoicedSecondsToKeep;
        // An undecodable capture has no value here and is kept; so is one that holds exactly the
        // needed seconds.
        if (voiced && *voiced < needed) {
            qCInfo(lcStrandedCaptureRecovery).noquote()
                << QStringLiteral("Recovered capture %1 holds %2 s of voice, under the %3 s a recording keeps: discarded")
                       .arg(Uuid::toUpperText(recordingId))
                       .arg(*voiced, 0, 'f', 1)
                       .arg(needed, 0, 'f', 1);
            result.kind = Stored::Kind::voiceless;
            return result;
        }
    }

    FileStorageManager::StoredFile stored;
    try {
        stored = m_fileStorageManager->storeRecording(filePath, recordingId);
    } catch (const std::exception &error) {
        qCCritical(lcStrandedCaptureRecovery).noquote() << QStringLiteral("Failed to store recording %1: %2")
                                                               .arg(Uuid::toUpperText(recordingId),
                                                                    SafeErrorDescription::describe(error));
        result.kind = Stored::Kind::notStored;
        return result;
    }

    try {
        // Storing can take long, so the row is read again: saving the first copy would undo
        // changes made meanwhile, or bring back a deleted row.
        std::optional<Recording> current = m_recordingRepository->fetch(recordingId);
        if (!current) {
            m_fileStorageManager->deleteAttachmentFile(stored.relativePath);
            result.kind = Stored::Kind::rowGone;
            return result;
        }
        current->storagePath = stored.relativePath;
        current->fileSizeBytes = stored.size;
        // An end already recorded is kept; otherwise the time finalize() was called stands in.
        if (!current->endedAt)
            current->endedAt = now;
        current->status = RecordingStatus::pendingTranscription;
        m_recordingRepository->save(*current);
    } catch (const std::exception &error) {
        qCCritical(lcStrandedCaptureRecovery).noquote() << QStringLiteral("Failed to record stored recording %1: %2")
                                                               .arg(Uuid::toUpperText(recordingId),
                                                                    SafeErrorDescription::describe(error));
        // No row names the stored copy, so it is removed. The capture file is still in place and
        // can be finalized again.
        m_fileStorageManager->deleteAttachmentFile(stored.relativePath);
        result.kind = Stored::Kind::notStored;
        return result;
    }
    result.kind = Stored::Kind::finalized;
    return result;
}

// Back on the main thread: the capture file, its provenance and the retries.
StrandedCaptureRecovery::FinalizeOutcome StrandedCaptureRecovery::settle(const QUuid &recordingId,
                                                                         const QString &filePath, const Stored &stored)
{
    switch (stored.kind) {
    case Stored::Kind::pastDeadline:
    case Stored::Kind::voiceless:
        discardStranded(recordingId, filePath);
        return FinalizeOutcome::discarded();
    case Stored::Kind::notStored:
        // The file, its entry and the row stay until the deadline. Nothing here tries to store it
        // again before then; a new finalize() call or the next recovery may.
        schedule(recordingId, stored.deadline, [this, recordingId, filePath] { discardStranded(recordingId, filePath); });
        return FinalizeOutcome::stranded(stored.deadline);
    case Stored::Kind::rowGone:
        discardInflightFile(recordingId, filePath);
        return FinalizeOutcome::discarded();
    case Stored::Kind::finalized:
        break;
    }
    // The capture is deleted only now that the stored copy and its row are saved, so a crash in
    // between leaves a spare file rather than lost audio.
    discardInflightFile(recordingId, filePath);
    return FinalizeOutcome::finalized();
}

void StrandedCaptureRecovery::discardStranded(const QUuid &recordingId, const QString &filePath)
{
    // With neither entry nor file the capture has already been settled, perhaps by a later
    // finalize that succeeded, and its row must not be discarded by a late timer.
    if (!m_provenance->entries().contains(recordingId) && !fileExists(filePath))
        return;
    // While the file remains the row stays too; the scheduled retry discards it once the deletion
    // works.
    if (!discardInflightFile(recordingId, filePath))
        return;
    discardRow(recordingId);
}

bool StrandedCaptureRecovery::discardInflightFile(const QUuid &recordingId, const QString &filePath)
{
    // Success is judged by whether the file is still there, not by what remove() returns, so a
    // file already missing counts as deleted.
    QFile::remove(filePath);
    if (fileExists(filePath)) {
        qCCritical(lcStrandedCaptureRecovery).noquote()
            << QStringLiteral("Could not delete in-flight audio for recording %1; retrying")
                   .arg(Uuid::toUpperText(recordingId));
        const QDateTime retryAt = m_now().addMSecs(static_cast<qint64>(m_retryDelay * 1000.0));
        // The retry may belong to a finalized recording whose capture file merely would not go.
        // Discarding only a row still capturing protects that recording while still dropping one
        // that was to be discarded.
        schedule(recordingId, retryAt, [this, recordingId, filePath] {
            if (discardInflightFile(recordingId, filePath))
                discardRow(recordingId, true);
        });
        return false;
    }
    m_provenance->remove(recordingId);
    return true;
}

// Lists drops waiting for a deadline as well as deletion retries, in the order of the ids.
QList<QUuid> StrandedCaptureRecovery::scheduledRetries() const
{
    QList<QUuid> ids;
    for (const auto &[id, timer] : m_scheduled)
        ids.append(id);
    return ids;
}

void StrandedCaptureRecovery::schedule(const QUuid &recordingId, const QDateTime &at, std::function<void()> action)
{
    // A new plan replaces the old one. This matters when a stranded capture is finalized later but
    // its file cannot be deleted: the old drop at the deadline would discard the finished row.
    if (auto it = m_scheduled.find(recordingId); it != m_scheduled.end()) {
        delete it->second;
        m_scheduled.erase(it);
    }
    // A moment already past gives 0, so the action runs on a coming pass of the event loop, not
    // inside this call.
    const qint64 delay = std::max<qint64>(0, m_now().msecsTo(at));
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, recordingId, timer, action = std::move(action)] {
        // The entry goes before the action runs, because the action may schedule the same
        // recording again; otherwise that call would delete the timer whose signal is still being
        // handled.
        if (auto it = m_scheduled.find(recordingId); it != m_scheduled.end() && it->second == timer)
            m_scheduled.erase(it);
        timer->deleteLater();
        action();
    });
    m_scheduled.emplace(recordingId, timer);
    // QTimer takes an int of milliseconds: a drop three days away fits (2^31 ms is about 24 days).
    timer->start(static_cast<int>(std::min<qint64>(delay, std::numeric_limits<int>::max())));
}

} // namespace mivra
