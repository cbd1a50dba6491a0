/*
 * Classes each level sample as voiced or silent, adds the time since the previous sample to the
 * matching count, and turns the counts into directives for the owner. It only asks and never
 * resets itself: after a cut the owner has to call resetSegment(), or the following samples can
 * ask for the same cut again. Until the first resetSegment(), ingest() returns nothing.
 */
#include "Recording/ConversationSegmenter.h"

#include <algorithm>
#include <limits>

namespace mivra {

namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

} // namespace

const ConversationSegmenterTuning &ConversationSegmenterTuning::standard()
{
    static const ConversationSegmenterTuning tuning;
    return tuning;
}

ConversationSegmenter::ConversationSegmenter(ConversationSegmenterTuning tuning)
    : m_tuning(tuning)
{
}

void ConversationSegmenter::resetSegment(const QDateTime &at)
{
    m_segmentOpenedAt = at;
    m_lastSampleAt = at;
    m_lastVoicedAt.reset();
    m_voicedSecondsInSegment = 0;
    m_rowRequested = false;
    m_peakDBFSInSegment = -160.0f;
}

// Treating the resume as a voiced moment also opens the hangover, so with the default tuning quiet
// samples in the next 2 s still count as voiced.
void ConversationSegmenter::resumeClock(const QDateTime &at)
{
    m_lastSampleAt = at;
    m_lastVoicedAt = at;
    m_sessionSilenceRunSeconds = 0;
}

float ConversationSegmenter::effectiveVoicedThresholdDBFS() const
{
    if (!m_tuning.adaptsToNoiseFloor || !m_noiseFloorDBFS)
        return m_tuning.voicedThresholdDBFS;
    // With the defaults, a floor of -75 gives -55, a floor of -60 is capped at -45, and a floor of
    // -100 is raised to -70.
    return std::min(m_tuning.voicedThresholdDBFS,
                    std::max(m_tuning.minVoicedThresholdDBFS, *m_noiseFloorDBFS + m_tuning.noiseFloorMarginDB));
}

QList<ConversationSegmenterDirective> ConversationSegmenter::ingest(float dBFS, const QDateTime &at)
{
    QList<ConversationSegmenterDirective> directives;
    if (!m_segmentOpenedAt)
        return directives;

    double dt = m_lastSampleAt ? secondsBetween(*m_lastSampleAt, at) : 0.0;
    if (m_tuning.maxSampleGapSeconds < dt)
        dt = m_tuning.maxSampleGapSeconds;
    // Time stamps that run backwards add nothing instead of shrinking the counts.
    if (!(dt >= 0))
        dt = 0;
    m_lastSampleAt = at;
    if (m_peakDBFSInSegment <= dBFS)
        m_peakDBFSInSegment = dBFS;

    float threshold = m_tuning.voicedThresholdDBFS;
    if (m_tuning.adaptsToNoiseFloor) {
        float floor;
        // The floor drops at once to a quieter sample but climbs by only 0.5 dB per second, so ten
        // louder seconds lift a floor of -70 to -65 at most.
        if (!m_noiseFloorDBFS || dBFS < *m_noiseFloorDBFS)
            floor = dBFS;
        else
            floor = std::min(dBFS, *m_noiseFloorDBFS + m_floorRiseDBPerSecond * static_cast<float>(dt));
        m_noiseFloorDBFS = floor;
        threshold = std::min(m_tuning.voicedThresholdDBFS,
                             std::max(floor + m_tuning.noiseFloorMarginDB, m_tuning.minVoicedThresholdDBFS));
    }

    if (dBFS >= threshold) {
        m_voicedSecondsInSegment += dt;
        m_sessionSilenceRunSeconds = 0;
        m_lastVoicedAt = at;
    } else if (m_lastVoicedAt && secondsBetween(*m_lastVoicedAt, at) <= m_tuning.voiceHangoverSeconds) {
        // The last voiced time is not moved here, so the hangover cannot prolong itself.
        m_voicedSecondsInSegment += dt;
        m_sessionSilenceRunSeconds = 0;
    } else {
        m_sessionSilenceRunSeconds += dt;
    }

    if (!m_rowRequested && m_voicedSecondsInSegment >= m_tuning.minVoicedSecondsToKeep) {
        m_rowRequested = true;
        directives.append(ConversationSegmenterDirective::requestRow());
    }

    if (m_sessionSilenceRunSeconds >= m_tuning.sessionAutoEndSilenceSeconds) {
        directives.append(ConversationSegmenterDirective::endSession(SessionEndReason::prolongedSilence));
        return directives;
    }

    // Half a second of voice plus 2 s of hangover makes 2.5 s, below the default 3 s, so that
    // segment is discarded at its silence cut.
    const SegmentDisposition disposition =
        m_rowRequested ? SegmentDisposition::keep : SegmentDisposition::discardVoiceless;
    const double age = secondsBetween(*m_segmentOpenedAt, at);
    const double sinceVoice =
        m_lastVoicedAt ? secondsBetween(*m_lastVoicedAt, at) : std::numeric_limits<double>::infinity();
    if (m_voicedSecondsInSegment > 0 && sinceVoice >= m_tuning.silenceGapSeconds)
        directives.append(ConversationSegmenterDirective::cutSegment(disposition, SegmentCutReason::silenceBoundary));
    else if (m_voicedSecondsInSegment == 0 && age >= m_tuning.voicelessRolloverSeconds)
        directives.append(ConversationSegmenterDirective::cutSegment(SegmentDisposition::discardVoiceless,
                                                                     SegmentCutReason::voicelessRollover));
    else if (age >= m_tuning.maxSegmentSeconds)
        directives.append(ConversationSegmenterDirective::cutSegment(disposition, SegmentCutReason::maxLength));
    return directives;
}

} // namespace mivra
