/*
 * Drives the recording engine, the controller above it and the recovery of leftover captures
 * against SQLite rows and encrypted files, with a scripted microphone and a clock the tests move
 * by hand. Level samples from the backend reach the engine, which decides when a segment gets a
 * row, is cut or ends. Rows and stored files are written on a work thread, so a test calls
 * settle() before it reads them back. After raising a backend event a test lets the event loop run
 * before it looks at the effect. The controller and recovery fixtures extend the engine fixture
 * and share its engine, backend and repositories.
 */
#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/InflightProvenanceStore.h"
#include "Recording/PatientRecordingController.h"
#include "Recording/StrandedCaptureRecovery.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "LogCapture.h"
#include "ScriptedCaptureBackend.h"
#include "TestSupport/RepositoryTest.h"
#include "Waiting.h"

#include <QSettings>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>

#include <unistd.h>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;
using Phase = PatientRecordingController::Phase;

// The recordings, counting the calls made on the main thread: the screen must never wait for them.
class ThreadWatchingRecordings : public RecordingRepositorySQLite
{
public:
    using RecordingRepositorySQLite::RecordingRepositorySQLite;
    // Each override counts before it delegates, so a call that throws is counted too. Methods not
    // overridden here, such as fetchAll(), go uncounted.
    void save(const Recording &recording, bool touchingUpdatedAt) override
    {
        note();
        RecordingRepositorySQLite::save(recording, touchingUpdatedAt);
    }
    std::optional<Recording> fetch(const QUuid &id) const override
    {
        note();
        return RecordingRepositorySQLite::fetch(id);
    }
    QList<Recording> fetchCapturing() const override
    {
        note();
        return RecordingRepositorySQLite::fetchCapturing();
    }
    void discard(const QUuid &id) override
    {
        note();
        RecordingRepositorySQLite::discard(id);
    }
    void deleteRecording(const QUuid &id) override
    {
        note();
        RecordingRepositorySQLite::deleteRecording(id);
    }
    // Mutable so that the const fetches can count. Fetches and saves made by the test itself run
    // on the main thread and count as well, so a test sets this to 0 after seeding rows and reads
    // it before checking them.
    mutable std::atomic<int> onMainThread{0};

private:
    void note() const
    {
        // The application object lives in the thread that created it, so its thread is the main
        // one.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++onMainThread;
    }
};

class RecordingEngineTest : public RepositoryTest
{
protected:
    std::shared_ptr<ThreadWatchingRecordings> recordings;
    std::shared_ptr<FileStorageManager> files;
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<InflightProvenanceStore> provenance;
    // Replaced by each makeEngine() along with whatever was scripted on the previous backend, so
    // flags are set after that call.
    ScriptedCaptureBackend *backend = nullptr;
    std::unique_ptr<AmbientRecordingEngine> engine;
    QString inflight;
    QUuid device = QUuid::createUuid();
    int transcriptionWakes = 0;
    // The kinds of the events received, in order of arrival and with repeats.
    QList<AppEvent::Kind> events;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The repository, files, settings and provenance are made once and outlive the engine, so
        // a second engine made within a test finds what the first one left behind.
        recordings = std::make_shared<ThreadWatchingRecordings>(pool);
        files = std::make_shared<FileStorageManager>(folder.filePath(QStringLiteral("store")), QByteArray(32, 'k'),
                                                     folder.filePath(QStringLiteral("tmp")));
        settings = std::make_shared<QSettings>(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        provenance = std::make_shared<InflightProvenanceStore>(settings);
        inflight = folder.filePath(QStringLiteral("RecordingsInFlight"));
        EventBus::shared().subscribe(&eventContext, [this](const AppEvent &event) { events << event.kind(); });
        makeEngine();
    }

    // Acts as an app launch: a new engine and backend over the same rows, files, in-flight folder
    // and device id. The lifetime is in seconds; 259200 is three days (3 × 86400).
    void makeEngine(double audioLifetime = 259200)
    {
        // Destroyed first so that the old and the new engine never exist together over one
        // in-flight folder. The assignment at the end alone would build the new one while the old
        // one was still there.
        engine.reset();
        backend = new ScriptedCaptureBackend;
        AmbientRecordingEngine::Dependencies deps;
        deps.audio = backend;
        deps.recordingRepository = recordings;
        deps.fileStorageManager = files;
        deps.provenance = provenance;
        deps.eventBus = &EventBus::shared();
        deps.startTranscriptionIfIdle = [this] { ++transcriptionWakes; };
        deps.transcriptionLanguage = [] { return QStringLiteral("es"); };
        deps.inflightDirectory = inflight;
        deps.audioLifetime = audioLifetime;
        deps.deviceId = device;
        deps.now = clock.clock();
        engine = std::make_unique<AmbientRecordingEngine>(std::move(deps));
    }

