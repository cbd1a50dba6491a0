/*
 * Runs a recording session as a chain of segments, with one capture file and at most one database
 * row per segment. Level samples pass through a queue into the segmenter, and its directives write
 * the row, cut over to a new file or end the session. The open segment's id, opening time and row
 * flag are shared by nearly all paths; a cut or a reset overwrites them, so code that settles the
 * old segment copies them first. Whether a finished file is finalized or discarded rests mainly on
 * that row flag. A timer bounds how long one segment may stay open, whatever the samples say.
 */
#include "Recording/AmbientRecordingEngine.h"

#include "Domain/Recording.h"
#include "Domain/Uuid.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Recording/AudioCaptureBackend.h"
#include "Recording/InflightProvenanceStore.h"
#include "Recording/RecordingLog.h"
#include "Recording/RecordingSessionError.h"
#include "Recording/StrandedCaptureRecovery.h"
#include "Repositories/RecordingRepository.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace mivra {

// m_deps is declared before m_audio, so it is already filled when m_audio reads from it; the
// parameter has been moved from by then and must not be used in the body.
AmbientRecordingEngine::AmbientRecordingEngine(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_audio(m_deps.audio)
{
    // The fallback has to be in place before the recovery is built below, because the recovery is
    // handed this same clock.
    if (!m_deps.now)
        m_deps.now = [] { return QDateTime::currentDateTimeUtc(); };
    m_audio->setParent(this);
    m_captureRecovery = std::make_unique<StrandedCaptureRecovery>(
        m_deps.recordingRepository, m_deps.fileStorageManager, m_deps.provenance, m_deps.inflightDirectory,
        m_deps.deviceId, m_deps.audioLifetime, m_deps.captureRecoveryRetryDelay, m_deps.now, m_work);
    m_segmentDeadline.setSingleShot(true);
    m_segmentDeadline.setTimerType(Qt::CoarseTimer);
    // The segment id is read when the timer fires, not when this connection is made, so it is the
    // id stored by the latest scheduling.
    connect(&m_segmentDeadline, &QTimer::timeout, this, [this] { segmentDeadlineReached(m_deadlineSegmentId); });
    // With the backend on this thread the slot runs inside the emission, so a sample can arrive in
    // the middle of a call to the backend. The stream flag and the draining guard exist to cope
    // with that.
    connect(m_audio, &AudioCaptureBackend::levelSampled, this, &AmbientRecordingEngine::enqueueSample);
    // Queued, so an event never runs inside a cut, a row or an end under way (even one a backend
    // reports from within its own call): a cut it asks for starts once that work is done, and
    // cannot settle a file under another segment's id.
    connect(m_audio, &AudioCaptureBackend::captureEvent, this, &AmbientRecordingEngine::handleCaptureEvent,
            Qt::QueuedConnection);
}

AmbientRecordingEngine::~AmbientRecordingEngine()
{
    // The jobs refer to the recovery and to this engine: they end before either goes.
    m_work.waitForDone();
}

QString AmbientRecordingEngine::inflightDirectoryURL()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("RecordingsInFlight"));
}

QString AmbientRecordingEngine::captureFileURL(const QString &directory, const QUuid &segmentId)
{
    return QDir(directory).filePath(QStringLiteral("recording_%1.m4a").arg(Uuid::toUpperText(segmentId)));
}

QDateTime AmbientRecordingEngine::now() const
{
    return m_deps.now();
}

// MARK: - Starting

