/*
 * Drives the capture chain from WAV files and checks the levels, audio files and recording rows
 * that come out. FileFedCapture puts a file source under the capture service and its backend;
 * RecordingSetUp adds the database, the file store and the engine that turns captures into
 * recordings. Levels pace the replay and also set the engine's clock, so a test has to keep its
 * event loop turning for the audio to move on. The crash test starts this same program as a child,
 * kills it while it records and recovers what is left in the shared folder.
 */
#include "AudioCapture/AudioRecordingServiceDefault.h"
#include "AudioCapture/FileInputSource.h"
#include "AudioCapture/MicrophoneInputSource.h"
#include "AudioCapture/PcmConversion.h"
#include "AudioCapture/SystemAudioCaptureBackend.h"
#include "CaptureAudio.h"
#include "MappedLibraries.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/EventBus.h"
#include "Recording/AmbientRecordingEngine.h"
#include "Recording/InflightProvenanceStore.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "TestSupport/MigratedDatabase.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;

// Samples per second of the WAV files written here, also used to turn decoded sample counts into
// seconds.
constexpr int rate = 48000;

// A capture backend over the capture service fed from a WAV file. The replay is paced by the main
// thread: it keeps at most a fifth of a second ahead of the levels this thread has taken, as live
// audio would be, so what the main thread decides lands where it would live on a busy machine too.
struct FileFedCapture {
    // Atomic because the source's callbacks touch these two as well as the main thread. The lists
    // below are plain, since they are filled and read on the main thread.
    std::atomic<bool> drained{false};
    std::atomic<int> handledLevels{0};
    std::unique_ptr<SystemAudioCaptureBackend> backend;
    QList<AudioLevelSample> levels;
    QList<AudioCaptureEvent> events;
    // Receiver for the connections below. As the last member it is destroyed first, which cuts
    // them before the lists and the backend go.
    QObject context;

    FileFedCapture(const QString &wav, FileInputSource::Options options)
    {
        // Each level stands for 100 ms of audio, so 15 handled levels make 1.5 seconds. The lambda
        // holds this, so the object has to stay where it was built.
        options.handledSeconds = [this] { return handledLevels.load() / 10.0; };
        // The service gets a factory and not a finished source. The path and options are captured
        // by value because the constructor's arguments may be gone by the time it is called.
        auto service = std::make_unique<AudioRecordingServiceDefault>([this, wav, options] {
            auto source = std::make_unique<FileInputSource>(wav, options);
            QObject::connect(source.get(), &FileInputSource::drained, source.get(), [this] { drained = true; });
            return std::unique_ptr<AudioInputSource>(std::move(source));
        });
        // Taken before the move below, which empties service. The object itself lives on, so the
        // pointer can still be used for the connection.
        AudioRecordingServiceDefault *levelSource = service.get();
        backend = std::make_unique<SystemAudioCaptureBackend>(std::move(service), [] { return true; });
        // Connected after the backend's own queued hand-over, so a level counts as taken only once
        // the backend and whoever listens to it (the engine) have dealt with it, forwarded or not.
        QObject::connect(levelSource, &AudioRecordingServiceDefault::levelSampled, &context,
                         [this] { ++handledLevels; }, Qt::QueuedConnection);
        QObject::connect(backend.get(), &AudioCaptureBackend::levelSampled, &context,
                         [this](const AudioLevelSample &sample) { levels << sample; });
        QObject::connect(backend.get(), &AudioCaptureBackend::captureEvent, &context,
                         [this](AudioCaptureEvent event) { events << event; });
    }
};

class AudioCaptureTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString path(const QString &name) const { return folder.filePath(name); }
};

