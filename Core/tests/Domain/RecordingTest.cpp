/*
 * Pins the rules a recording follows: equality, transcript access, the audio deadline, and the way
 * one size field also remembers the size of expired audio. Tests start from recording(), which has
 * a storage path, 48,000 bytes, a visit target and no transcript, and then change the fields that
 * matter. The enum tests at the end hold the stored texts to their exact spelling.
 */
#include "Domain/Recording.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace mivra;

namespace {

const QDateTime kStarted = QDateTime::fromString(QStringLiteral("2024-03-07T14:00:00Z"), Qt::ISODate);

// Some of the ids are random, so two calls give different recordings; tests that compare must copy
// one.
Recording recording()
{
    return Recording{QUuid::fromString(QStringLiteral("7a8b9c0d-1e2f-4a3b-8c4d-5e6f7a8b9c0d")),
                     QUuid::createUuid(),
                     TargetType::visit,
                     QUuid::createUuid(),
                     QUuid::createUuid(),
                     RecordingCapturePlatform::macOS,
                     RecordingStatus::pendingTranscription,
                     kStarted,
                     kStarted.addSecs(900),
                     QStringLiteral("recordings/7A8B9C0D-1E2F-4A3B-8C4D-5E6F7A8B9C0D.m4a"),
                     48'000,
                     std::nullopt,
                     std::nullopt,
                     std::nullopt,
                     0,
                     kStarted,
                     kStarted.addSecs(900)};
}

} // namespace

TEST(Recording, IsEqualForTheSameIdAndSave)
{
    const Recording a = recording();
    Recording b = a;
    // Status and transcript differ here, yet a and b stay equal until updatedAt changes. Code that
    // edits a recording without moving updatedAt will therefore not see the change through ==, and
    // a QSet keeps only one of the two.
    b.status = RecordingStatus::transcribed;
    b.transcriptContent = RichText(QStringLiteral("Paciente refiere cefalea."));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 6), qHash(b, 6));
    EXPECT_EQ((QSet<Recording>{a, b}.size()), 1);
    b.updatedAt = a.updatedAt.addSecs(1);
    EXPECT_NE(a, b);
}

TEST(Recording, ReadsItsTranscript)
{
    Recording r = recording();
    EXPECT_FALSE(r.hasTranscript());
    EXPECT_EQ(r.transcriptPlainText(), QString());
    // A transcript that is present but empty counts as none, while one made of two spaces counts,
    // because nothing is trimmed.
    r.transcriptContent = RichText();
    EXPECT_FALSE(r.hasTranscript());
    r.transcriptContent = RichText(QStringLiteral("  "));
    EXPECT_TRUE(r.hasTranscript());
    RichTextRun bold;
    bold.text = QStringLiteral("Dolor ");
    bold.bold = true;
    RichTextRun italic;
    italic.text = QStringLiteral("abdominal");
    italic.italic = true;
    // Runs are joined without a separator; the space in the result comes from the end of the first
    // run.
    r.transcriptContent = RichText(std::vector<RichTextRun>{bold, italic});
    EXPECT_EQ(r.transcriptPlainText(), QStringLiteral("Dolor abdominal"));
}

TEST(Recording, NamesItsVisitOnlyWithATargetType)
{
    Recording r = recording();
    EXPECT_EQ(r.visitId(), r.targetId);
    // The target id is still set, but without a type nothing says that it names a visit, so no id
    // is given.
    r.targetType.reset();
    EXPECT_EQ(r.visitId(), std::nullopt);
}

TEST(Recording, AudioDeadlineIsThreeDaysAfterTheStart)
{
    const Recording r = recording();
    // Three days are 3 × 24 × 3600 = 259,200 seconds. The deadline itself already counts as past;
    // one second earlier does not.
    const QDateTime deadline = kStarted.addSecs(259200);
    EXPECT_EQ(r.audioDeadline(), deadline);
    EXPECT_FALSE(r.isPastAudioDeadline(deadline.addSecs(-1)));
    EXPECT_TRUE(r.isPastAudioDeadline(deadline));
}