void AmbientRecordingEngine::startSession(const QUuid &patientId, const std::function<bool()> &stillWanted)
{
    if (!m_state.isIdle())
        throw RecordingSessionError(RecordingSessionError::Code::sessionAlreadyActive);
    if (!m_audio->requestMicrophoneAccess())
        throw RecordingSessionError(RecordingSessionError::Code::microphonePermissionDenied);
    // The state is checked a second time because it may have changed while the access request was
    // under way.
    if (!m_state.isIdle())
        throw RecordingSessionError(RecordingSessionError::Code::sessionAlreadyActive);
    if (!stillWanted())
        throw RecordingStartCancelled();
    m_audio->activate();
    // Activation is the second point where the start can be overtaken. Nothing has been recorded
    // or written yet, so stopping the level updates is the only undoing done here.
    if (!m_state.isIdle() || !stillWanted()) {
        m_audio->stopLevelUpdates();
        throw RecordingStartCancelled();
    }

    const QDateTime sessionStart = now();
    setActivePatientId(patientId);
    m_segmenter.resumeClock(sessionStart);
    // The state is still idle at this point, so a failed capture start only has to take back the
    // patient and the level updates before the error goes on to the caller.
    try {
        beginCapture(sessionStart);
    } catch (...) {
        setActivePatientId(std::nullopt);
        m_audio->stopLevelUpdates();
        throw;
    }

    m_accumulatedElapsed = 0;
    m_activeSegmentStartedAt = sessionStart;
    setElapsed(0);
    setAudioLevel(-160.0f);
    setState(RecordingSessionState::recording(sessionStart));

    // Leftover samples are dropped and the flag is raised before the backend's stream is asked
    // for; samples delivered during that call would otherwise be thrown away by enqueueSample.
    m_pendingSamples.clear();
    m_levelStreamOpen = true;
    m_audio->levelStream();
    if (m_activityPublisher)
        m_activityPublisher->sessionDidStart();
}

void AmbientRecordingEngine::beginCapture(const QDateTime &sessionStart)
{
    if (!QDir().mkpath(m_deps.inflightDirectory))
        throw std::runtime_error("the in-flight recording folder cannot be created");
    const QUuid id = QUuid::createUuid();
    const QString file = captureFileURL(m_deps.inflightDirectory, id);
    // The provenance entry is written before the capture can create the file, so a file left by a
    // crash can be matched to its segment id. A failed start withdraws the entry again.
    m_deps.provenance->record(id, file);
    try {
        m_audio->start(file);
    } catch (...) {
        m_deps.provenance->remove(id);
        throw;
    }
    openSegment(id, sessionStart);
}

// Makes the given id the open segment. It begins without a row, and the deadline is armed anew, so
// the lifetime counts per segment and not per session.
void AmbientRecordingEngine::openSegment(const QUuid &id, const QDateTime &openedAt)
{
    m_currentSegmentId = id;
    m_currentSegmentOpenedAt = openedAt;
    m_rowExists = false;
    m_segmenter.resetSegment(openedAt);
    scheduleSegmentDeadline(id, openedAt);
}

void AmbientRecordingEngine::scheduleSegmentDeadline(const QUuid &id, const QDateTime &openedAt)
{
    m_segmentDeadline.stop();
    // With the default lifetime of 259200 seconds the deadline lies 259,200,000 ms after the
    // opening, which fits the timer's int (at most 2,147,483,647). A deadline already past gives a
    // delay of 0, and the timer fires on the next pass of the event loop.
    const QDateTime deadline = openedAt.addMSecs(static_cast<qint64>(m_deps.audioLifetime * 1000.0));
    const qint64 delay = std::max<qint64>(0, now().msecsTo(deadline));
    m_deadlineSegmentId = id;
    m_segmentDeadline.start(static_cast<int>(std::min<qint64>(delay, std::numeric_limits<int>::max())));
}

