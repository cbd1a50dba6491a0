/*
 * Drains a queue of recordings on a private thread pool: a kick starts one worker, which runs
 * passes until no kick is pending. Each pass refetches the retryable recordings and takes them one
 * at a time through a second pool task that decrypts the audio and transcribes it, while the
 * worker waits for the result, the recording's audio deadline or a stop. The worker then writes
 * the outcome to the repository and removes audio that is no longer needed. A mutex guards the run
 * flags shared by callers and worker; what the object publishes is posted to its own thread as
 * queued calls. Stopping is final: later kicks are ignored.
 */
#include "Transcription/TranscriptionQueueService.h"

#include "Domain/Recording.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppError.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LogCategories.h"
#include "Repositories/RecordingRepository.h"
#include "Repositories/RecordingRepositoryError.h"
#include "Transcription/FileTranscriptionError.h"
#include "Transcription/FileTranscriptionService.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QSettings>

#include <chrono>

namespace mivra {

// The temporary decrypted copy of one attempt, deleted exactly once by whichever of the attempt
// and the queue lets go of it last: the queue releases it when it is done with the recording
// (also after abandoning the attempt at the deadline); a copy the attempt makes after that release
// is deleted by the attempt itself.
class TranscriptionQueueService::DecryptedCopyOwner
{
public:
    // Keeps the copy unless the queue has let go already; whether it was kept.
    bool keep(FileStorageManager::DecryptedFile &copy)
    {
        // Sealing and keeping exclude each other here, so a copy is either stored before the
        // release, which then cleans it up, or refused and left to the caller.
        std::lock_guard lock(m_mutex);
        if (m_sealed)
            return false;
        m_file.emplace(std::move(copy));
        return true;
    }

    // Seals the owner for good and deletes the copy if one was kept. The file is swapped out under
    // the lock and cleaned up after it, so the deletion does not hold up a concurrent keep(). A
    // second call finds nothing to delete.
    void release()
    {
        std::optional<FileStorageManager::DecryptedFile> file;
        {
            std::lock_guard lock(m_mutex);
            m_sealed = true;
            file.swap(m_file);
        }
        if (file)
            file->cleanup();
    }

private:
    std::mutex m_mutex;
    std::optional<FileStorageManager::DecryptedFile> m_file;
    bool m_sealed = false;
};

namespace {

using Outcome = TranscriptionQueueService::Outcome;

Outcome failed(const QString &message)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::failed;
    outcome.message = message;
    return outcome;
}

// Turns a captured exception into text by rethrowing it and catching by type. The pointer must
// hold an exception: rethrowing a null one is undefined.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FileTranscriptionError &transcriptionError) {
        return transcriptionError.localizedDescription();
    } catch (...) {
        return AppError::localizedDescription(std::current_exception());
    }
}

// Tells a row that no longer takes a transcript from a real write failure, which has to be
// recorded. Other repository error codes and other exception types give false.
bool isNotAwaitingTranscription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RecordingRepositoryError &repositoryError) {
        return repositoryError.code() == RecordingRepositoryError::Code::notAwaitingTranscription;
    } catch (...) {
        return false;
    }
}

// Handover from the attempt to the waiting worker. The outcome stays empty until the attempt ends,
// and the mutex guards it. The condition variable is the `_any` kind because only that one can
// wait on a stop token as well.
struct AttemptResult {
    std::mutex mutex;
    std::condition_variable_any ready;
    std::optional<Outcome> outcome;
};

} // namespace

TranscriptionQueueService::TranscriptionQueueService(std::shared_ptr<RecordingRepository> recordingRepository,
                                                     std::shared_ptr<FileStorageManager> fileStorageManager,
                                                     std::shared_ptr<FileTranscriptionService> fileTranscriptionService,
                                                     EventBus &eventBus, const QUuid &localDeviceId, Clock now,
                                                     QObject *parent)
    : QObject(parent)
    , m_recordings(std::move(recordingRepository))
    , m_files(std::move(fileStorageManager))
    , m_transcriber(std::move(fileTranscriptionService))
    , m_eventBus(eventBus)
    , m_localDeviceId(localDeviceId)
    , m_now(std::move(now))
{
    // The worker, its attempt and one attempt abandoned at a deadline that has not yet noticed.
    m_pool.setMaxThreadCount(3);
}

TranscriptionQueueService::~TranscriptionQueueService()
{
    stop();
}

