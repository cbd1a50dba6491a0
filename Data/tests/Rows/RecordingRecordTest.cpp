/*
 * Checks the storage of audio recordings in the recordings table and the JSON form of their
 * transcripts. The RecordingRecordTest cases write a recording, read it back and then spoil its
 * coded columns. The TimedTranscript cases need no database: they call the static encode and
 * decode functions of RecordingRecord directly, first with timed segments and then with text that
 * is not in the timed form.
 */
#include "Rows/RecordingRecord.h"

#include "RowsTestSupport.h"

using namespace mivra;

namespace {

class RecordingRecordTest : public test::SchemaFixture
{
protected:
    Recording recording() const
    {
        Recording r;
        r.id = QUuid::createUuid();
        r.targetId = QUuid::createUuid(); // no target type: kept anyway
        r.deviceId = QUuid::createUuid();
        r.capturedOnPlatform = RecordingCapturePlatform::iOS;
        r.status = RecordingStatus::transcribed;
        r.startedAt = at(5, 9, 0, 1);
        r.endedAt = at(5, 9, 20);
        r.storagePath = QStringLiteral("REC/a.m4a");
        // Larger than 32 bits can hold, so a narrower type anywhere on the way would change the
        // value.
        r.fileSizeBytes = 6'000'000'000;
        r.transcriptContent = RichText(QStringLiteral("Buenos días, doctora."));
        r.transcriptLanguage = QStringLiteral("es-DO");
        r.retentionOverride = RetentionPolicy::keep30Days;
        r.retryCount = 2;
        r.createdAt = at(5, 9);
        r.updatedAt = at(5, 10, 0, 500);
        return r;
    }

    RecordingRecord readRecord(const QUuid &id)
    {
        return *DatabaseRecord::fetchOne<RecordingRecord>(db, DatabaseUUIDKey(id));
    }

    // Comparing member by member makes a failure name the field that differs. A field added to
    // Recording needs its own line here to be covered.
    static void expectSameRecording(const Recording &a, const Recording &b)
    {
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.patientId, b.patientId);
        EXPECT_EQ(a.targetType, b.targetType);
        EXPECT_EQ(a.targetId, b.targetId);
        EXPECT_EQ(a.deviceId, b.deviceId);
        EXPECT_EQ(a.capturedOnPlatform, b.capturedOnPlatform);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.startedAt, b.startedAt);
        EXPECT_EQ(a.endedAt, b.endedAt);
        EXPECT_EQ(a.storagePath, b.storagePath);
        EXPECT_EQ(a.fileSizeBytes, b.fileSizeBytes);
        EXPECT_EQ(a.transcriptContent, b.transcriptContent);
        EXPECT_EQ(a.transcriptLanguage, b.transcriptLanguage);
        EXPECT_EQ(a.retentionOverride, b.retentionOverride);
        EXPECT_EQ(a.retryCount, b.retryCount);
        EXPECT_EQ(a.updatedAt, b.updatedAt);
    }
};

} // namespace

TEST_F(RecordingRecordTest, RoundTripKeepsEveryField)
{
    const Recording original = recording();
    DatabaseRecord::insert(db, RecordingRecord(original));
    expectSameRecording(readRecord(original.id).toDomain(), original);
    // The target id is stored although its type is NULL; neither column depends on the other.
    EXPECT_TRUE(isNull("SELECT targetType FROM recordings"));
    // Text without times becomes one segment, with -1 for both start and duration as the mark for
    // an absent time.
    EXPECT_EQ(text("SELECT transcriptContent FROM recordings"), R"({"seg":[{"d":-1,"s":-1,"t":"Buenos días, doctora."}]})");

    Recording bare = recording();
    bare.id = QUuid::createUuid();
    bare.transcriptContent.reset();
    bare.retentionOverride.reset();
    DatabaseRecord::insert(db, RecordingRecord(bare));
    const Recording read = readRecord(bare.id).toDomain();
    EXPECT_FALSE(read.transcriptContent || read.retentionOverride);
}

TEST_F(RecordingRecordTest, UnknownCodesFallBack)
{
    const Recording original = recording();
    DatabaseRecord::insert(db, RecordingRecord(original));
    db.exec("UPDATE recordings SET status = 'Transcribed', capturedOnPlatform = 'ios', "
            "retentionOverride = 'keep30days', targetType = 'Visit'");
    const Recording read = readRecord(original.id).toDomain();
    // All four texts differ from a known code only by case. Status and platform cannot be empty,
    // so they fall back to fixed values, while the two optional fields become empty.
    EXPECT_EQ(read.status, RecordingStatus::failed);
    EXPECT_EQ(read.capturedOnPlatform, RecordingCapturePlatform::macOS);
    EXPECT_FALSE(read.retentionOverride || read.targetType);
    // The id survives even when its type can no longer be read.
    EXPECT_EQ(read.targetId, original.targetId);
}

TEST(TimedTranscript, SegmentsKeepTimesAtTheAudioTimeScale)
{
    // Run times count units of 1/48,000 s, while the JSON holds seconds. The first run lasts 60000
    // units, or 1.25 s, and the second starts there and lasts 24000, or 0.5 s. The full stop has
    // no times at all.
    const QList<TimedTranscriptRun> runs{{QStringLiteral("Hola "), 0, 60000}, {QStringLiteral("doctora"), 60000, 24000},
                                         {QStringLiteral("."), std::nullopt, std::nullopt}};
    const QString json = RecordingRecord::encodeTimedTranscript(runs);
    EXPECT_EQ(RecordingRecord::decodeTimedRuns(json), runs);
    EXPECT_EQ(RecordingRecord::decodeTimedTranscript(json).plainText(), QStringLiteral("Hola doctora."));

    const auto edge = RecordingRecord::decodeTimedRuns(
        R"({"seg":[{"t":"a","s":0,"d":0},{"t":"b","s":2,"d":-1},{"t":"c","s":1.00001,"d":1,"x":"ignored"}]})");
    ASSERT_TRUE(edge.has_value());
    // Zero is a real time and must not be taken for an absent one.
    EXPECT_EQ((*edge)[0], (TimedTranscriptRun{QStringLiteral("a"), 0, 0}));
    // A duration of -1 removes the start as well, although s holds a usable 2.
    EXPECT_EQ((*edge)[1], (TimedTranscriptRun{QStringLiteral("b"), std::nullopt, std::nullopt}));
    // 1.00001 s times 48,000 gives 48,000.48, which is kept as 48000. The extra member "x" does
    // not make the segment unreadable.
    EXPECT_EQ((*edge)[2].start, 48000); // held at 1/48,000 s
}

TEST(TimedTranscript, TextThatIsNotTimedJsonReadsAsOnePlainRun)
{
    // An empty segment list is valid timed JSON, so it gives an empty transcript and not its own
    // source text.
    EXPECT_TRUE(RecordingRecord::decodeTimedTranscript(QStringLiteral(R"({"seg":[]})")).isEmpty());
    // The second text lacks the duration "d" and the third uses another key. Each is then shown as
    // it was stored, braces included, so no transcript text is lost.
    for (const QString &text : {QStringLiteral("palabras sueltas"), QStringLiteral(R"({"seg":[{"t":"a","s":0}]})"),
                                QStringLiteral(R"({"segments":[]})")}) {
        EXPECT_FALSE(RecordingRecord::decodeTimedRuns(text).has_value()) << text.toStdString();
        EXPECT_EQ(RecordingRecord::decodeTimedTranscript(text), RichText(text)) << text.toStdString();
    }
}