// Ends the whole session when its open segment has outlived the audio lifetime. Pausing does not
// stop the timer, so this also happens to a paused session.
void AmbientRecordingEngine::segmentDeadlineReached(const QUuid &id)
{
    // A cut or a reset may have replaced the segment since the timer was armed; the newer segment
    // must not be ended on the old one's behalf.
    if (m_currentSegmentId != id)
        return;
    if (m_state.kind == RecordingSessionState::Kind::idle || m_state.kind == RecordingSessionState::Kind::finishing)
        return;
    // Closed before the capture stops, so samples delivered while it stops cannot reach the
    // segmenter and trigger a cut or a second end.
    m_levelStreamOpen = false;
    m_pendingSamples.clear();
    setState(RecordingSessionState::finishing());
    const std::optional<QUuid> segmentId = m_currentSegmentId;
    std::optional<QString> file;
    try {
        file = m_audio->stop();
    } catch (const std::exception &) {
        // The conventional name stands in for the file.
    }
    if (segmentId) {
        // Audio past its lifetime is never kept.
        m_captureRecovery->discardStranded(
            *segmentId, file && !file->isEmpty() ? *file : captureFileURL(m_deps.inflightDirectory, *segmentId));
    }
    m_audio->stopLevelUpdates();
    notifySessionEnded();
    resetSession();
    if (m_deps.eventBus)
        m_deps.eventBus->send(AppEvent::dataReloadRequested());
}

// MARK: - Level samples

void AmbientRecordingEngine::enqueueSample(const AudioLevelSample &sample)
{
    if (!m_levelStreamOpen)
        return;
    m_pendingSamples.push_back(sample);
    drainSamples();
}

void AmbientRecordingEngine::drainSamples()
{
    // A directive's work can deliver further samples; they wait until this one is done.
    if (m_draining)
        return;
    m_draining = true;
    // The flag is read again on each round because the sample just handled may have ended the
    // session, which closes the stream and empties the queue.
    while (m_levelStreamOpen && !m_pendingSamples.empty()) {
        // Copied and removed before it is handled, since handling it can clear the queue and would
        // leave a reference dangling.
        const AudioLevelSample sample = m_pendingSamples.front();
        m_pendingSamples.pop_front();
        ingestSample(sample);
    }
    m_draining = false;
}

void AmbientRecordingEngine::ingestSample(const AudioLevelSample &sample)
{
    if (m_state.kind != RecordingSessionState::Kind::recording)
        return;
    // Time from finished runs plus the current run up to the sample's own timestamp. With 90 s
    // accumulated and a run begun at 10:00:00, a sample taken at 10:00:12.500 gives 102.5 s.
    double elapsed = m_accumulatedElapsed;
    if (m_activeSegmentStartedAt)
        elapsed += static_cast<double>(m_activeSegmentStartedAt->msecsTo(sample.at)) / 1000.0;
    setElapsed(elapsed);
    setAudioLevel(sample.dBFS);
    const QList<ConversationSegmenterDirective> directives = m_segmenter.ingest(sample.dBFS, sample.at);
    for (const ConversationSegmenterDirective &directive : directives) {
        switch (directive.kind) {
        case ConversationSegmenterDirective::Kind::requestRow:
            createSegmentRow();
            break;
        case ConversationSegmenterDirective::Kind::cutSegment:
            cutSegment(directive.disposition);
            break;
        case ConversationSegmenterDirective::Kind::endSession:
            endSession(true);
            break;
        }
    }
}