    // Voice for `seconds`, one sample a second from the clock's now, advancing it.
    void speak(int seconds, float dBFS = -30.0f)
    {
        // The clock moves before each sample, so speak(4) right after a start reports levels at 1,
        // 2, 3 and 4 seconds.
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1s);
            backend->level(clock.now(), dBFS);
        }
    }

    // The rows written and the captures sealed on the recording's work thread.
    void settle() { ASSERT_TRUE(waitUntil([&] { return !engine->hasPendingWork(); })); }

    // Hidden files are listed too, so a leftover whose name starts with a dot would fail the
    // emptiness checks. Subfolders are not listed.
    QStringList inflightFiles() const
    {
        return QDir(inflight).entryList(QDir::Files | QDir::Hidden);
    }

    // The context of the bus subscription. Declared last, it is destroyed before the list that the
    // subscribed lambda appends to.
    QObject eventContext;
};

TEST_F(RecordingEngineTest, aSessionEndedBeforeAnyVoiceLeavesNoRowAndNoFile)
{
    const QUuid patient = QUuid::createUuid();
    engine->startSession(patient, [] { return true; });
    EXPECT_EQ(engine->state().kind, RecordingSessionState::Kind::recording);
    EXPECT_EQ(engine->activePatientId(), patient);
    // Two samples far below the default -30 dBFS of speak(): silence, which must not create a row.
    speak(2, -80.0f);
    engine->endSession();

    EXPECT_TRUE(engine->state().isIdle());
    EXPECT_FALSE(engine->activePatientId());
    EXPECT_TRUE(recordings->fetchAll().isEmpty());
    EXPECT_TRUE(inflightFiles().isEmpty());
    EXPECT_TRUE(provenance->entries().isEmpty());
    // An ordinary end leaves the device active. The test of prolonged silence expects the
    // opposite.
    EXPECT_FALSE(backend->calls.contains(QStringLiteral("deactivate")));
}

TEST_F(RecordingEngineTest, aSegmentWithVoiceIsStoredEncryptedAndQueuedAtTheEnd)
{
    const QUuid patient = QUuid::createUuid();
    engine->startSession(patient, [] { return true; });
    speak(4);
    ASSERT_TRUE(engine->rowExists());
    // Taken while the segment is open, because the test needs the id after endSession() to find
    // the row.
    const QUuid id = *engine->currentSegmentId();
    settle();
    // The row is written while the capture still runs, so a crash would leave it in this state for
    // the recovery to find.
    EXPECT_EQ(recordings->fetch(id)->status, RecordingStatus::capturing);
    EXPECT_EQ(recordings->fetch(id)->transcriptLanguage, QStringLiteral("es"));
    EXPECT_TRUE(events.contains(AppEvent::Kind::recordingAttributed));

    engine->endSession();
    settle();
    const std::optional<Recording> row = recordings->fetch(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, RecordingStatus::pendingTranscription);
    ASSERT_TRUE(row->storagePath);
    // These are the bytes the scripted backend writes into each capture, so they show that the
    // stored file decrypts to what was captured.
    EXPECT_EQ(files->decryptedAttachmentData(*row->storagePath), QByteArray("captured audio"));
    EXPECT_EQ(transcriptionWakes, 1);
    EXPECT_TRUE(inflightFiles().isEmpty());
    EXPECT_TRUE(provenance->entries().isEmpty());
}

TEST_F(RecordingEngineTest, aSilenceCutKeepsTheConversationAndOpensAFreshSegment)
{
    engine->startSession(QUuid::createUuid(), [] { return true; });
    speak(10);
    const QUuid first = *engine->currentSegmentId();
    // The cut falls somewhere within these 95 silent seconds. The segment opened by it has heard
    // no voice yet, so it has a new id and a file but no row.
    speak(95, -80.0f);
    ASSERT_NE(engine->currentSegmentId(), first);
    EXPECT_FALSE(engine->rowExists());
    settle();
    EXPECT_EQ(recordings->fetch(first)->status, RecordingStatus::pendingTranscription);
    // Only the fresh segment's file is left; the finished one has gone into the store.
    EXPECT_EQ(inflightFiles().size(), 1);
    // Elapsed time belongs to the session and runs on across the cut: 10 + 95 = 105 seconds.
    EXPECT_NEAR(engine->elapsed(), 105.0, 0.001);
}

