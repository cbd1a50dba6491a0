#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

namespace mivra {

// The thresholds of the conversation segmenter. Durations in seconds, levels in dBFS.
struct ConversationSegmenterTuning {
    float voicedThresholdDBFS = -45.0f;
    double voiceHangoverSeconds = 2.0;
    double silenceGapSeconds = 90.0;
    double voicelessRolloverSeconds = 90.0;
    double minVoicedSecondsToKeep = 3.0;
    double maxSegmentSeconds = 7200.0;
    double sessionAutoEndSilenceSeconds = 1800.0;
    double maxSampleGapSeconds = 1.0;
    bool adaptsToNoiseFloor = true;
    float noiseFloorMarginDB = 20.0f;
    float minVoicedThresholdDBFS = -70.0f;

    static const ConversationSegmenterTuning &standard();

    bool operator==(const ConversationSegmenterTuning &) const = default;
};

enum class SegmentDisposition { keep, discardVoiceless };
enum class SegmentCutReason { silenceBoundary, voicelessRollover, maxLength };
enum class SessionEndReason { prolongedSilence };

// What the owner of a segmenter is asked to do after one level sample.
struct ConversationSegmenterDirective {
    enum class Kind { cutSegment, requestRow, endSession };

    Kind kind = Kind::requestRow;
    SegmentDisposition disposition = SegmentDisposition::keep; // cutSegment only
    SegmentCutReason cutReason = SegmentCutReason::silenceBoundary; // cutSegment only

    static ConversationSegmenterDirective cutSegment(SegmentDisposition disposition, SegmentCutReason reason)
    {
        return {Kind::cutSegment, disposition, reason};
    }
    static ConversationSegmenterDirective requestRow() { return {Kind::requestRow, {}, {}}; }
    static ConversationSegmenterDirective endSession(SessionEndReason) { return {Kind::endSession, {}, {}}; }

    friend bool operator==(const ConversationSegmenterDirective &a, const ConversationSegmenterDirective &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind != Kind::cutSegment || (a.disposition == b.disposition && a.cutReason == b.cutReason);
    }
};

// Cuts continuous consultation audio into conversations from its sound level alone: asks for a
// recording row once a segment holds enough voice, for a cut at a long silence, after a voiceless
// stretch or at the longest segment, and for the end of the session after prolonged silence.
// A plain value: time comes only from the samples' time stamps. Not thread-safe.
class ConversationSegmenter
{
public:
    explicit ConversationSegmenter(ConversationSegmenterTuning tuning = ConversationSegmenterTuning::standard());

    // Begins a new segment; the noise floor and the session's silence run carry over.
    void resetSegment(const QDateTime &at);
    // Restarts the clocks after a pause (and at a session's start): the pause counts neither as
    // silence nor as a gap between samples.
    void resumeClock(const QDateTime &at);
    // One level sample; the directives in the order to act on them (at most two).
    QList<ConversationSegmenterDirective> ingest(float dBFS, const QDateTime &at);

    float effectiveVoicedThresholdDBFS() const;

    const ConversationSegmenterTuning &tuning() const { return m_tuning; }
    const std::optional<QDateTime> &segmentOpenedAt() const { return m_segmentOpenedAt; }
    double voicedSecondsInSegment() const { return m_voicedSecondsInSegment; }
    bool rowRequested() const { return m_rowRequested; }
    float peakDBFSInSegment() const { return m_peakDBFSInSegment; }
    double sessionSilenceRunSeconds() const { return m_sessionSilenceRunSeconds; }
    std::optional<float> noiseFloorDBFS() const { return m_noiseFloorDBFS; }

private:
    ConversationSegmenterTuning m_tuning;
    std::optional<QDateTime> m_segmentOpenedAt;
    double m_voicedSecondsInSegment = 0;
    bool m_rowRequested = false;
    float m_peakDBFSInSegment = -160.0f;
    std::optional<QDateTime> m_lastSampleAt;
    std::optional<QDateTime> m_lastVoicedAt;
    double m_sessionSilenceRunSeconds = 0;
    std::optional<float> m_noiseFloorDBFS;
    float m_floorRiseDBPerSecond = 0.5f;
};

} // namespace mivra