TEST_F(AudioCaptureTest, aCutSplitsTheAudioWithoutLosingASample)
{
    writeWav(path(QStringLiteral("speech.wav")), speechLikeAudio(150, rate), rate);
    FileFedCapture capture(path(QStringLiteral("speech.wav")), {});
    capture.backend->start(path(QStringLiteral("first.m4a")));
    capture.backend->levelStream();
    // 700 levels are 70 of the 150 seconds, so the cut falls well inside the audio and both files
    // get a large share.
    ASSERT_TRUE(waitUntil([&] { return capture.levels.size() >= 700; }));
    const AudioCaptureCutResult cut = capture.backend->cut(path(QStringLiteral("second.m4a")));
    EXPECT_TRUE(cut.restarted);
    EXPECT_EQ(cut.finishedFileURL, path(QStringLiteral("first.m4a")));
    ASSERT_TRUE(waitUntil([&] { return capture.drained.load(); }));
    // One level for every 100 ms of audio, none lost at the cut.
    ASSERT_TRUE(waitUntil([&] { return capture.levels.size() == 1500; })) << capture.levels.size();
    EXPECT_EQ(capture.backend->stop(), path(QStringLiteral("second.m4a")));

    EXPECT_EQ(probedCodec(path(QStringLiteral("first.m4a"))), QStringLiteral("aac"));
    EXPECT_EQ(probedCodec(path(QStringLiteral("second.m4a"))), QStringLiteral("aac"));
    // The two counts are added up: 150 seconds at 48000 make 7,200,000 samples, and the 1024
    // allowed on top or below are about 21 ms.
    const qint64 first = decodedSamples(path(QStringLiteral("first.m4a")));
    const qint64 second = decodedSamples(path(QStringLiteral("second.m4a")));
    // Each file is checked alone first, because the sum would also come out right if one of them
    // held all the audio.
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Within one AAC frame (1024 samples): the encoder pads the last frame of each file.
    EXPECT_NEAR(static_cast<double>(first + second), 150.0 * rate, 1024.0);
}

TEST_F(AudioCaptureTest, aRouteChangeIsReportedOnceAndTheNextCutRebuildsTheCapture)
{
    writeWav(path(QStringLiteral("speech.wav")), speechLikeAudio(60, rate), rate);
    FileInputSource::Options options;
    options.speed = 20; // 30 s of audio take 1.5 s, past the settling second
    // Counted in seconds of audio, not of waiting: at speed 20 the change comes after 1.5 seconds.
    options.routeChangeAt = 30;
    FileFedCapture capture(path(QStringLiteral("speech.wav")), options);
    capture.backend->start(path(QStringLiteral("first.m4a")));
    capture.backend->levelStream();
    ASSERT_TRUE(waitUntil([&] { return !capture.events.isEmpty(); }));
    // Comparing the whole list also catches a second report of the same change.
    EXPECT_EQ(capture.events, QList<AudioCaptureEvent>{AudioCaptureEvent::captureInvalidated});

    const AudioCaptureCutResult cut = capture.backend->cut(path(QStringLiteral("second.m4a")));
    EXPECT_TRUE(cut.restarted);
    EXPECT_EQ(cut.finishedFileURL, path(QStringLiteral("first.m4a")));
    // Counted after the cut, so the more than ten further levels, over a second of audio, show
    // that capture is running again.
    const qsizetype before = capture.levels.size();
    ASSERT_TRUE(waitUntil([&] { return capture.levels.size() > before + 10; }));
    capture.backend->stop();
    // The route changed at 30 seconds, so the first file must hold nearly all of that audio; one
    // second is left as slack.
    EXPECT_GT(decodedSamples(path(QStringLiteral("first.m4a"))), 29 * rate);
    EXPECT_GT(decodedSamples(path(QStringLiteral("second.m4a"))), 0);
}

TEST_F(AudioCaptureTest, pausedCaptureDeliversNothingUntilResumed)
{
    writeWav(path(QStringLiteral("speech.wav")), speechLikeAudio(60, rate), rate);
    FileInputSource::Options options;
    options.speed = 20;
    FileFedCapture capture(path(QStringLiteral("speech.wav")), options);
    capture.backend->start(path(QStringLiteral("capture.m4a")));
    capture.backend->levelStream();
    ASSERT_TRUE(waitUntil([&] { return capture.levels.size() >= 10; }));
    capture.backend->pause();
    // Levels sent before the pause may still be queued. Sleeping briefly and then processing
    // events lets them in, so that the count taken next is final.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    const qsizetype paused = capture.levels.size();
    // At speed 20 the 100 ms behind one level pass in 5 ms, so a capture that had not paused would
    // have queued more levels by now.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(capture.levels.size(), paused);
    capture.backend->resume();
    capture.backend->resumeLevelUpdates();
    ASSERT_TRUE(waitUntil([&] { return capture.levels.size() >= paused + 10; }));
    capture.backend->stop();
    EXPECT_GT(decodedSamples(path(QStringLiteral("capture.m4a"))), 0);
}