TEST_F(RecordingEngineTest, aFailedStopKeepsTheRowCapturingSoTheNextLaunchStoresTheAudio)
{
    engine->startSession(QUuid::createUuid(), [] { return true; });
    speak(4);
    const QUuid id = *engine->currentSegmentId();
    // The scripted stop() now throws and hands back no finished file. The session must still end,
    // and the row must stay as it is so that its audio can be found again.
    backend->failStop = true;
    engine->endSession();
    EXPECT_TRUE(engine->state().isIdle());
    settle();
    EXPECT_EQ(recordings->fetch(id)->status, RecordingStatus::capturing);

    // The new backend starts with failStop false, and the row, file and provenance entry of the
    // first engine are what the recovery works from.
    makeEngine(); // the next launch
    engine->recoverStrandedCaptures();
    settle();
    const std::optional<Recording> row = recordings->fetch(id);
    EXPECT_EQ(row->status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(files->decryptedAttachmentData(*row->storagePath), QByteArray("captured audio"));
    EXPECT_EQ(transcriptionWakes, 1);
    EXPECT_TRUE(events.contains(AppEvent::Kind::dataReloadRequested));
}

TEST_F(RecordingEngineTest, aFailedGaplessCutStopsTheCaptureAndSettlesTheSegment)
{
    engine->startSession(QUuid::createUuid(), [] { return true; });
    speak(4);
    const QUuid id = *engine->currentSegmentId();
    // The scripted cut then returns no finished file while the capture goes on into the old one.
    // The engine has to stop the backend itself, and only a successful stop() clears
    // backend->capturing.
    backend->failGaplessCut = true;
    backend->raise(AudioCaptureEvent::captureInvalidated);
    QCoreApplication::processEvents();
    settle();

    EXPECT_TRUE(engine->state().isIdle());
    EXPECT_FALSE(backend->capturing) << "the microphone is still recording";
    EXPECT_EQ(recordings->fetch(id)->status, RecordingStatus::pendingTranscription);
    EXPECT_TRUE(inflightFiles().isEmpty());
    EXPECT_TRUE(provenance->entries().isEmpty());
}

TEST_F(RecordingEngineTest, aRouteChangeReportedDuringACutWaitsForThatCut)
{
    engine->startSession(QUuid::createUuid(), [] { return true; });
    speak(4);
    const QUuid first = *engine->currentSegmentId();
    // The first cut() reports another route change before it returns. The flag clears itself, so
    // two cuts follow: one for the event raised here and one for the event reported from inside
    // the first.
    backend->invalidateDuringCut = true;
    backend->raise(AudioCaptureEvent::captureInvalidated);
    ASSERT_TRUE(waitUntil([&] { return backend->calls.count(QStringLiteral("cut")) == 2; }));
    QCoreApplication::processEvents();
    settle();

    // The first segment was stored under its own id; the second, voiceless, was dropped; the third runs.
    EXPECT_EQ(recordings->fetch(first)->status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(recordings->fetchAll().size(), 1);
    ASSERT_TRUE(engine->currentSegmentId());
    // The file being written, the file on disk and the provenance entry must all belong to the
    // running segment. A nested cut that mixed up the ids would show here.
    EXPECT_EQ(inflightFiles(), QStringList{QFileInfo(*backend->capturing).fileName()});
    EXPECT_EQ(provenance->entries().keys(), QList<QUuid>{*engine->currentSegmentId()});
}

TEST_F(RecordingEngineTest, pausedTimeIsNotCountedAndSamplesWhilePausedChangeNothing)
{
    engine->startSession(QUuid::createUuid(), [] { return true; });
    speak(5);
    backend->raise(AudioCaptureEvent::interruption);
    QCoreApplication::processEvents();
    ASSERT_EQ(engine->state().kind, RecordingSessionState::Kind::paused);
    EXPECT_EQ(engine->audioLevel(), -160.0f);
    EXPECT_NEAR(engine->elapsed(), 5.0, 0.001);
    // Sixty seconds of loud samples pass while paused, and neither the clock nor the samples
    // count: 5 seconds stay 5, and three more after the resume make 8.
    speak(60);
    EXPECT_NEAR(engine->elapsed(), 5.0, 0.001);
    backend->raise(AudioCaptureEvent::captureInvalidated); // ignored while paused
    QCoreApplication::processEvents();
    engine->resume();
    speak(3);
    EXPECT_NEAR(engine->elapsed(), 8.0, 0.001);
    EXPECT_EQ(engine->audioLevel(), -30.0f);
    // Had the event raised during the pause been kept for later, the resume would have led to a
    // cut.
    EXPECT_FALSE(backend->calls.contains(QStringLiteral("cut")));
}

TEST_F(RecordingEngineTest, aSegmentPastItsLifetimeIsDroppedEvenWhilePaused)
{
    // A lifetime of 0.05 seconds, which runs out while waitUntil() waits. No level samples are
    // sent in this test, so the drop cannot depend on one arriving.
    makeEngine(0.05);
    engine->startSession(QUuid::createUuid(), [] { return true; });
    backend->raise(AudioCaptureEvent::interruption);
    ASSERT_TRUE(waitUntil([&] { return engine->state().isIdle(); }));
    settle();
    EXPECT_TRUE(inflightFiles().isEmpty());
    EXPECT_TRUE(events.contains(AppEvent::Kind::dataReloadRequested));
}

TEST_F(RecordingEngineTest, prolongedSilenceEndsTheSessionAndReleasesTheDevice)
{
    engine->startSession(QUuid::createUuid(), [] { return true; });
    // Half an hour of silence, one sample a second. The session has to end by itself at some point
    // within it, without a call to endSession().
    speak(1800, -80.0f);
    EXPECT_TRUE(engine->state().isIdle());
    EXPECT_TRUE(backend->calls.contains(QStringLiteral("deactivate")));
    // The next session starts with no silence run.
    engine->startSession(QUuid::createUuid(), [] { return true; });
    // Had the silence of the first session been carried over, this single quiet sample would end
    // the new one at once.
    speak(1, -80.0f);
    EXPECT_FALSE(engine->state().isIdle());
}

// MARK: - The controller

class RecordingControllerTest : public RecordingEngineTest
{
protected:
    // Works on the engine through a plain pointer. As a member of the derived fixture it is
    // destroyed before the engine, and a test that calls makeEngine() after SetUp() would have to
    // make a new controller too.
    std::unique_ptr<PatientRecordingController> controller;
    const QUuid window1 = QUuid::createUuid();
    const QUuid window2 = QUuid::createUuid();
    const QUuid patientA = QUuid::createUuid();
    const QUuid patientB = QUuid::createUuid();

    void SetUp() override
    {
        RecordingEngineTest::SetUp();
        controller = std::make_unique<PatientRecordingController>(engine.get());
    }
};

TEST_F(RecordingControllerTest, aPressInAnotherWindowEndsTheRunningSessionAndTakesOver)
{
    controller->toggleRecording(patientA, window1);
    EXPECT_EQ(controller->phase(patientA), Phase::recording);
    EXPECT_EQ(controller->phase(patientB), Phase::otherPatient);
    speak(4);
    // Read before the other window takes over, since currentSegmentId() then speaks of patientB's
    // session.
    const QUuid segmentOfA = *engine->currentSegmentId();

    controller->toggleRecording(patientB, window2);
    EXPECT_EQ(engine->activePatientId(), patientB);
    settle();
    EXPECT_EQ(recordings->fetch(segmentOfA)->status, RecordingStatus::pendingTranscription);
    // Window 1 owns nothing any more: its switching patients leaves B's session alone.
    controller->focusedPatientChanged(window1, QUuid::createUuid());
    EXPECT_EQ(controller->phase(patientB), Phase::recording);
    // The owner switching to another patient ends it.
    controller->focusedPatientChanged(window2, QUuid());
    // A null id counts as another patient, so a window left with no patient ends the session it
    // owns.
    EXPECT_EQ(controller->phase(patientB), Phase::idle);
}

TEST_F(RecordingControllerTest, focusingThePatientBeingRecordedChangesNothingAndAPressStops)
{
    controller->toggleRecording(patientA, window1);
    // A focus change ends the owner's session only when it names a different patient; naming
    // patientA again must leave it running.
    controller->focusedPatientChanged(window1, patientA);
    EXPECT_EQ(controller->phase(patientA), Phase::recording);
    controller->toggleRecording(patientA, window1);
    EXPECT_EQ(controller->phase(patientA), Phase::idle);
}

TEST_F(RecordingControllerTest, deniedMicrophoneShowsIdleWithTheFlagUntilAStartSucceeds)
{
    backend->microphoneAllowed = false;
    QSignalSpy flag(controller.get(), &PatientRecordingController::micPermissionNeededChanged);
    controller->toggleRecording(patientA, window1);
    EXPECT_EQ(controller->phase(patientA), Phase::idle);
    EXPECT_TRUE(controller->micPermissionNeeded());
    backend->microphoneAllowed = true;
    controller->toggleRecording(patientA, window1);
    EXPECT_EQ(controller->phase(patientA), Phase::recording);
    EXPECT_FALSE(controller->micPermissionNeeded());
    // One change when the refusal sets the flag and one when the successful start clears it.
    EXPECT_EQ(flag.count(), 2);
}

// Whatever keeps the microphone from starting is told (the toolbar shows it) and logged, and the
// two cases never show at once.
TEST_F(RecordingControllerTest, aMicrophoneThatCannotStartIsToldAndLogged)
{
    test::LogCapture log;
    backend->failStart = true;
    controller->toggleRecording(patientA, window1);
    EXPECT_EQ(controller->phase(patientA), Phase::idle);
    EXPECT_TRUE(controller->microphoneStartFailed());
    EXPECT_FALSE(controller->micPermissionNeeded());
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("the microphone could not be started")));

    // The flags are checked in both orders: a failed start followed by refused access, then
    // refused access followed by a failed start. Each press has to clear the flag of the other
    // kind as well as set its own.
    backend->failStart = false;
    backend->microphoneAllowed = false;
    controller->toggleRecording(patientA, window1);
    EXPECT_FALSE(controller->microphoneStartFailed());
    EXPECT_TRUE(controller->micPermissionNeeded());
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("no microphone was found")));

    backend->failStart = true;
    backend->microphoneAllowed = true;
    controller->toggleRecording(patientA, window1);
    EXPECT_TRUE(controller->microphoneStartFailed());
    EXPECT_FALSE(controller->micPermissionNeeded());

    backend->failStart = false;
    controller->toggleRecording(patientA, window1);
    EXPECT_EQ(controller->phase(patientA), Phase::recording);
    EXPECT_FALSE(controller->microphoneStartFailed());
}

