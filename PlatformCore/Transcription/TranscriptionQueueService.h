#pragma once

#include "Domain/Clock.h"
#include "Domain/RichText.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QUuid>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

class QSettings;

namespace mivra {

class EventBus;
class FileStorageManager;
class FileTranscriptionService;
struct Recording;
class RecordingRepository;

// Transcribes this device's recordings, one at a time, in the order they were started: decrypts
// the stored audio to a private temporary copy, transcribes it under the recording's 3-day
// deadline, stores the timed transcript and deletes the audio, or records the failure.
//
// The queue object lives on the main thread; its single worker, and each transcription attempt,
// run on threads of its own so that neither the database nor the model ever blocks the screen.
// processingRecordingId changes on the main thread. Nothing is logged of a transcript but its
// length.
class TranscriptionQueueService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUuid processingRecordingId READ processingRecordingIdValue NOTIFY processingRecordingIdChanged)
    Q_PROPERTY(int recordingsWaitingForModel READ recordingsWaitingForModel NOTIFY recordingsWaitingForModelChanged)

public:
    // The outcome of one attempt.
    struct Outcome {
        // modelUnavailable: the chosen model file is gone or does not load; the recording waits
        // for a usable model instead of using up its tries.
        enum class Kind { transcript, failed, empty, expired, modelUnavailable };
        Kind kind = Kind::failed;
        RichText transcript;
        QString language; // transcript: the language code of the attempt
        QString message;  // failed: the error's localized description
        double unreadableSeconds = 0; // transcript: audio that could not be read, marked in it
    };

    TranscriptionQueueService(std::shared_ptr<RecordingRepository> recordingRepository,
                              std::shared_ptr<FileStorageManager> fileStorageManager,
                              std::shared_ptr<FileTranscriptionService> fileTranscriptionService, EventBus &eventBus,
                              const QUuid &localDeviceId, Clock now, QObject *parent = nullptr);
    // Stops the worker (a running transcription is cancelled) and waits for it.
    ~TranscriptionQueueService() override;
    // The same, before the process ends: the worker must not outlive what it uses. Nothing
    // starts afterwards. Any thread but the worker's.
    void stop();

    // Starts the worker when none runs; otherwise one more pass follows the current one, however
    // many kicks arrive meanwhile. Any thread.
    void startIfIdle();
    // Puts a failed recording of this device, whose audio is still there and whose deadline has
    // not passed, back into the queue. Blocks on the database: call it off the main thread.
    void retry(const QUuid &recordingId);
    // Blocks until the worker running at the call (if any) has finished, or `timeoutMs` passed;
    // whether it finished.
    bool waitUntilIdle(int timeoutMs = -1);
    bool isRunning() const;

    std::optional<QUuid> processingRecordingId() const { return m_processingRecordingId; }
    QUuid processingRecordingIdValue() const { return m_processingRecordingId.value_or(QUuid()); }
    // How many of this device's recordings the last whole pass left waiting because no usable
    // model is chosen: they are deleted untranscribed once their 3 days are up. Main thread.
    int recordingsWaitingForModel() const { return m_recordingsWaitingForModel; }

    // The language, "en" or "es", new recordings are transcribed in: the application's language
    // setting ("selectedLanguage"), or the system's when it follows the system.
    static QString transcriptionLanguage(const QSettings &settings);
    static QString transcriptionLanguage(const QString &selectedLanguage, const QLocale &systemLocale);
    // "en" -> "en-US", "es" -> "es-ES", anything else unchanged.
    static QString localeForLanguage(const QString &language);

Q_SIGNALS:
    void processingRecordingIdChanged();
    void recordingsWaitingForModelChanged();
    // The worker finished its last pass.
    void idle();

private:
    class DecryptedCopyOwner;

    void runWorker(std::stop_token stop);
    void runPass(std::stop_token stop);
    enum class Waiting { no, forModel };
    Waiting process(const Recording &recording, std::stop_token stop);
    Outcome race(const Recording &recording, const QString &locale, const QString &language, std::stop_token stop);
    void expire(const Recording &recording);
    bool removeAudio(const QString &storagePath) const;
    void setProcessing(std::optional<QUuid> id);
    void setRecordingsWaitingForModel(int count);

    std::shared_ptr<RecordingRepository> m_recordings;
    std::shared_ptr<FileStorageManager> m_files;
    std::shared_ptr<FileTranscriptionService> m_transcriber;
    EventBus &m_eventBus;
    QUuid m_localDeviceId;
    Clock m_now;

    std::optional<QUuid> m_processingRecordingId; // main thread
    int m_recordingsWaitingForModel = 0;           // main thread

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_needsAnotherPass = false;
    quint64 m_workerGeneration = 0; // counts finished workers, for waitUntilIdle
    std::stop_source m_stop;
    // The worker, and the attempts; an attempt abandoned at its deadline may outlive its pass.
    QThreadPool m_pool;
};

} // namespace mivra
