#include "Domain/Recording.h"

namespace mivra {

QString toText(RecordingStatus status)
{
    switch (status) {
    case RecordingStatus::capturing:
        return QStringLiteral("capturing");
    case RecordingStatus::pendingTranscription:
        return QStringLiteral("pendingTranscription");
    case RecordingStatus::transcribing:
        return QStringLiteral("transcribing");
    case RecordingStatus::transcribed:
        return QStringLiteral("transcribed");
    case RecordingStatus::failed:
        return QStringLiteral("failed");
    case RecordingStatus::discarded:
        return QStringLiteral("discarded");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<RecordingStatus> fromText<RecordingStatus>(const QString &text)
{
    return caseWithText<RecordingStatus>(text);
}

template <>
const QList<RecordingStatus> &allCases<RecordingStatus>()
{
    static const QList<RecordingStatus> cases{RecordingStatus::capturing,   RecordingStatus::pendingTranscription,
                                              RecordingStatus::transcribing, RecordingStatus::transcribed,
                                              RecordingStatus::failed,      RecordingStatus::discarded};
    return cases;
}

size_t qHash(RecordingStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

QString toText(RecordingCapturePlatform platform)
{
    switch (platform) {
    case RecordingCapturePlatform::macOS:
        return QStringLiteral("macOS");
    case RecordingCapturePlatform::iOS:
        return QStringLiteral("iOS");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<RecordingCapturePlatform> fromText<RecordingCapturePlatform>(const QString &text)
{
    return caseWithText<RecordingCapturePlatform>(text);
}

template <>
const QList<RecordingCapturePlatform> &allCases<RecordingCapturePlatform>()
{
    static const QList<RecordingCapturePlatform> cases{RecordingCapturePlatform::macOS,
                                                       RecordingCapturePlatform::iOS};
    return cases;
}

size_t qHash(RecordingCapturePlatform platform, size_t seed) noexcept
{
    return qHash(toText(platform), seed);
}

QString toText(RetentionPolicy policy)
{
    switch (policy) {
    case RetentionPolicy::deleteAfterTranscription:
        return QStringLiteral("deleteAfterTranscription");
    case RetentionPolicy::keep30Days:
        return QStringLiteral("keep30Days");
    case RetentionPolicy::keepUntilDeleted:
        return QStringLiteral("keepUntilDeleted");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<RetentionPolicy> fromText<RetentionPolicy>(const QString &text)
{
    return caseWithText<RetentionPolicy>(text);
}

template <>
const QList<RetentionPolicy> &allCases<RetentionPolicy>()
{
    static const QList<RetentionPolicy> cases{RetentionPolicy::deleteAfterTranscription, RetentionPolicy::keep30Days,
                                              RetentionPolicy::keepUntilDeleted};
    return cases;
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
    if (isAudioExpired())
        return ~fileSizeBytes;
    return fileSizeBytes > 0 ? fileSizeBytes : 0;
}

qint64 Recording::expiredFileSizeMarker(qint64 size)
{
    return size >= 0 ? ~size : -1;
}

size_t qHash(const Recording &recording, size_t seed) noexcept
{
    return qHashMulti(seed, recording.id, recording.updatedAt);
}

} // namespace mivra