TEST_F(RecordingControllerTest, aWindowClosedWhileItsStartAsksForTheMicrophoneLeavesNoSession)
{
    // Runs inside the first toggleRecording(), before the backend has answered, so these calls
    // meet a controller whose start is still pending.
    backend->whileAskingForAccess = [this] {
        EXPECT_EQ(controller->phase(patientA), Phase::starting);
        EXPECT_EQ(controller->phase(patientB), Phase::otherPatient);
        controller->toggleRecording(patientB, window2); // ignored while a start is pending
        controller->toggleRecording(patientA, window1);
        controller->presentationClosed(window1);
    };
    controller->toggleRecording(patientA, window1);
    EXPECT_TRUE(engine->state().isIdle());
    EXPECT_EQ(controller->phase(patientA), Phase::idle);
    // Access is granted in the end, since microphoneAllowed stays true. What happened during the
    // request is what keeps the capture from starting.
    EXPECT_FALSE(backend->calls.contains(QStringLiteral("start")));
    // The two presses made during the request did not ask for the microphone again.
    EXPECT_EQ(backend->calls.count(QStringLiteral("access")), 1);
}

TEST_F(RecordingControllerTest, aPausedSessionResumedFromAnotherWindowBelongsToIt)
{
    controller->toggleRecording(patientA, window1);
    backend->raise(AudioCaptureEvent::interruption);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->phase(patientA), Phase::paused);
    // A press on a paused session resumes it instead of ending it, and the pressing window becomes
    // the owner. Closing window1 then has no effect, while closing window2 ends the session.
    controller->toggleRecording(patientA, window2);
    EXPECT_EQ(controller->phase(patientA), Phase::recording);
    controller->presentationClosed(window1);
    EXPECT_EQ(controller->phase(patientA), Phase::recording);
    controller->presentationClosed(window2);
    EXPECT_EQ(controller->phase(patientA), Phase::idle);
}

