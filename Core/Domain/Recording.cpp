/*
 * Derives transcript text, deadline, pipeline state and audio size from a recording's stored
 * fields. The sign of fileSizeBytes carries meaning: removed audio keeps its size there as a
 * negative complement, which the size methods decode.
 */
#include "Domain/Recording.h"

namespace mivra {

size_t qHash(RecordingStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

size_t qHash(RecordingCapturePlatform platform, size_t seed) noexcept
{
    return qHash(toText(platform), seed);
}

size_t qHash(RetentionPolicy policy, size_t seed) noexcept
{
    return qHash(toText(policy), seed);
}

bool Recording::hasTranscript() const
{
    return !transcriptPlainText().isEmpty();
}

QString Recording::transcriptPlainText() const
{
    return transcriptContent ? transcriptContent->plainText() : QString();
}

std::optional<QUuid> Recording::visitId() const
{
    // A targetId without a type is ignored, and a type without an id also gives nothing.
    if (!targetType)
        return std::nullopt;
    return targetId;
}

QDateTime Recording::audioDeadline() const
{
    return startedAt.addSecs(audioLifetime);
}

bool Recording::isPastAudioDeadline(const QDateTime &moment) const
{
    return moment >= audioDeadline();
}

bool Recording::isAwaitingTranscript() const
{
    switch (status) {
    case RecordingStatus::capturing:
    case RecordingStatus::pendingTranscription:
    case RecordingStatus::transcribing:
    // A failed recording still counts as waiting, whatever its retryCount.
    case RecordingStatus::failed:
        return true;
    case RecordingStatus::transcribed:
    case RecordingStatus::discarded:
        return false;
    }
    Q_UNREACHABLE();
}

bool Recording::isAudioExpired() const
{
    return !storagePath && fileSizeBytes < 0;
}

qint64 Recording::audioSizeBytes() const
{
    // Undoes expiredFileSizeMarker(): a size of 1000 is stored as -1001 and comes back as 1000.
    if (isAudioExpired())
        return ~fileSizeBytes;
    return fileSizeBytes > 0 ? fileSizeBytes : 0;
}

qint64 Recording::expiredFileSizeMarker(qint64 size)
{
    // The complement, unlike negation, keeps size 0 recognisable as expired, since ~0 is -1. A
    // negative input also gives -1, which reads back as 0.
    return size >= 0 ? ~size : -1;
}

size_t qHash(const Recording &recording, size_t seed) noexcept
{
    return qHashMulti(seed, recording.id, recording.updatedAt);
}

} // namespace mivra
