#pragma once

#include "Domain/EnumText.h"
#include "Domain/RichText.h"
#include "Domain/TargetType.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// Where a recording is in the capture and transcription pipeline.
enum class RecordingStatus { capturing, pendingTranscription, transcribing, transcribed, failed, discarded };

// The platform of the device that captured a recording.
enum class RecordingCapturePlatform { macOS, iOS };

// A retention choice made for one recording.
enum class RetentionPolicy { deleteAfterTranscription, keep30Days, keepUntilDeleted };

template <>
struct StoredCases<RecordingStatus> {
    static constexpr StoredCase<RecordingStatus> cases[] = {
        {RecordingStatus::capturing, u"capturing"},
        {RecordingStatus::pendingTranscription, u"pendingTranscription"},
        {RecordingStatus::transcribing, u"transcribing"},
        {RecordingStatus::transcribed, u"transcribed"},
        {RecordingStatus::failed, u"failed"},
        {RecordingStatus::discarded, u"discarded"},
    };
};
size_t qHash(RecordingStatus status, size_t seed = 0) noexcept;

template <>
struct StoredCases<RecordingCapturePlatform> {
    static constexpr StoredCase<RecordingCapturePlatform> cases[] = {
        {RecordingCapturePlatform::macOS, u"macOS"},
        {RecordingCapturePlatform::iOS, u"iOS"},
    };
};
size_t qHash(RecordingCapturePlatform platform, size_t seed = 0) noexcept;

template <>
struct StoredCases<RetentionPolicy> {
    static constexpr StoredCase<RetentionPolicy> cases[] = {
        {RetentionPolicy::deleteAfterTranscription, u"deleteAfterTranscription"},
        {RetentionPolicy::keep30Days, u"keep30Days"},
        {RetentionPolicy::keepUntilDeleted, u"keepUntilDeleted"},
    };
};
size_t qHash(RetentionPolicy policy, size_t seed = 0) noexcept;

// One stretch of consultation audio cut out as a conversation: its file, capture facts, place
// in the transcription pipeline and, once transcribed, its transcript.
struct Recording
{
    // A failed recording may be tried again while its retryCount is below this.
    static constexpr qint64 maxRetryCount = 3;
    // Seconds after startedAt that the audio waits for transcription: 3 days.
    static constexpr qint64 audioLifetime = 259200;

    QUuid id;
    std::optional<QUuid> patientId;
    std::optional<TargetType> targetType;
    std::optional<QUuid> targetId;
    QUuid deviceId;
    RecordingCapturePlatform capturedOnPlatform = RecordingCapturePlatform::macOS;
    RecordingStatus status = RecordingStatus::capturing;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<QString> storagePath; // relative to the file store's attachments folder
    // Size of the audio file; once the file is gone, the complement of its size (see
    // expiredFileSizeMarker()).
    qint64 fileSizeBytes = 0;
    std::optional<RichText> transcriptContent;
    std::optional<QString> transcriptLanguage;
    std::optional<RetentionPolicy> retentionOverride;
    qint64 retryCount = 0;
    QDateTime createdAt;
    QDateTime updatedAt;

    // A transcript with at least one character (spaces count).
    bool hasTranscript() const;
    // The transcript's characters without formatting; empty without a transcript.
    QString transcriptPlainText() const;
    // The visit the recording is attached to; nothing without a target type.
    std::optional<QUuid> visitId() const;
    QDateTime audioDeadline() const;
    // At or after the audio deadline.
    bool isPastAudioDeadline(const QDateTime &moment) const;
    // Not yet transcribed nor discarded.
    bool isAwaitingTranscript() const;
    // The audio file is gone: no path and a negative size marker.
    bool isAudioExpired() const;
    // The size the audio file had, also after it expired; never negative.
    qint64 audioSizeBytes() const;

    // The fileSizeBytes value that records a removed audio file of `size` bytes.
    static qint64 expiredFileSizeMarker(qint64 size);

    // The same recording at the same save: other fields may differ.
    friend bool operator==(const Recording &a, const Recording &b)
    {
        return a.id == b.id && a.updatedAt == b.updatedAt;
    }
};

size_t qHash(const Recording &recording, size_t seed = 0) noexcept;

} // namespace mivra