// MARK: - Recovery

class StrandedCaptureRecoveryTest : public RecordingEngineTest
{
protected:
    // Writes a row as a crash leaves it: still capturing, with no end time and no storage path
    // set. The save runs on the main thread and is counted there.
    Recording capturingRow(const QUuid &deviceId, const QDateTime &startedAt)
    {
        Recording row;
        row.id = QUuid::createUuid();
        row.patientId = QUuid::createUuid();
        row.deviceId = deviceId;
        row.status = RecordingStatus::capturing;
        row.startedAt = startedAt;
        row.createdAt = startedAt;
        row.updatedAt = startedAt;
        recordings->save(row, false);
        return row;
    }

    // Puts a file where the engine would capture the segment with this id, so that the recovery
    // can match it to its row. With registered false there is no provenance entry. The default
    // bytes are not audio in any format, and settlesEveryKindOfLeftover expects such a capture to
    // be stored all the same.
    QString captureFile(const QUuid &id, bool registered = true, const QByteArray &bytes = "stranded audio")
    {
        const QString path = AmbientRecordingEngine::captureFileURL(inflight, id);
        // Opening a file for writing does not create its folder, and no session may have made it
        // yet.
        QDir().mkpath(inflight);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (registered)
            provenance->record(id, path);
        return path;
    }

