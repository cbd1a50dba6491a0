/*
 * Tests how recordings are stored and moved through their statuses: saving, listing, retrying,
 * transcribing, discarding and assigning to a patient. Tests build a value with recording(), store
 * it with saved(), call one repository operation and fetch the row again to see what changed. Both
 * helpers keep the given times, so the order of a listing follows from the days a test picks.
 * Refused operations are checked through errorOf(), which turns the exception into its code.
 */
#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"

#include "Domain/Uuid.h"
#include "Repositories/RecordingAudioPayloadRepositorySQLite.h"
#include "Repositories/RecordingRepositoryError.h"
#include "Repositories/RecordingRepositorySQLite.h"

namespace mivra::test {
namespace {

class RecordingRepositorySQLiteTest : public RepositoryTest
{
protected:
    std::unique_ptr<RecordingRepositorySQLite> repository;
    // Shared by the recordings that recording() builds, so a test about another device has to
    // overwrite deviceId.
    const QUuid device = QUuid::createUuid();

    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_unique<RecordingRepositorySQLite>(pool);
    }

    // All three times are set to startedAt, and the path is derived from the fresh id, so no two
    // recordings share one. The value is not stored until saved() or save() gets it.
    Recording recording(RecordingStatus status, const QDateTime &startedAt = at(5), qint64 retryCount = 0)
    {
        Recording r;
        r.id = QUuid::createUuid();
        r.deviceId = device;
        r.status = status;
        r.startedAt = startedAt;
        r.storagePath = QStringLiteral("recordings/") + Uuid::toUpperText(r.id) + QStringLiteral(".m4a");
        r.fileSizeBytes = 2048;
        r.retryCount = retryCount;
        r.createdAt = startedAt;
        r.updatedAt = startedAt;
        return r;
    }

    // Passes false so that the row keeps the updatedAt it was given, and returns the value so that
    // a test can hold it as a constant.
    Recording saved(const Recording &r)
    {
        repository->save(r, false);
        return r;
    }

    static QList<QUuid> ids(const QList<Recording> &recordings)
    {
        QList<QUuid> result;
        for (const Recording &r : recordings)
            result.append(r.id);
        return result;
    }

    // Returns the code of the error that the call throws. If nothing is thrown, the test is marked
    // as failed first, because the code returned afterwards is one that some callers expect and
    // would otherwise pass. Exceptions of other types are not caught here.
    static RecordingRepositoryError::Code errorOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const RecordingRepositoryError &error) {
            return error.code();
        }
        ADD_FAILURE() << "no RecordingRepositoryError";
        return RecordingRepositoryError::Code::notAwaitingTranscription;
    }
};

