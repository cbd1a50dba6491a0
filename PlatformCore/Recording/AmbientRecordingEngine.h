#pragma once

#include "Recording/AudioCapture.h"
#include "Recording/ConversationSegmenter.h"
#include "Recording/RecordingSessionState.h"
#include "Recording/RecordingWork.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class AudioCaptureBackend;
class EventBus;
class FileStorageManager;
class InflightProvenanceStore;
class RecordingRepository;
class StrandedCaptureRecovery;

// Observer of session transitions; nothing in the application sets one yet.
class RecordingActivityPublishing
{
public:
    virtual ~RecordingActivityPublishing() = default;
    virtual void sessionDidStart() = 0;
    virtual void sessionDidPause() = 0;
    virtual void sessionDidResume() = 0;
    virtual void sessionDidEnd() = 0;
};

// Records consultations, one patient at a time: captures the microphone continuously into capture
// files of the in-flight folder, feeds every level sample to the conversation segmenter and carries
// out its directives (the segment's row once it holds voice, a cut at a conversation boundary, the
// end after prolonged silence), and hands each kept segment to stranded-capture recovery, which
// stores it encrypted for transcription.
//
// Main thread only. Its operations run to completion before returning (the capture writes on its
// own thread), so a cut, a row, an end and a start never interleave: a directive, a capture event
// and a caller's end are taken one after another from the event loop. What blocks (the rows'
// writes, sealing a finished capture, the recovery at launch) runs in order on the recording's
// work thread and completes after the call that gave it; destroying the engine waits for it.
class AmbientRecordingEngine : public QObject
{
    Q_OBJECT

public:
    struct Dependencies {
        AudioCaptureBackend *audio = nullptr; // the engine becomes its parent
        std::shared_ptr<RecordingRepository> recordingRepository;
        std::shared_ptr<FileStorageManager> fileStorageManager;
        std::shared_ptr<InflightProvenanceStore> provenance;
        EventBus *eventBus = nullptr;
        // The transcription queue: wakes it, and the language new recordings are transcribed in.
        std::function<void()> startTranscriptionIfIdle;
        std::function<QString()> transcriptionLanguage;
        QString inflightDirectory;
        double audioLifetime = 259200;            // seconds a segment may stay open
        double captureRecoveryRetryDelay = 300;   // seconds
        QUuid deviceId;                           // this installation
        std::function<QDateTime()> now;           // the current date; the system clock when empty
    };

    explicit AmbientRecordingEngine(Dependencies dependencies, QObject *parent = nullptr);
    ~AmbientRecordingEngine() override;

    // "RecordingsInFlight" in the user's application data folder.
    static QString inflightDirectoryURL();
    // The capture file of a segment: "recording_<UPPER-CASE ID>.m4a" in `directory`.
    static QString captureFileURL(const QString &directory, const QUuid &segmentId);

    const RecordingSessionState &state() const { return m_state; }
    double elapsed() const { return m_elapsed; }
    float audioLevel() const { return m_audioLevel; }
    const std::optional<QUuid> &activePatientId() const { return m_activePatientId; }
    const std::optional<QUuid> &currentSegmentId() const { return m_currentSegmentId; }
    bool rowExists() const { return m_rowExists; }
    const ConversationSegmenter &segmenter() const { return m_segmenter; }
    StrandedCaptureRecovery &captureRecovery() const { return *m_captureRecovery; }
    void setActivityPublisher(RecordingActivityPublishing *publisher) { m_activityPublisher = publisher; }
    // The transcription queue's wake-up, given at start-up once the queue exists.
    void setStartTranscriptionIfIdle(std::function<void()> startIfIdle)
    {
        m_deps.startTranscriptionIfIdle = std::move(startIfIdle);
    }

    // Starts a session for the patient. `stillWanted` is asked after the microphone access and again
    // after activation; a false answer abandons the start (RecordingStartCancelled).
    // Throws RecordingSessionError (sessionAlreadyActive, microphonePermissionDenied),
    // RecordingStartCancelled, and the errors of the capture's activation, folder creation and start.
    void startSession(const QUuid &patientId, const std::function<bool()> &stillWanted);
    // Only while recording.
    void pause(RecordingSessionPauseReason reason);
    // Only while paused; throws the capture's resume error, staying paused.
    void resume();
    // Ends the session and settles its last segment: on return the capture has stopped and the
    // state is idle. Nothing while idle or finishing.
    void endSession(bool endedBySilence = false);
    // Settles capture files an earlier run left behind; `done` (on this thread) once it has.
    void recoverStrandedCaptures(std::function<void()> done = {});
    // Whether rows or captures are still being written or sealed.
    bool hasPendingWork() const { return m_work.isBusy(); }
    // Blocks until the rows and captures given so far are written and sealed (at quit: their
    // results are not handed back).
    void finishPendingWork() { m_work.waitForDone(); }

Q_SIGNALS:
    void stateChanged();
    void elapsedChanged();
    void audioLevelChanged();
    void activePatientIdChanged();

private:
    void beginCapture(const QDateTime &sessionStart);
    void openSegment(const QUuid &id, const QDateTime &openedAt);
    void scheduleSegmentDeadline(const QUuid &id, const QDateTime &openedAt);
    void segmentDeadlineReached(const QUuid &id);
    void enqueueSample(const AudioLevelSample &sample);
    void drainSamples();
    void ingestSample(const AudioLevelSample &sample);
    void createSegmentRow();
    void cutSegment(SegmentDisposition disposition);
    void settleFinishedFile(SegmentDisposition disposition, const QUuid &previousId, bool hadRow,
                            const QString &finishedFile);
    void endAfterFailedRestart();
    void finalizeSegment(const QUuid &id, const QString &file);
    void handleCaptureEvent(AudioCaptureEvent event);
    void foldCurrentRun();
    void resetSession();
    void notifySessionEnded();

    void setState(const RecordingSessionState &state);
    void setElapsed(double elapsed);
    void setAudioLevel(float level);
    void setActivePatientId(std::optional<QUuid> patientId);
    QDateTime now() const;

    Dependencies m_deps;
    QPointer<AudioCaptureBackend> m_audio;
    RecordingWork m_work; // before the recovery, which gives it work: it goes after it
    std::unique_ptr<StrandedCaptureRecovery> m_captureRecovery;
    RecordingActivityPublishing *m_activityPublisher = nullptr;
    ConversationSegmenter m_segmenter;

    RecordingSessionState m_state;
    double m_elapsed = 0;
    float m_audioLevel = -160.0f;
    std::optional<QUuid> m_activePatientId;
    std::optional<QUuid> m_currentSegmentId;
    std::optional<QDateTime> m_currentSegmentOpenedAt;
    bool m_rowExists = false;
    double m_accumulatedElapsed = 0;
    std::optional<QDateTime> m_activeSegmentStartedAt;

    // The session's level stream: samples wait here until the previous one's directives are done.
    bool m_levelStreamOpen = false;
    std::deque<AudioLevelSample> m_pendingSamples;
    bool m_draining = false;
    QTimer m_segmentDeadline;
    QUuid m_deadlineSegmentId;
};

} // namespace mivra