    // Waits for the recovery's callback and then for the engine's remaining work, so rows and
    // files can be read on return. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value; if the wait fails, the caller gets a default outcome.
    StrandedCaptureRecovery::RecoveryOutcome recoverAll()
    {
        std::optional<StrandedCaptureRecovery::RecoveryOutcome> outcome;
        engine->captureRecovery().recover([&](const StrandedCaptureRecovery::RecoveryOutcome &o) { outcome = o; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        settle();
        return outcome.value_or(StrandedCaptureRecovery::RecoveryOutcome());
    }

    // `seconds` of a quiet room (about -70 dBFS) as a 16 kHz WAV file, loud noise (about -10 dBFS)
    // in the stretches given as (start, length) in seconds.
    static QByteArray roomWithSounds(double seconds, const QList<std::pair<double, double>> &sounds)
    {
        constexpr int rate = 16000;
        // The fixed seed gives the same samples on each run, so the measured levels do not vary
        // between runs.
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 1.0);
        QByteArray pcm;
        for (qint64 i = 0; i < qint64(seconds * rate); ++i) {
            const double t = double(i) / rate;
            // A stretch includes its start and excludes its end: (10.0, 0.1) makes about 1600
            // samples loud, from 10.0 up to 10.1 seconds.
            const bool loud = std::any_of(sounds.cbegin(), sounds.cend(),
                                          [&](const auto &s) { return t >= s.first && t < s.first + s.second; });
            // The factors are the noise's RMS relative to full scale: 20·log10(0.3) is about -10.5
            // dB and 20·log10(0.0003) about -70.5 dB. Clamping keeps rare peaks within 16 bits; a
            // draw of 4.0 times 0.3 gives 1.2, which becomes 1.0 and then 32767.
            const qint16 sample = qint16(std::clamp(noise(random) * (loud ? 0.3 : 0.0003), -1.0, 1.0) * 32767.0);
            pcm.append(reinterpret_cast<const char *>(&sample), 2);
        }
        QByteArray wav("RIFF");
        const auto le32 = [&](quint32 v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
        const auto le16 = [&](quint16 v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
        // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and
        // 8 for the data header make 36, plus the samples. Twenty seconds give 640000 bytes of
        // samples and a size of 640036.
        le32(quint32(36 + pcm.size()));
        wav.append("WAVEfmt ");
        // A 16-byte format chunk follows: PCM, one channel, the sample rate, 32000 bytes a second,
        // 2 bytes a frame and 16 bits a sample. These fields have to agree with the samples made
        // above.
        le32(16);
        le16(1);
        le16(1);
        le32(rate);
        le32(rate * 2);
        le16(2);
        le16(16);
        wav.append("data");
        le32(quint32(pcm.size()));
        return wav + pcm;
    }
};

// A capture a crash left behind is kept as a live segment would be: two coughs close together
// (under the three seconds of voice a segment needs) are dropped, a conversation is stored.
TEST_F(StrandedCaptureRecoveryTest, aRecoveredCaptureIsKeptOnlyWithTheVoiceALiveOneNeeds)
{
    const Recording coughs = capturingRow(device, clock.now().addSecs(-3600));
    // Two bursts of 0.1 seconds make 0.2 seconds of sound in 43, far below the three needed. The
    // talk below has 4 + 3 = 7 seconds.
    const QString coughsFile = captureFile(coughs.id, true, roomWithSounds(43, {{10.0, 0.1}, {10.4, 0.1}}));
    const Recording talk = capturingRow(device, clock.now().addSecs(-3600));
    captureFile(talk.id, true, roomWithSounds(20, {{2.0, 4.0}, {8.0, 3.0}}));

    EXPECT_TRUE(recoverAll().finalizedAny);
    // Dropping a capture keeps its row, marked as discarded, and removes only the audio.
    EXPECT_EQ(recordings->fetch(coughs.id)->status, RecordingStatus::discarded);
    EXPECT_FALSE(QFile::exists(coughsFile));
    EXPECT_EQ(recordings->fetch(talk.id)->status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(files->recordingFiles().size(), 1u);
    EXPECT_TRUE(provenance->entries().isEmpty());
}

TEST_F(StrandedCaptureRecoveryTest, settlesEveryKindOfLeftover)
{
    const Recording young = capturingRow(device, clock.now().addSecs(-3600));
    captureFile(young.id);
    // Four days is past the engine's three-day audio lifetime, so this capture is dropped, while
    // the hour-old one is stored.
    const Recording old = capturingRow(device, clock.now().addDays(-4));
    captureFile(old.id);
    const Recording withoutFile = capturingRow(device, clock.now().addSecs(-60));
    // A row of another device is not this one's to settle and stays capturing, but a file for it
    // lying in this in-flight folder is removed.
    const Recording otherDevice = capturingRow(QUuid::createUuid(), clock.now().addSecs(-60));
    const QString otherDevicesFile = captureFile(otherDevice.id);
    const QString stray = captureFile(QUuid::createUuid(), false);
    // Even a folder must go: the check below lists entries of every type, not just files.
    QDir(inflight).mkdir(QStringLiteral("folder"));

    const StrandedCaptureRecovery::RecoveryOutcome outcome = recoverAll();
    EXPECT_TRUE(outcome.finalizedAny);
    EXPECT_TRUE(outcome.touchedAny);
    EXPECT_TRUE(outcome.stranded.isEmpty());

    const Recording stored = *recordings->fetch(young.id);
    EXPECT_EQ(stored.status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(files->decryptedAttachmentData(*stored.storagePath), QByteArray("stranded audio"));
    EXPECT_TRUE(stored.endedAt);
    EXPECT_EQ(recordings->fetch(old.id)->status, RecordingStatus::discarded);
    EXPECT_EQ(recordings->fetch(withoutFile.id)->status, RecordingStatus::discarded);
    EXPECT_EQ(recordings->fetch(otherDevice.id)->status, RecordingStatus::capturing);
    EXPECT_FALSE(QFile::exists(otherDevicesFile));
    EXPECT_FALSE(QFile::exists(stray));
    EXPECT_TRUE(QDir(inflight).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_TRUE(provenance->entries().isEmpty());
}

// Sealing a two-hour capture takes a while, and the database may be busy: neither the engine nor
// the recovery makes the window wait for them.
TEST_F(StrandedCaptureRecoveryTest, theEngineAndTheRecoveryNeverUseTheDatabaseOnTheMainThread)
{
    const Recording stranded = capturingRow(device, clock.now().addSecs(-3600));
    captureFile(stranded.id);
    // Reset here because capturingRow() has just saved on the main thread.
    recordings->onMainThread = 0;

    // A session begun while the recovery still runs is no leftover of it.
    engine->recoverStrandedCaptures();
    engine->startSession(QUuid::createUuid(), [] { return true; });
    speak(4);
    const QUuid first = *engine->currentSegmentId();
    speak(95, -80.0f); // the conversation ends: kept, stored and a new segment opened
    // Voice again, so that the segment opened by the cut gets a row of its own and is stored at
    // the end instead of dropped.
    speak(4);
    const QUuid second = *engine->currentSegmentId();
    engine->endSession();
    settle();

    // Checked before the loop below, whose fetches run on the main thread and would raise the
    // count.
    EXPECT_EQ(recordings->onMainThread, 0);
    for (const QUuid &id : {stranded.id, first, second})
        EXPECT_EQ(recordings->fetch(id)->status, RecordingStatus::pendingTranscription);
    EXPECT_TRUE(inflightFiles().isEmpty());
    EXPECT_TRUE(provenance->entries().isEmpty());
}

TEST_F(StrandedCaptureRecoveryTest, nothingToRecoverTouchesNothing)
{
    QSignalSpy noop(&EventBus::shared(), &EventBus::eventSent);
    bool recovered = false;
    engine->recoverStrandedCaptures([&] { recovered = true; });
    // The callback has to come even when there is nothing to do. Without this wait the checks
    // below would pass before the recovery had run.
    ASSERT_TRUE(waitUntil([&] { return recovered; }));
    EXPECT_EQ(noop.count(), 0);
    EXPECT_EQ(transcriptionWakes, 0);
}

TEST_F(StrandedCaptureRecoveryTest, aCaptureWhoseRowWentAwayIsDiscardedAfterStoring)
{
    // No row is saved for this id, so finalize() finds a capture file and a provenance entry that
    // belong to nothing.
    const QUuid id = QUuid::createUuid();
    const QString path = captureFile(id);
    std::optional<StrandedCaptureRecovery::FinalizeOutcome> outcome;
    engine->captureRecovery().finalize(id, path, [&](const StrandedCaptureRecovery::FinalizeOutcome &o) { outcome = o; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, StrandedCaptureRecovery::FinalizeOutcome::discarded());
    EXPECT_FALSE(QFile::exists(path));
    // An encrypted copy with no row pointing to it must not stay in the store.
    EXPECT_TRUE(files->recordingFiles().empty());
}

TEST_F(StrandedCaptureRecoveryTest, anUndeletableCaptureIsRetriedOnceAndKeepsItsEntry)
{
    const QUuid id = QUuid::createUuid();
    const QString path = captureFile(id);
    QFile::remove(path);
    QDir().mkpath(path + QStringLiteral("/inside")); // a folder the plain removal cannot delete
    StrandedCaptureRecovery &recovery = engine->captureRecovery();
    EXPECT_FALSE(recovery.discardInflightFile(id, path));
    EXPECT_FALSE(recovery.discardInflightFile(id, path));
    // Two failures for the same capture leave a single retry scheduled, not one for each call.
    EXPECT_EQ(recovery.scheduledRetries(), QList<QUuid>{id});
    // The entry stays for as long as the capture is on disk, so that its path is not lost.
    EXPECT_TRUE(provenance->entries().contains(id));
}

TEST(InflightProvenanceStore, keepsTextPathsAndReadsABrokenMapAsEmpty)
{
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    InflightProvenanceStore store(settings);
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // Removing an id that was never recorded does nothing.
    store.remove(a);
    EXPECT_TRUE(store.entries().isEmpty());
    store.record(a, QStringLiteral("/x/first"));
    // Recording an id again replaces its path, so only the second one is expected below.
    store.record(a, QStringLiteral("/x/with space"));
    store.record(b, QStringLiteral("/x/b"));
    store.remove(b);
    EXPECT_EQ(store.entries(), (QMap<QUuid, QString>{{a, QStringLiteral("/x/with space")}}));

    // The value under the valid id is the number 7 and not text, so no entry is read for it
    // either.
    settings->setValue(QLatin1String(InflightProvenanceStore::settingsKey),
                       QVariantMap{{QStringLiteral("not-a-uuid"), QStringLiteral("/kept")},
                                   {Uuid::toUpperText(a), 7}});
    EXPECT_TRUE(store.entries().isEmpty());
    settings->setValue(QLatin1String(InflightProvenanceStore::settingsKey),
                       QVariantMap{{QStringLiteral("not-a-uuid"), QStringLiteral("/kept")}});
    // Recording adds to the map already in the settings. The foreign key stays there, although
    // entries() leaves it out and so reports one entry, not two.
    store.record(b, QStringLiteral("/x/b"));
    EXPECT_EQ(store.entries().size(), 1);
    EXPECT_TRUE(settings->value(QLatin1String(InflightProvenanceStore::settingsKey)).toMap().contains(
        QStringLiteral("not-a-uuid")));
}

} // namespace
} // namespace mivra::test

namespace mivra::test {
namespace {

TEST_F(RecordingEngineTest, decryptedRecordingAudioIsPrivateAndGoesWithItsHolder)
{
    // Made without the temporary folder the fixture passes to its own store, so the decrypted copy
    // goes wherever the store puts it by default.
    const FileStorageManager store(folder.filePath(QStringLiteral("private-store")), QByteArray(32, 'k'));
    const QString capture = folder.filePath(QStringLiteral("capture.m4a"));
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("consultation audio");
    // Closed before storing, so that the bytes have left the buffer and storeRecording() reads the
    // whole file.
    file.close();
    const FileStorageManager::StoredFile stored = store.storeRecording(capture, QUuid::createUuid());
    QString copyPath;
    {
        // Lives only until the end of this block, and its temporary file must be gone with it. The
        // path is copied out so that this can be checked afterwards.
        const FileStorageManager::DecryptedFile copy = store.decryptedAttachmentCopy(stored.relativePath);
        copyPath = copy.url();
        EXPECT_TRUE(copy.isTemporary());
        // Wherever the checkout is: a folder of this user's that no one else may enter.
        const QFileInfo folderInfo(QFileInfo(copyPath).absolutePath());
        EXPECT_EQ(folderInfo.ownerId(), ::getuid());
        const QFileDevice::Permissions othersAccess = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // None of the six group and other bits may be set on the folder. For the file itself only
        // the read bits are checked, since others cannot enter the folder to reach it.
        EXPECT_EQ(folderInfo.permissions() & othersAccess, QFileDevice::Permissions());
        EXPECT_EQ(QFileInfo(copyPath).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        QFile plain(copyPath);
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_EQ(plain.readAll(), QByteArray("consultation audio"));
    }
    EXPECT_FALSE(QFile::exists(copyPath));
}

} // namespace
} // namespace mivra::test