void TranscriptionQueueService::stop()
{
    {
        // Taken so that a concurrent startIfIdle() has either already put its worker in the pool,
        // where the wait below covers it, or sees the stop and starts none.
        std::lock_guard lock(m_mutex);
        m_stop.request_stop();
    }
    m_changed.notify_all();
    // Blocks until the worker, its attempt and any abandoned attempt have ended. The worker uses
    // `this` throughout, so the object may not go away earlier.
    m_pool.waitForDone();
}

bool TranscriptionQueueService::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void TranscriptionQueueService::startIfIdle()
{
    std::lock_guard lock(m_mutex);
    if (m_stop.stop_requested())
        return;
    // A running worker may already have fetched its list, so the kick is remembered as one more
    // pass. Several kicks during a pass collapse into a single extra one.
    if (m_running) {
        m_needsAnotherPass = true;
        return;
    }
    m_running = true;
    m_needsAnotherPass = false;
    m_pool.start([this, stop = m_stop.get_token()] { runWorker(stop); });
}

bool TranscriptionQueueService::waitUntilIdle(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (!m_running)
        return true;
    // Waits for the current worker to end, not for m_running to be false: a new kick could set
    // that flag again before this thread wakes, and the end would be missed. A negative timeout
    // waits without limit; otherwise false means the time ran out.
    const quint64 generation = m_workerGeneration;
    const auto done = [&] { return m_workerGeneration != generation; };
    if (timeoutMs < 0) {
        m_changed.wait(lock, done);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

void TranscriptionQueueService::runWorker(std::stop_token stop)
{
    while (true) {
        runPass(stop);
        // Held from the check of the pending kick until m_running is cleared. A kick arriving in
        // between would otherwise count on a worker that is about to leave.
        std::lock_guard lock(m_mutex);
        if (m_needsAnotherPass && !stop.stop_requested()) {
            m_needsAnotherPass = false;
            continue;
        }
        m_running = false;
        m_needsAnotherPass = false;
        ++m_workerGeneration;
        m_changed.notify_all();
        break;
    }
    QMetaObject::invokeMethod(this, &TranscriptionQueueService::idle, Qt::QueuedConnection);
}

void TranscriptionQueueService::runPass(std::stop_token stop)
{
    // Recordings already taken in this pass. One that stays retryable, say because it waits for a
    // model, would otherwise be picked again without end.
    QSet<QUuid> attempted;
    int waitingForModel = 0;
    while (!stop.stop_requested()) {
        QList<Recording> work;
        try {
            // Fetched anew for each recording, so additions join the running pass. If A was tried
            // and the list now reads A, B, C, then B is next.
            work = m_recordings->fetchRetryable(m_localDeviceId);
        } catch (...) {
            return; // the next kick tries again
        }
        const auto next = std::find_if(work.cbegin(), work.cend(),
                                       [&](const Recording &r) { return !attempted.contains(r.id); });
        if (next == work.cend()) {
            // Published only when the list is exhausted. A pass cut short by a stop or a failed
            // fetch leaves the earlier count, since its own would be partial.
            setRecordingsWaitingForModel(waitingForModel);
            return;
        }
        attempted.insert(next->id);
        if (process(*next, stop) == Waiting::forModel)
            ++waitingForModel;
    }
}

// Takes one recording from the deadline check to its stored outcome. Returns Waiting::forModel
// only when a missing model held it up, whether seen before the attempt or reported by it.
TranscriptionQueueService::Waiting TranscriptionQueueService::process(const Recording &recording, std::stop_token stop)
{
    if (recording.isPastAudioDeadline(m_now())) {
        expire(recording);
        return Waiting::no;
    }
    if (!recording.storagePath || !m_files->attachmentFileExists(*recording.storagePath))
        return Waiting::no; // looked at again in a later pass

    const QString language = recording.transcriptLanguage.value_or(QStringLiteral("en"));
    const QString locale = localeForLanguage(language);
    // Without a model every attempt would fail and use up the recording's tries: it waits instead,
    // until the doctor chooses a model (which kicks the queue) or its deadline passes.
    if (m_transcriber->transcriptionSupport(locale).kind == TranscriptionSupport::Kind::modelUnavailable)
        return Waiting::forModel;

    setProcessing(recording.id);
    const auto owner = std::make_shared<DecryptedCopyOwner>();
    const std::optional<Outcome> outcome = [&]() -> std::optional<Outcome> {
        // Shared with the attempt, which captures its services and values but not `this` or the
        // recording. An attempt abandoned at the deadline can therefore outlive this call and
        // still write its outcome somewhere valid.
        auto result = std::make_shared<AttemptResult>();
        std::stop_source attemptStop;
        m_pool.start([result, owner, files = m_files, transcriber = m_transcriber,
                      path = *recording.storagePath, locale, language, token = attemptStop.get_token()] {
            Outcome o;
            try {
                FileStorageManager::DecryptedFile copy = files->decryptedAttachmentCopy(path);
                // Read before keep(), which moves the file out of `copy`.
                const QString url = copy.url();
                if (!owner->keep(copy)) {
                    copy.cleanup();
                    o = failed(FileTranscriptionError(FileTranscriptionError::Code::cancelled).localizedDescription());
                } else {
                    const TranscriptionResult transcribed = transcriber->transcribe(url, locale, token);
                    // Audio without any text is an outcome of its own, not a failure: the
                    // recording is discarded further down.
                    if (transcribed.text.length() == 0) {
                        o.kind = Outcome::Kind::empty;
                    } else {
                        o.kind = Outcome::Kind::transcript;
                        o.transcript = transcribed.text;
                        o.language = language;
                        o.unreadableSeconds = transcribed.unreadableSeconds;
                    }
                }
            } catch (const FileTranscriptionError &error) {
                if (error.code() == FileTranscriptionError::Code::modelNotInstalled)
                    o.kind = Outcome::Kind::modelUnavailable;
                else
                    o = failed(error.localizedDescription());
            } catch (...) {
                o = failed(describe(std::current_exception()));
            }
            std::lock_guard lock(result->mutex);
            result->outcome = std::move(o);
            result->ready.notify_all();
        });

        // The deadline is measured once, then waited for on the monotonic clock.
        const qint64 remaining = std::max<qint64>(0, m_now().msecsTo(recording.audioDeadline()));
        // With 90 s left this is 90000 ms from now. A deadline that passed since the check at the
        // top is clamped to 0, so the wait ends at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(remaining);
        std::unique_lock lock(result->mutex);
        // Returns the predicate's value, so an outcome that is there when the time runs out or a
        // stop comes in still counts as finished.
        const bool finished = result->ready.wait_until(lock, stop, until, [&] { return result->outcome.has_value(); });
        if (finished)
            return result->outcome;
        attemptStop.request_stop(); // the transcription sees it and ends soon; its late outcome is dropped
        // An unfinished wait has two causes, and only the deadline may expire the recording.
        if (stop.stop_requested())
            return std::nullopt; // the queue is going away: the row stays as it is
        Outcome expired;
        expired.kind = Outcome::Kind::expired;
        return expired;
    }();

    if (outcome) {
        switch (outcome->kind) {
        case Outcome::Kind::transcript:
            // Checked again because the transcription itself takes time: a transcript that arrives
            // after the deadline is dropped and the recording expires.
            if (recording.isPastAudioDeadline(m_now())) {
                expire(recording);
                break;
            }
            try {
                m_recordings->saveTranscript(recording.id, outcome->transcript, outcome->language);
                // The audio goes only after the transcript is stored, so a failed write keeps the
                // recording's source. The path is cleared only if the file was really removed.
                if (removeAudio(*recording.storagePath)) {
                    // Caught here because the transcript is already saved: reaching the outer
                    // handler would skip the event and mark the recording as failed.
                    try {
                        m_recordings->clearStoragePath(recording.id);
                    } catch (...) {
                    }
                }
                const AppEvent event = AppEvent::transcriptionCompleted(recording.id, recording.patientId);
                QMetaObject::invokeMethod(this, [this, event] { m_eventBus.send(event); }, Qt::QueuedConnection);
                qCInfo(lcTranscriptionQueue, "Transcription completed for recording %s (%lld characters)",
                       qUtf8Printable(recording.id.toString(QUuid::WithoutBraces)), qint64(outcome->transcript.length()));
                if (outcome->unreadableSeconds > 0)
                    qCWarning(lcTranscriptionQueue,
                              "Recording %s: %.1fs of its audio could not be read; the transcript marks where",
                              qUtf8Printable(recording.id.toString(QUuid::WithoutBraces)), outcome->unreadableSeconds);
            } catch (...) {
                // A recording discarded or deleted meanwhile takes no transcript: nothing more to do.
                if (isNotAwaitingTranscription(std::current_exception()))
                    break;
                const QString reason = describe(std::current_exception());
                qCWarning(lcTranscriptionQueue, "Transcript write failed for recording %s: %s",
                          qUtf8Printable(recording.id.toString(QUuid::WithoutBraces)), qUtf8Printable(reason));
                // If this write fails too, the row keeps its status and the worker carries on with
                // the next recording.
                try {
                    m_recordings->markFailed(recording.id, reason);
                } catch (...) {
                }
            }
            break;
        case Outcome::Kind::failed:
            qCWarning(lcTranscriptionQueue, "Transcription failed for recording %s: %s",
                      qUtf8Printable(recording.id.toString(QUuid::WithoutBraces)), qUtf8Printable(outcome->message));
            try {
                m_recordings->markFailed(recording.id, outcome->message);
            } catch (...) {
            }
            break;
        case Outcome::Kind::empty:
            // File first, row second: discarding the row while the file is still there would leave
            // audio behind that no recording leads to.
            if (removeAudio(*recording.storagePath)) {
                try {
                    m_recordings->discard(recording.id);
                } catch (...) {
                }
            }
            break;
        case Outcome::Kind::expired:
            expire(recording);
            break;
        case Outcome::Kind::modelUnavailable:
            break; // looked at again once a model is chosen
        }
    }

    // Also runs after a deadline or a stop. If the attempt has not yet stored its copy, the seal
    // makes it delete the copy itself.
    owner->release();
    setProcessing(std::nullopt);
    return outcome && outcome->kind == Outcome::Kind::modelUnavailable ? Waiting::forModel : Waiting::no;
}

// Removes the audio, then discards the recording. One without a stored path has no file to remove
// and is discarded directly.
void TranscriptionQueueService::expire(const Recording &recording)
{
    if (recording.storagePath && !removeAudio(*recording.storagePath))
        return; // the file is still there: a later pass tries again
    try {
        m_recordings->discard(recording.id);
    } catch (...) {
    }
}

bool TranscriptionQueueService::removeAudio(const QString &storagePath) const
{
    return m_files->removeAttachmentFile(storagePath);
}

void TranscriptionQueueService::setProcessing(std::optional<QUuid> id)
{
    // The worker calls this from a pool thread. The comparison and the change run on the object's
    // own thread, so the field needs no lock and the signal is emitted there, only on a real
    // change.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (m_processingRecordingId == id)
                return;
            m_processingRecordingId = id;
            Q_EMIT processingRecordingIdChanged();
        },
        Qt::QueuedConnection);
}

