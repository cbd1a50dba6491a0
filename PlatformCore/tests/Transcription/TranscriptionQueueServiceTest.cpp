/*
 * Runs the transcription queue against a real SQLite repository and an encrypted file store, with
 * a fake transcriber and a hand-set clock. A test seals audio and saves its row with `stored`,
 * lets the worker make its pass with `runQueue`, then reads back the row, the sealed file, the
 * decrypted copies and the published events. The fake's `answer` decides each outcome, and a
 * `Gate` can hold the worker in the middle of a transcription. The last test swaps the fake for
 * the tiny speech model to cover the whole path.
 */
#include "BuildPaths.h"
#include "Files/AudioFixtures.h"
#include "TestSupport/RepositoryTest.h"
#include "Waiting.h"

#include "Domain/Uuid.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/RecordingRepositorySQLite.h"
#include "Transcription/FileTranscriptionError.h"
#include "Transcription/FileTranscriptionServiceDefault.h"
#include "Transcription/SpeechModel.h"
#include "Transcription/TranscriptionQueueService.h"

#include <QSettings>

#include <atomic>
#include <condition_variable>

namespace mivra::test {
namespace {

const QByteArray testKey(32, '\x42');
// Need not be real audio: the fake only compares bytes, which shows that the queue handed over the
// decrypted content and not the sealed file.
const QByteArray plainAudio("the plain bytes of a consultation's audio");

RichTextRun timedRun(const QString &text, qint64 startSeconds, qint64 seconds)
{
    RichTextRun run;
    run.text = text;
    // Times are in ticks of `timeScale`, not seconds: a run given as (3, 2) starts at 3 *
    // timeScale and ends at 5 * timeScale.
    run.audioTimeRange = AudioTimeRange{startSeconds * AudioTimeRange::timeScale, seconds * AudioTimeRange::timeScale};
    return run;
}

// Every message logged while it lives, from any thread.
class CapturedLog
{
public:
    // The list is emptied before the handler goes in, so no message of this capture is lost. It is
    // shared by all instances, so use one at a time.
    CapturedLog() { s_messages.clear(); m_previous = qInstallMessageHandler(&CapturedLog::handle); }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    QStringList messages() const
    {
        std::lock_guard lock(s_mutex);
        return s_messages;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // The worker logs from its own thread while the test may be reading, so both sides take
        // the lock. The message is not passed on to the previous handler.
        std::lock_guard lock(s_mutex);
        s_messages.append(QString::fromLatin1(context.category) + QLatin1String(": ") + message);
    }
    // Static because Qt's message handler is a plain function pointer and carries no object to
    // store into.
    static inline std::mutex s_mutex;
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Answers as the test says, after checking that it was handed the decrypted audio.
class FakeTranscriber : public FileTranscriptionService
{
public:
    // Read on the worker without a lock, so replace it only while the queue is idle. Left as it
    // is, it returns an empty transcript, which makes the queue discard the recording.
    std::function<TranscriptionResult(std::stop_token)> answer = [](std::stop_token) { return TranscriptionResult{}; };
    // While false, `transcriptionSupport` reports the model as unavailable, and the queue leaves
    // recordings waiting without calling `transcribe`.
    std::atomic<bool> modelInstalled = true;
    std::atomic<int> calls = 0;
    // Set once a stop request reaches a running call, and not reset between passes.
    std::atomic<bool> sawStop = false;
    std::mutex mutex;
    QStringList locales;
    QStringList copies;

    TranscriptionResult transcribe(const QString &filePath, const QString &locale, std::stop_token stop) override
    {
        {
            // The lock ends with this block, before `answer` runs, because an answer may wait at a
            // gate for as long as the test likes.
            std::lock_guard lock(mutex);
            locales.append(locale);
            copies.append(filePath);
        }
        // Counted before `answer` is called, so an answer that reads `calls` sees 1 during the
        // first transcription.
        ++calls;
        QFile copy(filePath);
        EXPECT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), plainAudio);
        // The copy holds a patient's audio in the clear, so neither group nor others may read it.
        EXPECT_EQ(copy.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Runs at once if the stop was already requested, and is unregistered when the call
        // returns.
        const std::stop_callback noticed(stop, [this] { sawStop = true; });
        return answer(stop);
    }

