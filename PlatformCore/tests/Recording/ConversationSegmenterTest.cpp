/*
 * Feeds made-up sound levels with time stamps to the segmenter that divides a long recording into
 * segments, and checks which directives come back and when. The segmenter reads no clock of its
 * own: resetSegment opens a segment, ingest takes one level and returns directives, and
 * resumeClock restarts the timing after a pause. Most behaviour is checked by replays, a table of
 * level curves run through one loop that plays the part of the segment's owner. The single tests
 * cover time credit, thresholds and a new session, and the last one checks the function that
 * measures the level of a sample buffer.
 */
#include "Recording/AudioCapture.h"
#include "Recording/ConversationSegmenter.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mivra {
namespace {

using Directive = ConversationSegmenterDirective;

const QDateTime T(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc());

// Rounds to whole milliseconds, the precision of QDateTime, so second 90.5 becomes exactly 90500
// ms after T.
QDateTime at(double seconds)
{
    return T.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

struct Step {
    double t;
    float dBFS;
};

// A replay: samples every `every` seconds from `from` to `to` (inclusive), each level given by
// `level(t)`; a "resume" moment restarts the clocks before the sample at that time.
struct Replay {
    std::string name;
    double from;
    double to;
    double every;
    std::function<float(double)> level;
    // Where a directive is expected: time -> directives of that step. Every other step yields none.
    std::vector<std::pair<double, QList<Directive>>> expected;
    // Re-open a segment at each cut's time stamp (the engine does).
    bool reopenAtCuts = false;
    std::optional<double> pauseFrom; // no samples in [pauseFrom, resumeAt]; the clocks restart at resumeAt
    // Must be set whenever pauseFrom is, because the replay loop reads both to skip the pause.
    std::optional<double> resumeAt;

    Replay(std::string name, double from, double to, double every, std::function<float(double)> level,
           std::vector<std::pair<double, QList<Directive>>> expected, bool reopenAtCuts = false,
           std::optional<double> pauseFrom = std::nullopt, std::optional<double> resumeAt = std::nullopt)
        : name(std::move(name)), from(from), to(to), every(every), level(std::move(level)),
          expected(std::move(expected)), reopenAtCuts(reopenAtCuts), pauseFrom(pauseFrom), resumeAt(resumeAt)
    {
    }
    // GoogleTest finds this by its name and signature and prints the replay's name in messages,
    // where it would otherwise dump the raw bytes of the struct.
    friend void PrintTo(const Replay &replay, std::ostream *os) { *os << replay.name; }
};

const Directive keepAtSilence = Directive::cutSegment(SegmentDisposition::keep, SegmentCutReason::silenceBoundary);
// Differs from the rollover only in its reason: this cut follows some voice that was too short to
// keep, the rollover a segment with no voice at all.
const Directive discardAtSilence =
    Directive::cutSegment(SegmentDisposition::discardVoiceless, SegmentCutReason::silenceBoundary);
const Directive rollover = Directive::cutSegment(SegmentDisposition::discardVoiceless, SegmentCutReason::voicelessRollover);

// Gives the enum values as numbers, kind/disposition/reason, for failure messages.
std::string describe(const QList<Directive> &directives)
{
    std::string text;
    for (const Directive &d : directives)
        text += std::to_string(static_cast<int>(d.kind)) + "/" + std::to_string(static_cast<int>(d.disposition)) + "/" +
                std::to_string(static_cast<int>(d.cutReason)) + " ";
    return text;
}

class SegmenterReplay : public ::testing::TestWithParam<Replay>
{
};

TEST_P(SegmenterReplay, yieldsTheDirectivesAtTheirMoments)
{
    const Replay &replay = GetParam();
    ConversationSegmenter segmenter;
    // The segment opens at second 0 while the samples start at 0.5 or 1, so the first sample
    // already has time to account for.
    segmenter.resetSegment(T);
    std::vector<std::pair<double, QList<Directive>>> seen;
    // Rounded, so that a quotient just below a whole number does not lose the last sample. A
    // replay from 0.5 to 120 in steps of 0.5 has 239 steps and, with both ends, 240 samples.
    const int steps = static_cast<int>(std::llround((replay.to - replay.from) / replay.every));
    bool resumed = false;
    for (int i = 0; i <= steps; ++i) {
        const double t = replay.from + i * replay.every;
        // Both ends of the pause are left out. With a pause from 30.5 to 100 the last sample
        // before it is at 30 and the next at 100.5.
        if (replay.pauseFrom && t >= *replay.pauseFrom && t <= *replay.resumeAt)
            continue;
        if (replay.resumeAt && !resumed && t > *replay.resumeAt) {
            // The clock restarts at the moment of resuming, not at the first sample after it, so
            // the silence gap is counted from second 100.
            segmenter.resumeClock(at(*replay.resumeAt));
            resumed = true;
        }
        const QList<Directive> directives = segmenter.ingest(replay.level(t), at(t));
        if (directives.isEmpty())
            continue;
        seen.emplace_back(t, directives);
        // Until the owner opens the next segment every sample repeats the cut.
        if (directives.last().kind == Directive::Kind::cutSegment) {
            if (!replay.reopenAtCuts)
                break;
            // Reopens at the stamp of the cut itself, so no time is lost between segments and the
            // rollovers stay exactly 90 seconds apart.
            segmenter.resetSegment(at(t));
        }
        if (directives.last().kind == Directive::Kind::endSession)
            break;
    }
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(seen.size(), replay.expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].first, replay.expected[i].first, 1e-9) << "step " << i;
        EXPECT_EQ(seen[i].second, replay.expected[i].second)
            << "at " << seen[i].first << ": " << describe(seen[i].second);
    }
}