void TranscriptionQueueService::setRecordingsWaitingForModel(int count)
{
    QMetaObject::invokeMethod(
        this,
        [this, count] {
            if (m_recordingsWaitingForModel == count)
                return;
            m_recordingsWaitingForModel = count;
            Q_EMIT recordingsWaitingForModelChanged();
        },
        Qt::QueuedConnection);
}

// Puts a failed recording back in the queue. It must belong to this device, still have its audio
// path and be within its deadline; otherwise, or if the fetch throws, nothing happens.
void TranscriptionQueueService::retry(const QUuid &recordingId)
{
    std::optional<Recording> recording;
    try {
        recording = m_recordings->fetch(recordingId);
    } catch (...) {
        return;
    }
    if (!recording || recording->deviceId != m_localDeviceId || recording->status != RecordingStatus::failed
        || !recording->storagePath || recording->isPastAudioDeadline(m_now()))
        return;
    try {
        m_recordings->updateStatus(recordingId, RecordingStatus::pendingTranscription);
    } catch (...) {
    }
    startIfIdle();
}

QString TranscriptionQueueService::transcriptionLanguage(const QSettings &settings)
{
    return transcriptionLanguage(settings.value(QStringLiteral("selectedLanguage")).toString(), QLocale::system());
}

QString TranscriptionQueueService::transcriptionLanguage(const QString &selectedLanguage, const QLocale &systemLocale)
{
    // Only these two settings are taken as they are. With "fr" selected the system decides: a
    // Spanish system gives "es", a German one "en".
    if (selectedLanguage == QLatin1String("en") || selectedLanguage == QLatin1String("es"))
        return selectedLanguage;
    return systemLocale.language() == QLocale::Spanish ? QStringLiteral("es") : QStringLiteral("en");
}

QString TranscriptionQueueService::localeForLanguage(const QString &language)
{
    if (language == QLatin1String("en"))
        return QStringLiteral("en-US");
    if (language == QLatin1String("es"))
        return QStringLiteral("es-ES");
    // Other languages pass through unchanged, leaving it to the transcriber whether it supports
    // them.
    return language;
}

} // namespace mivra