void AmbientRecordingEngine::createSegmentRow()
{
    // Writes at most one row per segment: a repeated request, or one that comes after the session
    // was reset, does nothing.
    if (!m_currentSegmentId || !m_currentSegmentOpenedAt || !m_activePatientId || m_rowExists)
        return;
    const QDateTime created = now();
    Recording row;
    row.id = *m_currentSegmentId;
    row.patientId = *m_activePatientId;
    row.deviceId = m_deps.deviceId;
    row.capturedOnPlatform = RecordingCapturePlatform::macOS;
    row.status = RecordingStatus::capturing;
    // The row starts when the segment was opened, which is earlier than the moment voice was found
    // and the row requested.
    row.startedAt = *m_currentSegmentOpenedAt;
    row.fileSizeBytes = 0;
    if (m_deps.transcriptionLanguage)
        row.transcriptLanguage = m_deps.transcriptionLanguage();
    row.retryCount = 0;
    row.createdAt = created;
    row.updatedAt = created;
    // Counted as there from now on: a cut or an end settles the segment after the row is written,
    // in the work's order. Should the write fail, that settling finds no row and drops the audio.
    m_rowExists = true;
    const QUuid patientId = *m_activePatientId;
    // The job holds its own copies of the repository pointer and the row, so a cut or reset in the
    // meantime cannot alter what is written. It returns the error as text, and an empty text means
    // success.
    m_work.run<QString>(
        this,
        [repository = m_deps.recordingRepository, row] {
            try {
                repository->save(row, true);
            } catch (const std::exception &error) {
                return SafeErrorDescription::describe(error);
            }
            return QString();
        },
        [this, id = row.id, patientId](const QString &error) {
            if (!error.isEmpty()) {
                qCCritical(lcAmbientRecordingEngine).noquote() << "Failed to save recording segment row:" << error;
                // The write finishes later, when another segment may already be open; its row flag
                // must not be cleared because of this failure.
                if (m_currentSegmentId == id)
                    m_rowExists = false;
                return;
            }
            if (m_deps.eventBus)
                m_deps.eventBus->send(AppEvent::recordingAttributed(patientId));
        });
}

// MARK: - Cutting

void AmbientRecordingEngine::cutSegment(SegmentDisposition disposition)
{
    // The old segment's id and row flag are saved first, because openSegment overwrites both
    // before the finished file is settled.
    const std::optional<QUuid> previousId = m_currentSegmentId;
    const bool hadRow = m_rowExists;
    const QUuid newId = QUuid::createUuid();
    const QString newFile = captureFileURL(m_deps.inflightDirectory, newId);
    m_deps.provenance->record(newId, newFile);
    AudioCaptureCutResult result = m_audio->cut(newFile);

    if (result.restarted) {
        openSegment(newId, now());
        if (result.finishedFileURL && previousId)
            settleFinishedFile(disposition, *previousId, hadRow, *result.finishedFileURL);
        return;
    }

    // The new file did not come into use, so its provenance entry is withdrawn; the previous
    // segment's entry is left for the settling below.
    m_deps.provenance->remove(newId);
    qCCritical(lcAmbientRecordingEngine) << "Capture could not restart after a cut — ending session";
    if (!result.finishedFileURL) {
        // A failed gapless cut leaves the capture running into the previous file: stop it, so the
        // microphone is released and that file can be settled now rather than at the next launch.
        try {
            result.finishedFileURL = m_audio->stop();
        } catch (const std::exception &) {
            // Nothing runs any more; recovery settles the file at the next launch.
        }
    }
    // The file comes either from the cut itself or from the stop above. If neither gave one,
    // nothing is settled here and the session still ends.
    if (result.finishedFileURL && previousId)
        settleFinishedFile(disposition, *previousId, hadRow, *result.finishedFileURL);
    endAfterFailedRestart();
}

// Decides what becomes of a finished segment. A voiceless one loses its file, and its row too if
// it had one. Otherwise a segment with a row is finalized, and one without a row has its file
// discarded, since there is no record to attach it to.
void AmbientRecordingEngine::settleFinishedFile(SegmentDisposition disposition, const QUuid &previousId,
                                                bool hadRow, const QString &finishedFile)
{
    if (disposition == SegmentDisposition::discardVoiceless) {
        m_captureRecovery->discardInflightFile(previousId, finishedFile);
        if (hadRow) {
            // Goes through the same ordered work queue as the row's save, so the deletion cannot
            // overtake a save that is still waiting.
            m_work.run(this, [repository = m_deps.recordingRepository, previousId] {
                try {
                    repository->deleteRecording(previousId);
                } catch (const std::exception &) {
                    // The row stays capturing without a file; recovery discards it at the next launch.
                }
            });
        }
    } else if (hadRow) {
        finalizeSegment(previousId, finishedFile);
    } else {
        m_captureRecovery->discardInflightFile(previousId, finishedFile);
    }
}

