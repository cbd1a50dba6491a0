#include "Rows/RecordingRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace mivra {

namespace {

// A valid transcript without runs. decodeTimedRuns reads it as an empty list, not as a failure, so
// it is never shown as plain text.
const QString emptyTranscript = QStringLiteral("{\"seg\":[]}");

std::optional<DatabaseUUIDKey> recordingKeyOf(const std::optional<QUuid> &id)
{
    return id ? std::optional<DatabaseUUIDKey>(DatabaseUUIDKey(*id)) : std::nullopt;
}

std::optional<QUuid> recordingUuidOf(const std::optional<DatabaseUUIDKey> &key)
{
    return key ? std::optional<QUuid>(key->uuid()) : std::nullopt;
}

// The caller must check that units holds a value; it is dereferenced unchecked. Both sides become
// double before the division, so 72,000 units at 48,000 per second give 1.5 and not 1.
double seconds(const std::optional<qint64> &units)
{
    return double(*units) / double(TimedTranscriptRun::timeScale);
}

} // namespace

QString RecordingRecord::encodeTimedTranscript(const QList<TimedTranscriptRun> &runs)
{
    QJsonArray segments;
    for (const TimedTranscriptRun &run : runs) {
        // A run is timed only when it has both values. With just one of them, both are written as
        // -1 and the single value is not kept.
        const bool timed = run.start && run.duration;
        const double start = timed ? seconds(run.start) : -1.0;
        const double duration = timed ? seconds(run.duration) : -1.0;
        // JSON has no NaN or infinity. A null in their place would fail the number check in
        // decodeTimedRuns and turn the whole transcript into plain text.
        if (!std::isfinite(start) || !std::isfinite(duration))
            return emptyTranscript;
        segments.append(QJsonObject{{QStringLiteral("t"), run.text},
                                    {QStringLiteral("s"), start},
                                    {QStringLiteral("d"), duration}});
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("seg"), segments}}).toJson(QJsonDocument::Compact));
}

// Takes only the text and audio time range of each run; nothing else a run carries reaches the
// JSON.
QString RecordingRecord::encodeTimedTranscript(const RichText &transcript)
{
    QList<TimedTranscriptRun> runs;
    for (const RichTextRun &run : transcript.runs()) {
        TimedTranscriptRun timed{run.text, std::nullopt, std::nullopt};
        // Start and duration are set together or not at all, which is what the list overload tests
        // for.
        if (run.audioTimeRange) {
            timed.start = run.audioTimeRange->start;
            timed.duration = run.audioTimeRange->duration;
        }
        runs.append(timed);
    }
    return encodeTimedTranscript(runs);
}

std::optional<QList<TimedTranscriptRun>> RecordingRecord::decodeTimedRuns(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON of another shape, such as a bare array or number, is refused too, since a user's
    // plain text may happen to parse.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue segments = document.object().value(QStringLiteral("seg"));
    if (!segments.isArray())
        return std::nullopt;
    QList<TimedTranscriptRun> runs;
    for (const QJsonValue &value : segments.toArray()) {
        const QJsonObject segment = value.toObject();
        const QJsonValue t = segment.value(QStringLiteral("t"));
        const QJsonValue s = segment.value(QStringLiteral("s"));
        const QJsonValue d = segment.value(QStringLiteral("d"));
        // A value that is not an object became an empty one above, so its fields are missing here.
        // One bad segment refuses the entire text, so the caller falls back to plain text instead
        // of silently losing a piece.
        if (!value.isObject() || !t.isString() || !s.isDouble() || !d.isDouble())
            return std::nullopt;
        TimedTranscriptRun run{t.toString(), std::nullopt, std::nullopt};
        // Zero is a real time, so a run may start at 0. If either number is negative, both stay
        // empty, which matches the -1 pair the encoder writes.
        if (s.toDouble() >= 0 && d.toDouble() >= 0) {
            // Rounds instead of truncating because most unit counts have no exact value in
            // seconds: 1 unit is stored as about 0.0000208333, and a product just below 1 must
            // still come back as 1.
            run.start = std::llround(s.toDouble() * TimedTranscriptRun::timeScale);
            run.duration = std::llround(d.toDouble() * TimedTranscriptRun::timeScale);
        }
        runs.append(run);
    }
    return runs;
}

RichText RecordingRecord::decodeTimedTranscript(const QString &text)
{
    const std::optional<QList<TimedTranscriptRun>> runs = decodeTimedRuns(text);
    // Only a failed decode takes this path. An empty list of runs is a success and gives an empty
    // transcript below.
    if (!runs)
        return RichText(text);
    RichText transcript;
    for (const TimedTranscriptRun &run : *runs) {
        RichTextRun part;
        part.text = run.text;
        if (run.start && run.duration)
            part.audioTimeRange = AudioTimeRange{*run.start, *run.duration};
        transcript.append(part);
    }
    return transcript;
}