std::vector<std::pair<double, QList<Directive>>> rolloversEvery90sThenEnd()
{
    std::vector<std::pair<double, QList<Directive>>> expected;
    // Stops before 1800: the last rollover is at 1710, and at 1800 the end of the session comes
    // alone, without a cut. The session's silence therefore keeps counting across reopened
    // segments.
    for (int t = 90; t < 1800; t += 90)
        expected.push_back({static_cast<double>(t), {rollover}});
    expected.push_back({1800, {Directive::endSession(SessionEndReason::prolongedSilence)}});
    return expected;
}

// The silence gap is 90 seconds after the last voice, and voice counts on for a hangover of 2
// seconds. A blip at 0.5 gives 2.5 voiced seconds, less than the 3 that request a row, so it is
// discarded at 90.5. Voice up to 1.0 reaches 3.0 and is kept at 91. Under the steady -50 sound,
// voice starts at 11 and requests its row at 13; the rising floor ends it after 30, hence the cut
// at 120. Resuming at 100 puts the cut at 190.
INSTANTIATE_TEST_SUITE_P(
    StandardTuning, SegmenterReplay,
    ::testing::Values(
        Replay{"longSilenceRollsOverEvery90sAndEndsAt1800", 1, 1800, 1, [](double) { return -80.0f; },
               rolloversEvery90sThenEnd(), true},
        Replay{"shortBlipIsCutAsVoicelessAtTheSilenceGap", 0.5, 120, 0.5,
               [](double t) { return t == 0.5 ? -30.0f : -80.0f; }, {{90.5, {discardAtSilence}}}},
        Replay{"oneSecondOfVoiceReachesThreeSecondsWithHangover", 0.5, 120, 0.5,
               [](double t) { return t <= 1.0 ? -30.0f : -80.0f; },
               {{3.0, {Directive::requestRow()}}, {91.0, {keepAtSilence}}}},
        Replay{"voiceThenQuietIsKeptAtTheSilenceGap", 1, 130, 1,
               [](double t) { return t <= 10 ? -30.0f : -80.0f; },
               {{3, {Directive::requestRow()}}, {100, {keepAtSilence}}}},
        Replay{"continuousVoiceIsCutAtTheLongestSegment", 1, 7200, 1, [](double) { return -30.0f; },
               {{3, {Directive::requestRow()}},
                {7200, {Directive::cutSegment(SegmentDisposition::keep, SegmentCutReason::maxLength)}}}},
        Replay{"floorClimbsUnderASteadySound", 1, 150, 1, [](double t) { return t <= 10 ? -80.0f : -50.0f; },
               {{13, {Directive::requestRow()}}, {120, {keepAtSilence}}}},
        Replay{"resumeCountsAsVoiceUntilTheHangoverEnds", 1, 200, 0.5, [](double) { return -80.0f; },
               {{190, {discardAtSilence}}}, false, 30.5, 100}),
    [](const ::testing::TestParamInfo<Replay> &info) { return info.param.name; });