// Closes the session without stopping the capture, which cutSegment has already dealt with, and
// without settling a segment, so it must be called after both.
void AmbientRecordingEngine::endAfterFailedRestart()
{
    m_levelStreamOpen = false;
    m_pendingSamples.clear();
    m_audio->stopLevelUpdates();
    notifySessionEnded();
    resetSession();
}

void AmbientRecordingEngine::finalizeSegment(const QUuid &id, const QString &file)
{
    // The wake-up function is looked up when the outcome arrives, so one set after this call is
    // still used. An outcome other than finalized leaves the queue asleep.
    m_captureRecovery->finalize(id, file, [this](const StrandedCaptureRecovery::FinalizeOutcome &outcome) {
        if (outcome.kind == StrandedCaptureRecovery::FinalizeOutcome::Kind::finalized && m_deps.startTranscriptionIfIdle)
            m_deps.startTranscriptionIfIdle();
    });
}

void AmbientRecordingEngine::handleCaptureEvent(AudioCaptureEvent event)
{
    switch (event) {
    case AudioCaptureEvent::interruption:
        pause(RecordingSessionPauseReason::interruption);
        break;
    case AudioCaptureEvent::captureInvalidated:
        // Continues in a fresh file when the running capture is no longer valid. A row stands for
        // voice already heard, so its presence decides whether the audio so far is kept. While
        // paused or idle the event is ignored.
        if (m_state.kind == RecordingSessionState::Kind::recording)
            cutSegment(m_rowExists ? SegmentDisposition::keep : SegmentDisposition::discardVoiceless);
        break;
    }
}

// MARK: - Ending

void AmbientRecordingEngine::endSession(bool endedBySilence)
{
    if (m_state.kind == RecordingSessionState::Kind::idle || m_state.kind == RecordingSessionState::Kind::finishing)
        return;
    m_levelStreamOpen = false;
    m_pendingSamples.clear();
    // The running time is added up before the capture is stopped, so the time the stop takes is
    // not counted. The finishing state set next makes a nested end or a deadline return at once.
    foldCurrentRun();
    setState(RecordingSessionState::finishing());
    const std::optional<QUuid> segmentId = m_currentSegmentId;
    const bool hadRow = m_rowExists;

    try {
        const QString file = m_audio->stop();
        // A segment with a row is finalized. One that never got a row held no confirmed voice and
        // is discarded through recovery, while a file without any segment id can only be removed
        // directly.
        if (segmentId && hadRow)
            finalizeSegment(*segmentId, file);
        else if (!segmentId)
            QFile::remove(file);
        else
            m_captureRecovery->discardInflightFile(*segmentId, file);
    } catch (const std::exception &error) {
        // The row stays capturing and the file keeps its provenance entry, so the next launch's
        // recovery stores whatever the capture wrote instead of deleting it as a leftover.
        qCCritical(lcAmbientRecordingEngine).noquote()
            << "Failed to stop recorder at session end:" << SafeErrorDescription::describe(error);
    }

    m_audio->stopLevelUpdates();
    notifySessionEnded();
    resetSession();
    // Only an end caused by silence deactivates the backend here; after an end asked for by a
    // caller it stays activated.
    if (endedBySilence)
        m_audio->deactivate();
}

void AmbientRecordingEngine::notifySessionEnded()
{
    if (m_activityPublisher)
        m_activityPublisher->sessionDidEnd();
}

// MARK: - Pausing