TEST_F(AudioCaptureTest, integerInputGivesRealLevels)
{
    writeWav(path(QStringLiteral("sine.wav")), sineAudio(2, rate, 0.5), rate);
    FileFedCapture capture(path(QStringLiteral("sine.wav")), {});
    capture.backend->start(path(QStringLiteral("sine.m4a")));
    capture.backend->levelStream();
    ASSERT_TRUE(waitUntil([&] { return capture.levels.size() == 20; }));
    capture.backend->stop();
    // The RMS of a sine is its amplitude divided by the square root of two: 0.5 gives 0.354, or
    // about -9.03 dBFS, and each level must match it.
    for (const AudioLevelSample &level : std::as_const(capture.levels))
        EXPECT_NEAR(level.dBFS, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);
    // Levels are stamped with the moment of their audio: 100 ms apart.
    EXPECT_EQ(capture.levels[0].at.msecsTo(capture.levels[19].at), 1900);
}

TEST(PcmConversion, takesTheFirstChannelOfEveryIntegerAndFloatFormat)
{
    // Two interleaved frames of two channels. The first channel is -32768 and 16384, which divided
    // by 32768 give -1.0 and 0.5; 1000 and -5 belong to the second channel and are skipped.
    const qint16 int16[] = {-32768, 1000, 16384, -5};
    const QVector<float> fromInt16 = firstChannelAsFloat(reinterpret_cast<const char *>(int16), sizeof int16,
                                                         QAudioFormat::Int16, 2);
    EXPECT_EQ(fromInt16, (QVector<float>{-1.0f, 0.5f}));
    // Unsigned 8-bit audio is centred on 128, so 0 becomes -1.0 and 128 silence, while 255 reaches
    // only 127/128.
    const quint8 uint8[] = {0, 128, 255};
    EXPECT_EQ(firstChannelAsFloat(reinterpret_cast<const char *>(uint8), 3, QAudioFormat::UInt8, 1),
              (QVector<float>{-1.0f, 0.0f, 127.0f / 128.0f}));
    // One byte is held back, so 11 of the 12 bytes are passed. They hold two whole floats, and the
    // cut-off third must be dropped.
    const float floats[] = {0.25f, 1.0f, -0.5f};
    EXPECT_EQ(firstChannelAsFloat(reinterpret_cast<const char *>(floats), sizeof floats - 1, QAudioFormat::Float, 1),
              (QVector<float>{0.25f, 1.0f}));
    // An unknown sample format gives an empty result even though there are bytes to read.
    EXPECT_TRUE(firstChannelAsFloat(reinterpret_cast<const char *>(floats), sizeof floats, QAudioFormat::Unknown, 1)
                    .isEmpty());
}

// MARK: - The engine over the file-fed capture

// One practice's recording set-up in a folder: database, file store, provenance, capture folder.
struct RecordingSetUp {
    QString root;
    std::shared_ptr<AppDatabaseProvider> provider;
    std::shared_ptr<RecordingRepositorySQLite> recordings;
    std::shared_ptr<FileStorageManager> files;
    std::shared_ptr<InflightProvenanceStore> provenance;
    // The engine's clock. It starts at the present and then moves only with incoming levels, or
    // when a test sets it.
    QDateTime mediaNow = QDateTime::currentDateTimeUtc();
    // Fixed, so the crash test's child and the parent that recovers its capture work under the
    // same device id.
    QUuid device = QUuid(QStringLiteral("{5a0c1f3e-0000-4000-8000-000000000001}"));

    // With create the database file is made and migrated; without it, the one already in the
    // folder is opened. Everything lies under root, so a second set-up over the same folder finds
    // what the first left there.
    explicit RecordingSetUp(QString folder, bool create)
        : root(std::move(folder))
    {
        const QString database = root + QStringLiteral("/mivra.sqlite");
        provider = create ? openMigratedDatabaseFile(database)
                          : std::make_shared<AppDatabaseProvider>(database, false);
        // The pointer leads to the pool but shares ownership of the provider, so the provider
        // stays alive for as long as the repository holds its pool.
        recordings = std::make_shared<RecordingRepositorySQLite>(
            std::shared_ptr<DatabasePool>(provider, &provider->dbPool()));
        files = std::make_shared<FileStorageManager>(root + QStringLiteral("/store"), QByteArray(32, 'k'),
                                                     root + QStringLiteral("/tmp"));
        provenance = std::make_shared<InflightProvenanceStore>(
            std::make_shared<QSettings>(root + QStringLiteral("/settings.ini"), QSettings::IniFormat));
    }