TEST(ConversationSegmenter, isInertBeforeTheFirstSegment)
{
    ConversationSegmenter segmenter;
    EXPECT_TRUE(segmenter.ingest(-20.0f, T).isEmpty());
    // The sample before the first segment must not start the noise floor either.
    EXPECT_FALSE(segmenter.noiseFloorDBFS());
}

TEST(ConversationSegmenter, creditsAtMostOneSecondAndNothingForABackwardStamp)
{
    ConversationSegmenterTuning tuning;
    tuning.adaptsToNoiseFloor = false;
    ConversationSegmenter segmenter(tuning);
    segmenter.resetSegment(T);
    segmenter.ingest(-30.0f, at(10));
    EXPECT_DOUBLE_EQ(segmenter.voicedSecondsInSegment(), 1.0);
    // The backward stamp adds nothing but becomes the new reference. That is why the next sample,
    // at 5.5, adds half a second; measured from 10 it would be backward as well.
    segmenter.ingest(-30.0f, at(5));
    EXPECT_DOUBLE_EQ(segmenter.voicedSecondsInSegment(), 1.0);
    segmenter.ingest(-30.0f, at(5.5));
    EXPECT_DOUBLE_EQ(segmenter.voicedSecondsInSegment(), 1.5);
}

TEST(ConversationSegmenter, aLevelAtTheThresholdIsVoiceAndTheFloorStopsAtTheLevel)
{
    ConversationSegmenterTuning tuning;
    tuning.adaptsToNoiseFloor = false;
    ConversationSegmenter fixed(tuning);
    fixed.resetSegment(T);
    fixed.ingest(-45.0f, at(1));
    EXPECT_DOUBLE_EQ(fixed.voicedSecondsInSegment(), 1.0);

    ConversationSegmenter adaptive;
    adaptive.resetSegment(T);
    for (int t = 1; t <= 10; ++t)
        adaptive.ingest(-80.0f, at(t));
    // Ninety seconds at -50 give the floor time to climb from -80. It must stop at the level it
    // hears, not run past it.
    for (int t = 11; t <= 100; ++t)
        adaptive.ingest(-50.0f, at(t));
    EXPECT_FLOAT_EQ(*adaptive.noiseFloorDBFS(), -50.0f);
    EXPECT_FLOAT_EQ(adaptive.effectiveVoicedThresholdDBFS(), -45.0f);
}

TEST(ConversationSegmenter, aNewSessionStartsWithNoSilenceRun)
{
    ConversationSegmenter segmenter;
    segmenter.resetSegment(T);
    // Stops one second short of the 1800 that would end the session.
    for (int t = 1; t <= 1799; ++t) {
        const auto directives = segmenter.ingest(-80.0f, at(t));
        if (!directives.isEmpty() && directives.last().kind == Directive::Kind::cutSegment)
            segmenter.resetSegment(at(t));
    }
    // Restarting the clock is what clears the silence run; opening a segment alone does not, as
    // the loop above relies on. Without it the sample at 2001 would continue a run of 1799
    // seconds.
    segmenter.resumeClock(at(2000));
    segmenter.resetSegment(at(2000));
    EXPECT_TRUE(segmenter.ingest(-80.0f, at(2001)).isEmpty());
    EXPECT_DOUBLE_EQ(segmenter.sessionSilenceRunSeconds(), 1.0);
}

TEST(AudioLevel, fullScaleSquareIsZeroSilenceIsFloorAndNothingIsFloor)
{
    const std::vector<float> square{1.0f, -1.0f, 1.0f, -1.0f};
    EXPECT_NEAR(dBFSLevel(square.data(), 4), 0.0f, 1e-6);
    const std::vector<float> silence(480, 0.0f);
    EXPECT_EQ(dBFSLevel(silence.data(), 480), -160.0f);
    // With no samples the floor is returned, and the null pointer must not be read.
    EXPECT_EQ(dBFSLevel(nullptr, 0), -160.0f);
    // Channel 0 of interleaved stereo: a full-scale left channel beside a silent right one.
    const std::vector<float> stereo{1.0f, 0.0f, -1.0f, 0.0f};
    // The count is in frames, not floats: four floats in two channels are two frames, read at
    // index 0 and 2.
    EXPECT_NEAR(dBFSLevel(stereo.data(), 2, 2), 0.0f, 1e-6);
}

} // namespace
} // namespace mivra