void AmbientRecordingEngine::pause(RecordingSessionPauseReason reason)
{
    if (m_state.kind != RecordingSessionState::Kind::recording)
        return;
    // Taken before the state is replaced, so the paused state, and later the resumed one, keep the
    // session's original start.
    const QDateTime startedAt = m_state.startedAt;
    foldCurrentRun();
    // Set before the backend is paused: ingestSample ignores samples outside the recording state,
    // so late ones cannot move the elapsed time or cause a cut.
    setState(RecordingSessionState::paused(startedAt, reason));
    m_audio->pause();
    setAudioLevel(-160.0f);
    if (m_activityPublisher)
        m_activityPublisher->sessionDidPause();
}

void AmbientRecordingEngine::resume()
{
    if (m_state.kind != RecordingSessionState::Kind::paused)
        return;
    const QDateTime startedAt = m_state.startedAt;
    // Both backend calls come before any change to the engine, so an error thrown by them leaves
    // the session paused with its counters intact.
    m_audio->resume();
    m_audio->resumeLevelUpdates();
    const QDateTime resumedAt = now();
    // A new run starts now, which keeps the pause out of the elapsed time: 60 s recorded, 300 s
    // paused and 30 s recorded show as 90 s.
    m_activeSegmentStartedAt = resumedAt;
    m_segmenter.resumeClock(resumedAt);
    setState(RecordingSessionState::recording(startedAt));
    if (m_activityPublisher)
        m_activityPublisher->sessionDidResume();
}

// Adds the current run to the accumulated time and closes it. With no run open, as when a paused
// session is ended, nothing is added, so calling it twice does not count a run twice.
void AmbientRecordingEngine::foldCurrentRun()
{
    if (m_activeSegmentStartedAt)
        m_accumulatedElapsed += static_cast<double>(m_activeSegmentStartedAt->msecsTo(now())) / 1000.0;
    m_activeSegmentStartedAt.reset();
    setElapsed(m_accumulatedElapsed);
}

// Returns the engine's own values to idle. It neither stops the capture nor closes the sample
// stream; callers do that first, and copy the segment id beforehand if they still need it.
void AmbientRecordingEngine::resetSession()
{
    m_segmentDeadline.stop();
    setActivePatientId(std::nullopt);
    setState(RecordingSessionState::idle());
    setElapsed(0);
    setAudioLevel(-160.0f);
    m_accumulatedElapsed = 0;
    m_activeSegmentStartedAt.reset();
    m_currentSegmentId.reset();
    m_currentSegmentOpenedAt.reset();
    m_rowExists = false;
}

// MARK: - Recovery

void AmbientRecordingEngine::recoverStrandedCaptures(std::function<void()> done)
{
    // Transcription is woken only if something was finalized, and a reload is sent only if
    // something was touched. The caller's function comes last and runs even when there was nothing
    // to recover.
    m_captureRecovery->recover([this, done = std::move(done)](const StrandedCaptureRecovery::RecoveryOutcome &outcome) {
        if (outcome.finalizedAny && m_deps.startTranscriptionIfIdle)
            m_deps.startTranscriptionIfIdle();
        if (outcome.touchedAny && m_deps.eventBus)
            m_deps.eventBus->send(AppEvent::dataReloadRequested());
        if (done)
            done();
    });
}

// MARK: - Observed values

void AmbientRecordingEngine::setState(const RecordingSessionState &state)
{
    // The setters below follow the same pattern: an unchanged value emits nothing, and the member
    // is assigned before the signal, so a slot reading it back sees the new value.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AmbientRecordingEngine::setElapsed(double elapsed)
{
    if (m_elapsed == elapsed)
        return;
    m_elapsed = elapsed;
    Q_EMIT elapsedChanged();
}

void AmbientRecordingEngine::setAudioLevel(float level)
{
    if (m_audioLevel == level)
        return;
    m_audioLevel = level;
    Q_EMIT audioLevelChanged();
}

void AmbientRecordingEngine::setActivePatientId(std::optional<QUuid> patientId)
{
    if (m_activePatientId == patientId)
        return;
    m_activePatientId = patientId;
    Q_EMIT activePatientIdChanged();
}

} // namespace mivra