    // An engine whose clock follows the audio's own moments, so a replay faster than real time
    // is cut as the same audio heard live would be.
    std::unique_ptr<AmbientRecordingEngine> engine(AudioCaptureBackend *backend, QObject *context)
    {
        // Connected before the engine is built. Direct slots run in the order they were connected,
        // so mediaNow already has a level's time when a slot the engine adds later sees that
        // level.
        QObject::connect(backend, &AudioCaptureBackend::levelSampled, context,
                         [this](const AudioLevelSample &sample) { mediaNow = sample.at; });
        AmbientRecordingEngine::Dependencies deps;
        deps.audio = backend;
        deps.recordingRepository = recordings;
        deps.fileStorageManager = files;
        deps.provenance = provenance;
        deps.eventBus = &EventBus::shared();
        deps.transcriptionLanguage = [] { return QStringLiteral("es"); };
        deps.inflightDirectory = root + QStringLiteral("/RecordingsInFlight");
        deps.deviceId = device;
        // This lambda and the connection above hold this, so the set-up must outlive the engine.
        // The tests declare the engine later, and so it is destroyed first.
        deps.now = [this] { return mediaNow; };
        return std::make_unique<AmbientRecordingEngine>(std::move(deps));
    }
};

// Qt Multimedia comes with the microphone's module, opened by the first question for an input
// (the application never loads it at start).
TEST(MicrophoneInputSource, theFirstQuestionForAnInputOpensTheMicrophoneModule)
{
    MicrophoneInputSource::hasInput(); // either answer: no sound server runs under the tests
    const QStringList libraries = mappedLibraries();
    EXPECT_TRUE(containsLibrary(libraries, QStringLiteral("libmivra_microphone.so")));
    EXPECT_TRUE(containsLibrary(libraries, QStringLiteral("libQt6Multimedia.so")));
}

TEST_F(AudioCaptureTest, aConversationFollowedBySilenceBecomesOneStoredRecording)
{
    writeWav(path(QStringLiteral("visit.wav")), speechLikeAudio(150, rate, 20), rate);
    RecordingSetUp setUp(folder.path(), true);
    FileInputSource::Options options;
    // Starts the audio's time stamps at the clock's present value, so the engine's clock does not
    // jump at the first level.
    options.startsAt = setUp.mediaNow;
    FileFedCapture capture(path(QStringLiteral("visit.wav")), options);
    QObject context;
    // After release() the capture no longer deletes the backend. Its connections stay, so levels
    // go on being counted and the replay keeps its pace.
    auto *backend = capture.backend.release();
    std::unique_ptr<AmbientRecordingEngine> engine = setUp.engine(backend, &context);
    const QUuid patient = QUuid::createUuid();
    engine->startSession(patient, [] { return true; });
    ASSERT_TRUE(waitUntil([&] { return capture.drained.load(); }));
    // Drained means the file has been read to its end, but the last levels may still be queued.
    // They are let through before the session ends.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    engine->endSession();
    ASSERT_TRUE(waitUntil([&] { return !engine->hasPendingWork(); })); // the segment sealed

    const QList<Recording> rows = setUp.recordings->fetchByPatientId(patient);
    // The WAV lasts 150 seconds, yet one row is expected: the 40 seconds of silence after the
    // conversation was closed must not become a second recording.
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].status, RecordingStatus::pendingTranscription);
    ASSERT_TRUE(rows[0].storagePath);
    const FileStorageManager::DecryptedFile audio = setUp.files->decryptedAttachmentCopy(*rows[0].storagePath);
    // Twenty seconds of talk and the ninety quiet seconds that closed the conversation.
    EXPECT_NEAR(static_cast<double>(decodedSamples(audio.url())) / rate, 110.0, 1.0);
    // The capture's working file must be gone once its audio is in the store.
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("RecordingsInFlight"))).isEmpty());
}