// Optional enumerations and the transcript are filled in the body because their converters need a
// value; an empty optional in the domain stays empty in the row.
RecordingRecord::RecordingRecord(const Recording &recording)
    : id(recording.id)
    , patientId(recordingKeyOf(recording.patientId))
    , targetId(recordingKeyOf(recording.targetId))
    , deviceId(recording.deviceId)
    , capturedOnPlatform(toText(recording.capturedOnPlatform))
    , status(toText(recording.status))
    , startedAt(recording.startedAt)
    , endedAt(recording.endedAt)
    , storagePath(recording.storagePath)
    , fileSizeBytes(recording.fileSizeBytes)
    , transcriptLanguage(recording.transcriptLanguage)
    , retryCount(recording.retryCount)
    , createdAt(recording.createdAt)
    , updatedAt(recording.updatedAt)
{
    if (recording.targetType)
        targetType = toText(*recording.targetType);
    if (recording.transcriptContent)
        transcriptContent = encodeTimedTranscript(*recording.transcriptContent);
    if (recording.retentionOverride)
        retentionOverride = toText(*recording.retentionOverride);
}

Recording RecordingRecord::toDomain() const
{
    Recording recording;
    recording.id = id.uuid();
    recording.patientId = recordingUuidOf(patientId);
    if (targetType)
        recording.targetType = fromText<TargetType>(*targetType);
    recording.targetId = recordingUuidOf(targetId);
    recording.deviceId = deviceId.uuid();
    // Compares against the one text that means iOS, so a further platform needs its own case here
    // or it will read as macOS.
    recording.capturedOnPlatform = capturedOnPlatform == toText(RecordingCapturePlatform::iOS)
        ? RecordingCapturePlatform::iOS
        : RecordingCapturePlatform::macOS;
    // The fallback is not only for display: a record built again from this Recording holds the
    // text of failed, and saving it replaces the unknown status.
    recording.status = fromText<RecordingStatus>(status).value_or(RecordingStatus::failed);
    recording.startedAt = startedAt;
    recording.endedAt = endedAt;
    recording.storagePath = storagePath;
    recording.fileSizeBytes = fileSizeBytes;
    if (transcriptContent)
        recording.transcriptContent = decodeTimedTranscript(*transcriptContent);
    recording.transcriptLanguage = transcriptLanguage;
    if (retentionOverride)
        recording.retentionOverride = fromText<RetentionPolicy>(*retentionOverride);
    recording.retryCount = retryCount;
    recording.createdAt = createdAt;
    recording.updatedAt = updatedAt;
    return recording;
}

// Copies the columns without interpreting their text. Each optional field is read with the
// optional accessor, so a field that changes between required and optional must change here as
// well.
RecordingRecord RecordingRecord::fromRow(const DatabaseRow &row)
{
    RecordingRecord record;
    record.id = row.key("id");
    record.patientId = row.optionalKey("patientId");
    record.targetType = row.optionalText("targetType");
    record.targetId = row.optionalKey("targetId");
    record.deviceId = row.key("deviceId");
    record.capturedOnPlatform = row.text("capturedOnPlatform");
    record.status = row.text("status");
    record.startedAt = row.date("startedAt");
    record.endedAt = row.optionalDate("endedAt");
    record.storagePath = row.optionalText("storagePath");
    record.fileSizeBytes = row.int64("fileSizeBytes");
    record.transcriptContent = row.optionalText("transcriptContent");
    record.transcriptLanguage = row.optionalText("transcriptLanguage");
    record.retentionOverride = row.optionalText("retentionOverride");
    record.retryCount = row.int64("retryCount");
    record.createdAt = row.date("createdAt");
    record.updatedAt = row.date("updatedAt");
    return record;
}

ColumnValues RecordingRecord::columnValues() const
{
    using DatabaseRecord::value;
    return {
        {"id", value(id)},
        {"patientId", value(patientId)},
        {"targetType", value(targetType)},
        {"targetId", value(targetId)},
        {"deviceId", value(deviceId)},
        {"capturedOnPlatform", value(capturedOnPlatform)},
        {"status", value(status)},
        {"startedAt", value(startedAt)},
        {"endedAt", value(endedAt)},
        {"storagePath", value(storagePath)},
        {"fileSizeBytes", value(fileSizeBytes)},
        {"transcriptContent", value(transcriptContent)},
        {"transcriptLanguage", value(transcriptLanguage)},
        {"retentionOverride", value(retentionOverride)},
        {"retryCount", value(retryCount)},
        {"createdAt", value(createdAt)},
        {"updatedAt", value(updatedAt)},
    };
}

} // namespace mivra