TEST_F(RecordingRepositorySQLiteTest, SaveUpdatesInPlaceAndKeepsTheAudioPayload)
{
    Recording r = recording(RecordingStatus::capturing);
    r.updatedAt = at(5, 10, 0, 250);
    repository->save(r, false);
    // The payload lives in its own table under the recording's id and goes away when the recording
    // is deleted, as the end of this test shows. A save that replaced the row by deleting and
    // inserting it could therefore lose the audio, so the count must still be 1 after the second
    // save.
    exec("INSERT INTO recording_audio_payloads (id, icloudFilePayload) VALUES ('"
         + Uuid::toDatabaseText(r.id).toStdString() + "', x'00ff')");

    // Found by the same id whatever the case of its text.
    const std::optional<Recording> read = repository->fetch(QUuid::fromString(Uuid::toUpperText(r.id)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->updatedAt, at(5, 10, 0, 250));
    EXPECT_FALSE(repository->fetch(QUuid::createUuid()));

    clock.advance(std::chrono::minutes(1));
    r.status = RecordingStatus::pendingTranscription;
    repository->save(r);
    // Without the false argument, save() stamps updatedAt from the clock and ignores the value in
    // the recording.
    EXPECT_EQ(repository->fetch(r.id)->updatedAt, clock.now());
    EXPECT_EQ(repository->fetch(r.id)->status, RecordingStatus::pendingTranscription);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM recording_audio_payloads"), 1);

    repository->deleteRecording(r.id);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM recording_audio_payloads"), 0);
    // Zero, because deleting the recording has already taken its payload along.
    EXPECT_EQ(RecordingAudioPayloadRepositorySQLite(pool).deleteAll(), 0);
}

TEST_F(RecordingRepositorySQLiteTest, ReadsByPatientVisitAndStartTime)
{
    const QUuid patient = QUuid::createUuid();
    const QUuid visit = QUuid::createUuid();
    Recording late = recording(RecordingStatus::transcribed, at(7));
    late.patientId = patient;
    late.targetType = TargetType::visit;
    late.targetId = visit;
    Recording early = recording(RecordingStatus::capturing, at(5));
    early.patientId = patient;
    // The latest recording is stored first and the earliest last, so a listing in insertion order
    // would fail the expectations below.
    const Recording atEnd = saved(recording(RecordingStatus::capturing, at(9)));
    saved(late);
    saved(early);

    EXPECT_EQ(ids(repository->fetchByPatientId(patient)), (QList<QUuid>{early.id, late.id}));
    EXPECT_EQ(ids(repository->fetchByVisitId(visit)), QList<QUuid>{late.id});
    EXPECT_EQ(ids(repository->fetchAll()), (QList<QUuid>{early.id, late.id, atEnd.id}));
    // The end is exclusive: the recording that starts exactly at day 9 is left out, while the one
    // at the start, day 5, is included.
    EXPECT_EQ(ids(repository->fetchStarted(at(5), at(9))), (QList<QUuid>{early.id, late.id}));
    EXPECT_EQ(ids(repository->fetchCapturing()), (QList<QUuid>{early.id, atEnd.id}));
    // With no damaged rows, the tolerant read returns the same three recordings.
    EXPECT_EQ(repository->fetchAllTolerant().items.size(), 3u);
}

TEST_F(RecordingRepositorySQLiteTest, RetryableWorkOfOneDevice)
{
    // A failed recording is retried while its count is below 3, so 2 is still returned and the
    // next one, with 3, is not. The count does not matter for pending or transcribing ones, which
    // come back with 5 and 9.
    const Recording failedTwice = saved(recording(RecordingStatus::failed, at(5), 2));
    saved(recording(RecordingStatus::failed, at(6), 3));
    const Recording pending = saved(recording(RecordingStatus::pendingTranscription, at(7), 5));
    const Recording transcribing = saved(recording(RecordingStatus::transcribing, at(8), 9));
    for (RecordingStatus status : {RecordingStatus::capturing, RecordingStatus::transcribed, RecordingStatus::discarded})
        saved(recording(status, at(9)));
    // Its status would qualify, so only the device keeps it out of the result.
    Recording otherDevice = recording(RecordingStatus::pendingTranscription, at(10));
    otherDevice.deviceId = QUuid::createUuid();
    saved(otherDevice);

    EXPECT_EQ(ids(repository->fetchRetryable(device)), (QList<QUuid>{failedTwice.id, pending.id, transcribing.id}));

    // A third failure ends the retries.
    repository->markFailed(failedTwice.id, QStringLiteral("network down"));
    const std::optional<Recording> failed = repository->fetch(failedTwice.id);
    // markFailed() raises the count itself, here from 2 to 3, which puts the recording at the
    // limit.
    EXPECT_EQ(failed->retryCount, 3);
    EXPECT_EQ(failed->status, RecordingStatus::failed);
    EXPECT_EQ(ids(repository->fetchRetryable(device)), (QList<QUuid>{pending.id, transcribing.id}));
    // An id without a row is ignored rather than reported, unlike in saveTranscript().
    EXPECT_NO_THROW(repository->markFailed(QUuid::createUuid(), QStringLiteral("gone")));
}

TEST_F(RecordingRepositorySQLiteTest, PendingTranscriptionFollowsTheAudioPath)
{
    const Recording transcribed = saved(recording(RecordingStatus::transcribed));
    const Recording discarded = saved(recording(RecordingStatus::discarded, at(6)));
    // A failed recording stays in the list even without a path. The other two are there only as
    // long as they have one, so clearing their paths one at a time shortens the list from three to
    // two to one.
    Recording failedWithoutPath = recording(RecordingStatus::failed, at(7));
    failedWithoutPath.storagePath.reset();
    saved(failedWithoutPath);

    // Declared before the observation that feeds it, so it is destroyed after it.
    ObservedValues<QList<Recording>> values;
    const RepositoryObservation observation = repository->observePendingTranscription(values.sink());
    // Each call takes the next observed value. If none arrives, the empty list stands in for it,
    // which matches none of the expectations and so fails the test.
    const auto nextIds = [&values] { return ids(values.next().value_or(QList<Recording>{})); };
    EXPECT_EQ(nextIds(), (QList<QUuid>{transcribed.id, discarded.id, failedWithoutPath.id}));
    repository->clearStoragePath(transcribed.id);
    EXPECT_EQ(nextIds(), (QList<QUuid>{discarded.id, failedWithoutPath.id}));
    repository->clearStoragePath(discarded.id);
    EXPECT_EQ(nextIds(), QList<QUuid>{failedWithoutPath.id});
}

TEST_F(RecordingRepositorySQLiteTest, Transcripts)
{
    // A recording that has failed still accepts a transcript. It becomes transcribed and keeps its
    // retry count of 2.
    const Recording failed = saved(recording(RecordingStatus::failed, at(5), 2));
    const RichText transcript(QStringLiteral("Dolor de cabeza desde ayer."));
    repository->saveTranscript(failed.id, transcript, QStringLiteral("es-DO"));
    const std::optional<Recording> read = repository->fetch(failed.id);
    EXPECT_EQ(read->status, RecordingStatus::transcribed);
    EXPECT_EQ(read->transcriptPlainText(), transcript.plainText());
    EXPECT_EQ(read->transcriptLanguage, QStringLiteral("es-DO"));
    EXPECT_EQ(read->retryCount, 2);

    const Recording discarded = saved(recording(RecordingStatus::discarded));
    // A discarded recording refuses the transcript, and nothing is written: the content is still
    // missing afterwards.
    EXPECT_EQ(errorOf([&] { repository->saveTranscript(discarded.id, transcript, QStringLiteral("es")); }),
              RecordingRepositoryError::Code::notAwaitingTranscription);
    EXPECT_FALSE(repository->fetch(discarded.id)->transcriptContent);
    // An id without a row gives the same code as a recording in the wrong status, so a caller
    // cannot tell the two apart by it.
    EXPECT_EQ(errorOf([&] { repository->saveTranscript(QUuid::createUuid(), transcript, QStringLiteral("es")); }),
              RecordingRepositoryError::Code::notAwaitingTranscription);
}

TEST_F(RecordingRepositorySQLiteTest, TranscriptTimesSurviveASaveAndAReload)
{
    // Two words with the same format stay two runs because they were heard at different times.
    RichText timed;
    timed.append(RichTextRun{QStringLiteral("Me duele "), {}, {}, {}, {}, {}, AudioTimeRange{0, 96000}});
    timed.append(RichTextRun{QStringLiteral("la rodilla."), {}, {}, {}, {}, {}, AudioTimeRange{96000, 72000}});
    // A run without a time must come back without one, not with an empty range.
    timed.append(RichTextRun{QStringLiteral(" (sin tiempo)"), {}, {}, {}, {}, {}, std::nullopt});
    // Checks the arrangement first: had runs been merged on appending, the comparisons below would
    // no longer cover separate times.
    ASSERT_EQ(timed.runs().size(), 3u);

    const Recording pending = saved(recording(RecordingStatus::pendingTranscription));
    repository->saveTranscript(pending.id, timed, QStringLiteral("es"));
    Recording read = *repository->fetch(pending.id);
    EXPECT_EQ(read.transcriptContent, timed);

    // A later whole-row save (the retention clearing a path) keeps them too.
    read.storagePath.reset();
    // The value saved here came from fetch(), so the times survive only if both reading and
    // writing the row keep them.
    repository->save(read);
    EXPECT_EQ(repository->fetch(pending.id)->transcriptContent, timed);
}

TEST_F(RecordingRepositorySQLiteTest, DiscardKeepsATranscriptAndTouchesNothingTwice)
{
    const Recording plain = saved(recording(RecordingStatus::pendingTranscription));
    // Without a transcript, discarding sets the status to discarded and drops the path.
    repository->discard(plain.id);
    EXPECT_EQ(repository->fetch(plain.id)->status, RecordingStatus::discarded);
    EXPECT_FALSE(repository->fetch(plain.id)->storagePath);

    const Recording withText = saved(recording(RecordingStatus::pendingTranscription));
    repository->saveTranscript(withText.id, RichText(QStringLiteral("texto")), QStringLiteral("es"));
    // With a transcript, only the path goes. The status stays transcribed, so the text remains in
    // use.
    repository->discard(withText.id);
    const Recording once = *repository->fetch(withText.id);
    EXPECT_EQ(once.status, RecordingStatus::transcribed);
    EXPECT_EQ(once.transcriptPlainText(), QStringLiteral("texto"));
    EXPECT_FALSE(once.storagePath);
    // The column is read as raw text and compared again after a second discard() and a
    // clearStoragePath(), neither of which has anything left to change.
    const std::optional<QString> stamp = text("SELECT updatedAt FROM recordings WHERE id = '"
                                              + Uuid::toDatabaseText(withText.id).toStdString() + "'");
    repository->discard(withText.id);
    repository->clearStoragePath(withText.id);
    EXPECT_EQ(text("SELECT updatedAt FROM recordings WHERE id = '" + Uuid::toDatabaseText(withText.id).toStdString() + "'"),
              stamp);
}

TEST_F(RecordingRepositorySQLiteTest, AssigningAPatient)
{
    const QUuid patient = QUuid::createUuid();
    const Recording unbound = saved(recording(RecordingStatus::transcribed));
    repository->assign(unbound.id, patient);
    EXPECT_EQ(repository->fetch(unbound.id)->patientId, patient);

    Recording bound = recording(RecordingStatus::transcribed);
    // A recording bound to a visit cannot be given a patient through assign(). The call throws and
    // leaves patientId empty.
    bound.targetType = TargetType::visit;
    bound.targetId = QUuid::createUuid();
    saved(bound);
    EXPECT_EQ(errorOf([&] { repository->assign(bound.id, patient); }), RecordingRepositoryError::Code::visitBound);
    EXPECT_FALSE(repository->fetch(bound.id)->patientId);
    // An unknown id is passed over silently.
    EXPECT_NO_THROW(repository->assign(QUuid::createUuid(), patient));
}

TEST_F(RecordingRepositorySQLiteTest, DiscardedBeforeACutoffAndStatusUpdates)
{
    const Recording older = saved(recording(RecordingStatus::discarded, at(5)));
    saved(recording(RecordingStatus::discarded, at(6)));
    saved(recording(RecordingStatus::failed, at(4)));
    // The cutoff is exclusive, so the recording of day 6 is left out. The failed one of day 4 is
    // old enough but has the wrong status.
    EXPECT_EQ(ids(repository->fetchDiscarded(at(6))), QList<QUuid>{older.id});

    repository->updateStatus(older.id, RecordingStatus::transcribing);
    EXPECT_EQ(repository->fetch(older.id)->status, RecordingStatus::transcribing);
    // The row was stored with day 5 as its updatedAt, so a later value shows that updateStatus()
    // stamps the row as well.
    EXPECT_GT(repository->fetch(older.id)->updatedAt, at(5));
}

} // namespace
} // namespace mivra::test