    TranscriptionSupport transcriptionSupport(const QString &locale) const override
    {
        // An unsupported language is never reported here, so tests of that failure throw it from
        // `answer` instead.
        return {modelInstalled ? TranscriptionSupport::Kind::supported : TranscriptionSupport::Kind::modelUnavailable,
                locale,
                {}};
    }
};

// A gate a fake transcription waits at until the test opens it (or the attempt is stopped).
struct Gate {
    std::mutex mutex;
    // The `_any` variant is needed because only its `wait` accepts a stop token.
    std::condition_variable_any opened;
    bool open = false;
    std::atomic<int> waiting = 0;

    void wait(std::stop_token stop)
    {
        // Raised before the wait so that a test can see the worker has arrived. Opening the gate
        // between this line and the wait loses nothing, since the wait checks `open` first.
        ++waiting;
        std::unique_lock lock(mutex);
        // Returns when the gate opens or when a stop is requested. An answer that cares about the
        // difference has to look at the token or know that the gate stays shut.
        opened.wait(lock, stop, [this] { return open; });
    }
    void openIt()
    {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

class TranscriptionQueueServiceTest : public RepositoryTest
{
protected:
    QTemporaryDir files;
    // Deadlines are measured against this clock, so a test reaches the three-day limit by choosing
    // start times or advancing it, not by waiting three days.
    ManualClock now{QDateTime(QDate(2026, 9, 10), QTime(9, 0), QTimeZone::utc())};
    const QUuid device = QUuid::createUuid();
    std::shared_ptr<RecordingRepositorySQLite> repository;
    std::shared_ptr<FileStorageManager> store;
    std::shared_ptr<FakeTranscriber> transcriber = std::make_shared<FakeTranscriber>();
    std::unique_ptr<TranscriptionQueueService> queue;
    QList<AppEvent> events;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        ASSERT_TRUE(files.isValid());
        repository = std::make_shared<RecordingRepositorySQLite>(pool);
        store = std::make_shared<FileStorageManager>(files.filePath(QStringLiteral("data")), testKey,
                                                     files.filePath(QStringLiteral("run")));
        // Comes after the repository and the store are made, because the queue is built from both.
        useTranscriber(transcriber);
        EventBus::shared().subscribe(&m_context, [this](const AppEvent &event) { events.append(event); });
    }

    // The queue goes first, while the repository, store and transcriber its worker uses are still
    // there.
    void TearDown() override { queue.reset(); }

    void useTranscriber(std::shared_ptr<FileTranscriptionService> service)
    {
        // Replaces the whole queue, and signal connections made to the old one end with it, so
        // call this before connecting.
        queue = std::make_unique<TranscriptionQueueService>(repository, store, std::move(service), EventBus::shared(),
                                                            device, now.clock());
    }

    // A recording of this device whose sealed audio lies in the store.
    Recording stored(RecordingStatus status, std::optional<QString> language = QStringLiteral("es"),
                     qint64 retryCount = 0, QDateTime startedAt = {}, const QByteArray &audio = plainAudio,
                     const QString &extension = QStringLiteral("m4a"))
    {
        Recording r;
        r.id = QUuid::createUuid();
        r.patientId = QUuid::createUuid();
        r.deviceId = device;
        r.status = status;
        // Ten minutes ago by default, well inside the audio's lifetime, so only tests that pass a
        // start time meet the deadline.
        r.startedAt = startedAt.isValid() ? startedAt : now.now().addSecs(-600);
        r.transcriptLanguage = language;
        r.retryCount = retryCount;
        r.createdAt = r.updatedAt = r.startedAt;
        const QString source = files.filePath(Uuid::toUpperText(r.id) + QLatin1Char('.') + extension);
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(audio);
        file.close();
        const FileStorageManager::StoredFile storedFile = store->storeRecording(source, r.id);
        // The plain source is removed once sealed, which leaves the store's file as the only copy
        // on disk.
        QFile::remove(source);
        // The path is the store's own relative one. `audioExists` and the queue find the sealed
        // file through it, so the audio is stored before the row is saved.
        r.storagePath = storedFile.relativePath;
        r.fileSizeBytes = storedFile.size;
        repository->save(r, false);
        return r;
    }

    // Expects the row to exist. For a deleted recording call `fetch` and test the optional.
    Recording read(const Recording &r) { return *repository->fetch(r.id); }

    void runQueue()
    {
        queue->startIfIdle();
        ASSERT_TRUE(queue->waitUntilIdle());
        // What the worker posted to the main thread: the event, the processing id.
        QCoreApplication::processEvents();
    }

    // Pass the recording as `stored` returned it: a row read back after transcription has no path
    // left to look up.
    bool audioExists(const Recording &r) const { return store->attachmentFileExists(*r.storagePath); }
    QStringList decryptedLeft() const
    {
        // Hidden files count too, so a copy left under a dotted name would not go unnoticed.
        return QDir(store->decryptedDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Receiver for the signal connections, which Qt drops when it is destroyed. Declared last, it
    // is destroyed first, before the members above.
    QObject m_context;
};

TEST_F(TranscriptionQueueServiceTest, ATimedTranscriptReachesTheRowAndTheAudioGoes)
{
    const RichText transcript(std::vector<RichTextRun>{timedRun(QStringLiteral("Me duele la rodilla "), 0, 3),
                                                       timedRun(QStringLiteral("desde el lunes."), 3, 2)});
    transcriber->answer = [&](std::stop_token) { return TranscriptionResult{transcript, 5}; };
    const Recording spanish = stored(RecordingStatus::pendingTranscription);
    // A row already marked as transcribing is picked up like a pending one, so a recording does
    // not stay stuck in that state. Without a language it is sent as en-US and stored as "en".
    const Recording unspecified = stored(RecordingStatus::transcribing, std::nullopt);
    std::vector<std::optional<QUuid>> processing;
    // The id is read inside the handler, so the list records each change: an id when a recording
    // starts, then empty when it ends, twice over.
    QObject::connect(queue.get(), &TranscriptionQueueService::processingRecordingIdChanged, &m_context,
                     [&] { processing.push_back(queue->processingRecordingId()); });

    const CapturedLog log;
    runQueue();

    // The consultation's words never reach the log; its length does.
    const QString logged = log.messages().join(u'\n');
    EXPECT_TRUE(logged.contains(QLatin1String("Transcription completed for recording"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QLatin1String("rodilla"))) << logged.toStdString();

    // Oldest first; the language goes to the service as its locale and is stored as the code.
    EXPECT_EQ(transcriber->locales, (QStringList{QStringLiteral("es-ES"), QStringLiteral("en-US")}));
    for (const auto &[recording, language] : {std::pair{spanish, "es"}, std::pair{unspecified, "en"}}) {
        const Recording after = read(recording);
        EXPECT_EQ(after.status, RecordingStatus::transcribed);
        EXPECT_EQ(after.transcriptContent, transcript) << "the runs keep their times through the database";
        EXPECT_EQ(after.transcriptLanguage, QString::fromLatin1(language));
        EXPECT_FALSE(after.storagePath);
        // Looks the file up by the original path, because the row's own path has just been checked
        // to be cleared.
        EXPECT_FALSE(audioExists(recording));
    }
    EXPECT_TRUE(decryptedLeft().isEmpty());
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].kind(), AppEvent::Kind::transcriptionCompleted);
    EXPECT_EQ(events[0].transcription()->recordingId, spanish.id);
    EXPECT_EQ(events[0].transcription()->patientId, spanish.patientId);
    EXPECT_EQ(processing, (std::vector<std::optional<QUuid>>{spanish.id, std::nullopt, unspecified.id, std::nullopt}));
    EXPECT_FALSE(queue->processingRecordingId());
}

TEST_F(TranscriptionQueueServiceTest, FailedAndEmptyOutcomes)
{
    transcriber->answer = [](std::stop_token) -> TranscriptionResult {
        throw FileTranscriptionError(FileTranscriptionError::Code::localeNotSupported);
    };
    // No locale is mapped for "fr", so the code is passed on unchanged and the refusal comes from
    // the transcriber.
    const Recording french = stored(RecordingStatus::pendingTranscription, QStringLiteral("fr"));
    // Already failed twice, so the failure in this pass brings it to three and later passes skip
    // it.
    const Recording lastTry = stored(RecordingStatus::failed, QStringLiteral("es"), 2);
    runQueue();
    EXPECT_EQ(transcriber->locales, (QStringList{QStringLiteral("fr"), QStringLiteral("es-ES")}));
    for (const Recording &r : {french, lastTry}) {
        EXPECT_EQ(read(r).status, RecordingStatus::failed);
        EXPECT_EQ(read(r).retryCount, r.retryCount + 1);
        EXPECT_TRUE(audioExists(r)) << "a failed recording keeps its audio for the next try";
    }
    // Each pass tries a failed recording once, until it has failed three times.
    runQueue();
    // Two calls in the first pass and one in the second, for the French recording alone: 2 + 1 =
    // 3.
    EXPECT_EQ(transcriber->calls, 3);
    EXPECT_EQ(read(french).retryCount, 2);
    EXPECT_EQ(read(lastTry).retryCount, 3);
    EXPECT_TRUE(decryptedLeft().isEmpty());

    // Nothing heard: the audio goes and the row is discarded, without an event.
    transcriber->answer = [](std::stop_token) { return TranscriptionResult{RichText(), 12}; };
    const Recording silent = stored(RecordingStatus::pendingTranscription);
    runQueue();
    EXPECT_EQ(read(silent).status, RecordingStatus::discarded);
    EXPECT_FALSE(read(silent).storagePath);
    EXPECT_FALSE(audioExists(silent));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TranscriptionQueueServiceTest, TheThreeDayDeadline)
{
    // Start plus lifetime equals now exactly, so this pins the boundary: the deadline itself
    // already counts as expired.
    const QDateTime threeDaysAgo = now.now().addSecs(-Recording::audioLifetime);
    // Exactly at its deadline: expired, never transcribed.
    const Recording due = stored(RecordingStatus::pendingTranscription, QStringLiteral("es"), 0, threeDaysAgo);
    runQueue();
    EXPECT_EQ(transcriber->calls, 0);
    EXPECT_EQ(read(due).status, RecordingStatus::discarded);
    EXPECT_FALSE(audioExists(due));

    // The deadline comes while the transcription runs: it is stopped, and the recording expires.
    Gate never;
    transcriber->answer = [&](std::stop_token stop) -> TranscriptionResult {
        never.wait(stop);
        // The row must end as discarded and not as failed, although the attempt itself ends in an
        // error.
        throw FileTranscriptionError(FileTranscriptionError::Code::cancelled);
    };
    // Starts 400 ms inside the limit: still valid when the pass picks it up, expired while the
    // answer waits at a gate that is never opened.
    const Recording running = stored(RecordingStatus::pendingTranscription, QStringLiteral("es"), 0,
                                     threeDaysAgo.addMSecs(400));
    runQueue();
    EXPECT_TRUE(transcriber->sawStop);
    EXPECT_EQ(read(running).status, RecordingStatus::discarded);
    EXPECT_FALSE(read(running).transcriptContent);
    EXPECT_FALSE(audioExists(running));

    // A transcript that arrives after the deadline is not stored.
    transcriber->answer = [&](std::stop_token) {
        // The recording has 60 seconds left when the pass begins. Moving the clock an hour puts
        // the answer 59 minutes past the deadline.
        now.advance(std::chrono::hours(1));
        return TranscriptionResult{RichText(QStringLiteral("tarde")), 3};
    };
    const Recording late = stored(RecordingStatus::pendingTranscription, QStringLiteral("es"), 0,
                                  now.now().addSecs(-Recording::audioLifetime + 60));
    runQueue();
    EXPECT_EQ(read(late).status, RecordingStatus::discarded);
    EXPECT_FALSE(read(late).transcriptContent);
    EXPECT_TRUE(events.isEmpty());
    // Polls instead of looking once, so a copy may disappear shortly after the pass ends.
    EXPECT_TRUE(waitUntil([&] { return decryptedLeft().isEmpty(); }));
}

TEST_F(TranscriptionQueueServiceTest, KicksDuringAPassMakeExactlyOneMorePass)
{
    Gate gate;
    transcriber->answer = [&](std::stop_token stop) -> TranscriptionResult {
        // Only the first call waits; the extra pass must run through without help from the test.
        if (transcriber->calls == 1)
            gate.wait(stop);
        throw FileTranscriptionError(FileTranscriptionError::Code::transcriptionFailed);
    };
    const Recording failing = stored(RecordingStatus::pendingTranscription);
    queue->startIfIdle();
    // Kicks sent before the worker is inside the transcription would not prove anything about a
    // pass in progress.
    ASSERT_TRUE(waitUntil([&] { return gate.waiting == 1; }));
    queue->startIfIdle();
    queue->startIfIdle();
    queue->startIfIdle();
    gate.openIt();
    ASSERT_TRUE(queue->waitUntilIdle());
    // The first pass makes one call, and the three kicks together add just one more. Each call
    // fails, so the run below brings the retry count to 3.
    EXPECT_EQ(transcriber->calls, 2);
    // A kick after the worker ended starts a new one.
    runQueue();
    EXPECT_EQ(transcriber->calls, 3);
    EXPECT_EQ(read(failing).retryCount, 3);
}

TEST_F(TranscriptionQueueServiceTest, RowsLeftAlone)
{
    // Without a model the recording waits rather than using up its tries.
    transcriber->modelInstalled = false;
    const Recording waiting = stored(RecordingStatus::pendingTranscription);
    // Audio gone from disk: left for a later pass.
    const Recording noAudio = stored(RecordingStatus::pendingTranscription);
    // Only the file goes. The row keeps its path and still looks ready to transcribe.
    store->deleteAttachmentFile(*noAudio.storagePath);
    runQueue();
    transcriber->modelInstalled = true;
    EXPECT_EQ(transcriber->calls, 0);
    EXPECT_EQ(read(waiting).status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(read(noAudio).status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(read(waiting).retryCount, 0);

    // A chosen model file that turns out not to load is no failure of the recording either.
    transcriber->answer = [](std::stop_token) -> TranscriptionResult {
        throw FileTranscriptionError(FileTranscriptionError::Code::modelNotInstalled);
    };
    runQueue();
    // The one call is for `waiting`: the recording without audio is passed over before the
    // transcriber is asked.
    EXPECT_EQ(transcriber->calls, 1);
    EXPECT_EQ(read(waiting).status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(read(waiting).retryCount, 0);
    EXPECT_TRUE(decryptedLeft().isEmpty());

    // Deleted while it was transcribed: nothing is marked, the copy still goes.
    transcriber->answer = [&](std::stop_token) {
        // Deletes the row from within the transcription, so the queue comes back with a transcript
        // that has nowhere to go. It must publish no event for it.
        repository->deleteRecording(waiting.id);
        return TranscriptionResult{RichText(QStringLiteral("hola")), 1};
    };
    runQueue();
    EXPECT_FALSE(repository->fetch(waiting.id));
    EXPECT_TRUE(decryptedLeft().isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// Recordings waiting for a model are deleted untranscribed after their 3 days: the screens warn
// while the last pass left any waiting.
TEST_F(TranscriptionQueueServiceTest, CountsTheRecordingsLeftWaitingForAModel)
{
    int changed = 0;
    QObject::connect(queue.get(), &TranscriptionQueueService::recordingsWaitingForModelChanged, &m_context,
                     [&] { ++changed; });
    transcriber->modelInstalled = false;
    const Recording first = stored(RecordingStatus::pendingTranscription);
    // A failed recording with tries left counts as waiting too, not only a pending one.
    stored(RecordingStatus::failed, QStringLiteral("en"), 1);
    runQueue();
    EXPECT_EQ(queue->recordingsWaitingForModel(), 2);

    // A chosen file that does not load leaves them waiting too.
    transcriber->modelInstalled = true;
    transcriber->answer = [](std::stop_token) -> TranscriptionResult {
        throw FileTranscriptionError(FileTranscriptionError::Code::modelNotInstalled);
    };
    runQueue();
    EXPECT_EQ(queue->recordingsWaitingForModel(), 2);

    transcriber->answer = [](std::stop_token) { return TranscriptionResult{RichText(QStringLiteral("hola")), 1}; };
    runQueue();
    EXPECT_EQ(queue->recordingsWaitingForModel(), 0);
    EXPECT_EQ(read(first).status, RecordingStatus::transcribed);
    // The signal follows the value, not the pass: 0 to 2 and 2 to 0 notify, while the second pass
    // leaves it at 2 and stays silent.
    EXPECT_EQ(changed, 2);
}

TEST_F(TranscriptionQueueServiceTest, RetryTakesBackOnlyAFailedRecordingOfThisDeviceWithAudioInTime)
{
    transcriber->answer = [](std::stop_token) { return TranscriptionResult{RichText(QStringLiteral("ok")), 1}; };
    // With three failures ordinary passes no longer touch it, so `retry` is its only way back.
    const Recording failed = stored(RecordingStatus::failed, QStringLiteral("es"), 3);
    Recording otherDevice = stored(RecordingStatus::failed, QStringLiteral("es"), 3);
    otherDevice.deviceId = QUuid::createUuid();
    // Saves the same id again, so the existing row now belongs to another device.
    repository->save(otherDevice, false);
    const Recording pending = stored(RecordingStatus::pendingTranscription);
    // Changes only the database; the local `pending` keeps its old status. That is why the loop
    // below reads each row afresh before comparing.
    repository->updateStatus(pending.id, RecordingStatus::transcribed);
    Recording noAudio = stored(RecordingStatus::failed, QStringLiteral("es"), 3);
    repository->clearStoragePath(noAudio.id);
    const Recording expired = stored(RecordingStatus::failed, QStringLiteral("es"), 3,
                                     now.now().addSecs(-Recording::audioLifetime));

    for (const Recording &r : {otherDevice, pending, noAudio, expired}) {
        const Recording before = read(r);
        queue->retry(r.id);
        // A refusal is settled before `retry` returns, without starting the worker.
        EXPECT_FALSE(queue->isRunning());
        EXPECT_EQ(read(r).status, before.status);
    }
    queue->retry(QUuid::createUuid());
    EXPECT_FALSE(queue->isRunning());

    queue->retry(failed.id);
    ASSERT_TRUE(queue->waitUntilIdle());
    EXPECT_EQ(read(failed).status, RecordingStatus::transcribed);
    // The count stays at 3: asking for a retry does not reset it, and the success adds nothing.
    EXPECT_EQ(read(failed).retryCount, 3);
}

TEST(TranscriptionLanguage, FollowsTheAppLanguageThenTheSystem)
{
    // An explicit "en" or "es" wins over the system. "system" or an empty choice follows the
    // system language, and French there ends in "en", as no other language is offered.
    const struct {
        const char *selected;
        QLocale::Language system;
        const char *expected;
    } cases[] = {
        {"en", QLocale::Spanish, "en"},  {"es", QLocale::English, "es"},  {"system", QLocale::Spanish, "es"},
        {"system", QLocale::French, "en"}, {"", QLocale::Spanish, "es"},    {"fr", QLocale::C, "en"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranscriptionQueueService::transcriptionLanguage(QString::fromLatin1(c.selected), QLocale(c.system)),
                  QString::fromLatin1(c.expected))
            << c.selected;
    EXPECT_EQ(TranscriptionQueueService::localeForLanguage(QStringLiteral("en")), QStringLiteral("en-US"));
    EXPECT_EQ(TranscriptionQueueService::localeForLanguage(QStringLiteral("es")), QStringLiteral("es-ES"));
    // An unknown code comes back as it is, which leaves the refusal to the transcriber.
    EXPECT_EQ(TranscriptionQueueService::localeForLanguage(QStringLiteral("fr")), QStringLiteral("fr"));
}

// The whole road on the tiny model: a stored recording's sealed audio comes back as a timed
// transcript that a fresh read of the database still has.
TEST_F(TranscriptionQueueServiceTest, TinyModelEndToEnd)
{
    qputenv("GGML_NO_BACKTRACE", "1");
    useTranscriber(std::make_shared<FileTranscriptionServiceDefault>(
        SpeechModel::at(test::inBuild(QStringLiteral(MIVRA_TINY_WHISPER_MODEL))), 2));
    const QString wav = files.filePath(QStringLiteral("tone.wav"));
    // 16000 * 8 samples at 16000 Hz make 8 seconds, the limit the runs are checked against below.
    writeTone(wav, "wav", 16000 * 8, 16000);
    QFile wavFile(wav);
    ASSERT_TRUE(wavFile.open(QIODevice::ReadOnly));
    // The empty date is invalid, so `stored` uses its default start of ten minutes ago.
    const Recording r = stored(RecordingStatus::pendingTranscription, QStringLiteral("es"), 0, {}, wavFile.readAll(),
                               QStringLiteral("wav"));
    const CapturedLog log;
    runQueue();

    // A second repository on the same pool, so nothing held in the fixture's own object can stand
    // in for what was written.
    const Recording after = *RecordingRepositorySQLite(pool).fetch(r.id);
    const QString logged = log.messages().join(u'\n');
    EXPECT_TRUE(logged.contains(QLatin1String("Transcription complete:"))) << logged.toStdString();
    ASSERT_EQ(after.status, RecordingStatus::transcribed);
    // Stops before the loops below, which dereference the transcript and would prove nothing on an
    // empty one.
    ASSERT_TRUE(after.transcriptContent && !after.transcriptContent->isEmpty());
    for (const RichTextRun &run : after.transcriptContent->runs()) {
        ASSERT_TRUE(run.audioTimeRange);
        // The end of each run counts, not just its start: no stretch may reach beyond the audio.
        EXPECT_LE(run.audioTimeRange->start + run.audioTimeRange->duration, 8 * AudioTimeRange::timeScale);
    }
    EXPECT_EQ(after.transcriptLanguage, QStringLiteral("es"));
    EXPECT_FALSE(audioExists(r));
    for (const RichTextRun &run : after.transcriptContent->runs())
        EXPECT_FALSE(logged.contains(run.text.trimmed())) << "a transcript's words in the log: " << run.text.toStdString();
}

} // namespace
} // namespace mivra::test
