#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/Recording.h"

#include <QList>

namespace mivra {

// One run of a transcript with the stretch of audio it was heard in, in units of 1/48,000 s.
struct TimedTranscriptRun {
    static constexpr qint64 timeScale = AudioTimeRange::timeScale;

    QString text;
    std::optional<qint64> start;
    std::optional<qint64> duration;

    bool operator==(const TimedTranscriptRun &) const = default;
};

// A row of "recordings". The transcript is kept as timed-transcript JSON:
// {"seg":[{"t":text,"s":start seconds,"d":duration seconds}, ...]}, -1 for a run without times.
struct RecordingRecord {
    static constexpr const char *databaseTableName = "recordings";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    std::optional<DatabaseUUIDKey> patientId;
    std::optional<QString> targetType;
    std::optional<DatabaseUUIDKey> targetId;
    DatabaseUUIDKey deviceId;
    QString capturedOnPlatform;
    QString status;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<QString> storagePath;
    qint64 fileSizeBytes = 0;
    std::optional<QString> transcriptContent;
    std::optional<QString> transcriptLanguage;
    std::optional<QString> retentionOverride;
    qint64 retryCount = 0;
    QDateTime createdAt;
    QDateTime updatedAt;

    RecordingRecord() = default;
    explicit RecordingRecord(const Recording &recording);

    // Unknown status reads as failed, unknown platform as macOS, unknown target type or retention
    // as none; a transcript text that is not timed-transcript JSON reads as one plain run.
    Recording toDomain() const;

    static RecordingRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;

    // Never fails: a run with a time that is not finite makes the whole result {"seg":[]}.
    static QString encodeTimedTranscript(const QList<TimedTranscriptRun> &runs);
    // Each run with its audio time range; a run without one is written untimed (-1).
    static QString encodeTimedTranscript(const RichText &transcript);
    // Nothing when the text is not timed-transcript JSON; a negative start or duration gives no times.
    static std::optional<QList<TimedTranscriptRun>> decodeTimedRuns(const QString &text);
    static RichText decodeTimedTranscript(const QString &text);
};

} // namespace mivra