// Runs only inside the crash test's child process: records until it is killed.
TEST(CaptureCrashChild, recordsUntilKilled)
{
    const QString root = qEnvironmentVariable("MIVRA_CAPTURE_CRASH_DIR");
    if (root.isEmpty())
        GTEST_SKIP() << "run by the crash test";
    RecordingSetUp setUp(root, true);
    FileInputSource::Options options;
    // At speed 5 the 300 seconds of audio last about a minute, so the child is still in the middle
    // of recording when the kill comes.
    options.speed = 5;
    options.startsAt = setUp.mediaNow;
    FileFedCapture capture(root + QStringLiteral("/visit.wav"), options);
    QObject context;
    auto *backend = capture.backend.release();
    std::unique_ptr<AmbientRecordingEngine> engine = setUp.engine(backend, &context);
    engine->startSession(QUuid(qEnvironmentVariable("MIVRA_CAPTURE_CRASH_PATIENT")), [] { return true; });
    // The segment's row written (on the recording's work thread) before the kill.
    ASSERT_TRUE(waitUntil([&] { return engine->rowExists() && !engine->hasPendingWork() && engine->elapsed() > 8; }));
    std::printf("CAPTURING\n");
    // Output to a pipe is buffered, so without the flush the parent could wait in vain for the
    // word it looks for.
    std::fflush(stdout);
    // Keeps the capture going while the child waits to be killed. The limit makes a child whose
    // parent has gone end by itself, as a failure.
    waitUntil([] { return false; }, 120s);
    FAIL() << "not killed";
}

TEST_F(AudioCaptureTest, aCaptureCutOffByAKillIsRecoveredPlayableUnderItsPatient)
{
    // Written before the child starts, which opens visit.wav from the same folder.
    writeWav(path(QStringLiteral("visit.wav")), speechLikeAudio(300, rate), rate);
    const QUuid patient = QUuid::createUuid();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIVRA_CAPTURE_CRASH_DIR"), folder.path());
    environment.insert(QStringLiteral("MIVRA_CAPTURE_CRASH_PATIENT"), patient.toString());
    environment.insert(QStringLiteral("MIVRA_TEST_INSTANCE"), QStringLiteral("crash-child"));
    child.setProcessEnvironment(environment);
    // Starts this very test program again, with the filter narrowed to the child's test. The
    // variables set above keep that test from skipping itself.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CaptureCrashChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(waitUntil(
        [&] {
            child.waitForReadyRead(100);
            // Output is gathered over all reads, so the word is found even if it arrives in two
            // pieces, and the whole text can be shown if it never comes.
            output += child.readAllStandardOutput();
            return output.contains("CAPTURING");
        },
        120s))
        << output.toStdString();
    // SIGKILL cannot be caught, so the child gets no chance to finish its file or its row; only
    // what is already written is left to recover.
    QThread::msleep(1500); // a fragment or two more on disk
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // The child must have ended before the same database and files are opened here.
    ASSERT_TRUE(waitForExit(child));

    RecordingSetUp setUp(folder.path(), false);
    // The row still counts as capturing, since nothing in the child could close it. This is the
    // state recovery has to start from.
    ASSERT_EQ(setUp.recordings->fetchCapturing().size(), 1);
    // The factory yields no source, because this engine never records; it works only on what the
    // child left on disk.
    auto *backend = new SystemAudioCaptureBackend(
        std::make_unique<AudioRecordingServiceDefault>([] { return std::unique_ptr<AudioInputSource>(); }));
    QObject context;
    std::unique_ptr<AmbientRecordingEngine> engine = setUp.engine(backend, &context);
    // No levels arrive here to move the clock, so it is set to the present by hand.
    setUp.mediaNow = QDateTime::currentDateTimeUtc();
    bool recovered = false;
    engine->recoverStrandedCaptures([&] { recovered = true; });
    ASSERT_TRUE(waitUntil([&] { return recovered; }));

    const QList<Recording> rows = setUp.recordings->fetchByPatientId(patient);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].status, RecordingStatus::pendingTranscription);
    ASSERT_TRUE(rows[0].storagePath);
    const FileStorageManager::DecryptedFile audio = setUp.files->decryptedAttachmentCopy(*rows[0].storagePath);
    EXPECT_EQ(probedCodec(audio.url()), QStringLiteral("aac"));
    // The child announced itself only after more than 8 seconds had been recorded, so at least
    // 384,000 samples must have survived the kill.
    EXPECT_GT(decodedSamples(audio.url()), 8 * rate);
}

} // namespace
} // namespace mivra::test