TEST(Recording, AwaitsATranscriptUntilTranscribedOrDiscarded)
{
    for (const RecordingStatus status : allCases<RecordingStatus>()) {
        Recording r = recording();
        r.status = status;
        // Only these two statuses end the wait. As the loop covers all cases, a newly added status
        // is expected to be awaiting until it is listed here.
        const bool closed = status == RecordingStatus::transcribed || status == RecordingStatus::discarded;
        EXPECT_EQ(r.isAwaitingTranscript(), !closed) << toText(status).toStdString();
    }
}

// hasPath and fileSizeBytes are the input; expired and audioSize are the answers expected for that
// pair.
struct SizeCase
{
    bool hasPath;
    qint64 fileSizeBytes;
    bool expired;
    qint64 audioSize;
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << (c.hasPath ? "path " : "no path ") << c.fileSizeBytes;
}

class RecordingAudioSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(RecordingAudioSize, RemembersTheSizeOfExpiredAudio)
{
    Recording r = recording();
    if (!GetParam().hasPath)
        r.storagePath.reset();
    r.fileSizeBytes = GetParam().fileSizeBytes;
    EXPECT_EQ(r.isAudioExpired(), GetParam().expired);
    EXPECT_EQ(r.audioSizeBytes(), GetParam().audioSize);
}

// Audio is expired only when the path is gone and the size is negative; the size is then read back
// as -1 - value. So -1001 gives 1000 and -1 gives 0. The smallest qint64 gives the largest without
// overflow, whereas negating it first would overflow. With a path still present, -5 is no marker
// and reads as 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RecordingAudioSize,
    ::testing::Values(SizeCase{true, 48'000, false, 48'000}, SizeCase{false, 0, false, 0},
                      SizeCase{false, -1, true, 0}, SizeCase{true, -5, false, 0}, SizeCase{false, -1001, true, 1000},
                      SizeCase{false, std::numeric_limits<qint64>::min(), true, std::numeric_limits<qint64>::max()}));

TEST(Recording, ExpiredSizeMarkerRoundTripsThroughTheAudioSize)
{
    // The marker is -1 - size. The shift by one lets an expired recording of 0 bytes (-1) differ
    // from a plain 0, which is not expired. Negative sizes are treated as 0, so -7 also gives -1.
    EXPECT_EQ(Recording::expiredFileSizeMarker(1000), -1001);
    EXPECT_EQ(Recording::expiredFileSizeMarker(0), -1);
    EXPECT_EQ(Recording::expiredFileSizeMarker(-7), -1);
    EXPECT_EQ(Recording::expiredFileSizeMarker(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::min());
    Recording r = recording();
    // The path has to go first, because a negative size is read as a marker only without one.
    r.storagePath.reset();
    for (const qint64 size : {qint64(0), qint64(1), qint64(123'456'789)}) {
        r.fileSizeBytes = Recording::expiredFileSizeMarker(size);
        EXPECT_EQ(r.audioSizeBytes(), size);
    }
}

TEST(RecordingEnums, AcceptOnlyTheirExactTexts)
{
    EXPECT_EQ(fromText<RecordingStatus>(QStringLiteral("pendingTranscription")), RecordingStatus::pendingTranscription);
    for (const char *text : {"Transcribed", "done", "pending_transcription", ""})
        EXPECT_EQ(fromText<RecordingStatus>(QString::fromLatin1(text)), std::nullopt) << text;
    for (const RecordingStatus status : allCases<RecordingStatus>())
        EXPECT_EQ(decodeText<RecordingStatus>(toText(status)), status);
    EXPECT_EQ(fromText<RecordingCapturePlatform>(QStringLiteral("iOS")), RecordingCapturePlatform::iOS);
    // The text must match in case as well: "macos" is refused although the platform case is named
    // macOS.
    EXPECT_EQ(fromText<RecordingCapturePlatform>(QStringLiteral("macos")), std::nullopt);
    EXPECT_EQ(allCases<RetentionPolicy>(), (QList<RetentionPolicy>{RetentionPolicy::deleteAfterTranscription,
                                                                   RetentionPolicy::keep30Days,
                                                                   RetentionPolicy::keepUntilDeleted}));
    for (const RetentionPolicy policy : allCases<RetentionPolicy>())
        EXPECT_EQ(fromText<RetentionPolicy>(toText(policy)), policy);
    EXPECT_THROW(decodeText<RetentionPolicy>(QStringLiteral("keep30days")), DecodingError);
}
