/*
 * Reads and writes the recordings table through the shared database pool. List reads pass a clause
 * to one pool read and turn the rows into domain values; observations reuse the clauses of the
 * matching one-off fetches, so live and single results agree. The targeted updates take their
 * timestamp from the pool before their write begins. A recording's state is spread over status,
 * storagePath and transcriptContent: saving a transcript leaves the audio path in place, and
 * discarding keeps a recording that already has a transcript.
 */
#include "Repositories/RecordingRepositorySQLite.h"

#include "Database/DatabaseDate.h"
#include "Domain/Uuid.h"
#include "Repositories/RecordingRepositoryError.h"
#include "Rows/RecordingRecord.h"

#include <QLoggingCategory>

namespace mivra {

Q_LOGGING_CATEGORY(lcRecording, "com.mivra.app.recording")

namespace {

using Sql::Arguments;
using Sql::key;

// Shared by the one-off fetch and the observation of a patient's recordings, so both give the same
// rows in the same order.
const char *const kByPatient = "WHERE patientId = ? ORDER BY startedAt ASC";
// A targetId counts as a visit id only while targetType is 'visit', so both columns are tested.
const char *const kByVisit = "WHERE targetType = 'visit' AND targetId = ? ORDER BY startedAt ASC";
// A row qualifies by its file or by its status: a transcribed recording is still listed while its
// storagePath is set. The OR stands without brackets, so an AND condition added at the end would
// bind to the status part alone.
const char *const kPendingTranscription =
    "WHERE storagePath IS NOT NULL OR status IN ('capturing', 'pendingTranscription', 'transcribing', 'failed') "
    "ORDER BY startedAt ASC";

QList<Recording> fetchRecordings(SQLite::Database &db, const std::string &clause, const Arguments &arguments)
{
    QList<Recording> recordings;
    for (const RecordingRecord &record : DatabaseRecord::fetchRecords<RecordingRecord>(db, clause, arguments))
        recordings.append(record.toDomain());
    return recordings;
}

DatabaseValue dateValue(const QDateTime &moment)
{
    return DatabaseRecord::value(moment);
}

} // namespace

RecordingRepositorySQLite::RecordingRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

QList<Recording> RecordingRepositorySQLite::fetchList(const std::string &clause, const Arguments &arguments) const
{
    return m_db->read([&](SQLite::Database &db) { return fetchRecordings(db, clause, arguments); });
}

void RecordingRepositorySQLite::save(const Recording &recording, bool touchingUpdatedAt)
{
    DatabaseRecord::saveValue<RecordingRecord>(*m_db, recording, touchingUpdatedAt,
                                                  DatabaseRecord::WriteWay::save);
}

std::optional<Recording> RecordingRepositorySQLite::fetch(const QUuid &id) const
{
    return m_db->read([&](SQLite::Database &db) {
        return DatabaseRecord::fetchOneDomain<RecordingRecord>(db, "WHERE id = ?", {key(id)});
    });
}

QList<Recording> RecordingRepositorySQLite::fetchByPatientId(const QUuid &patientId) const
{
    return fetchList(kByPatient, {key(patientId)});
}

QList<Recording> RecordingRepositorySQLite::fetchAll() const
{
    return fetchList("ORDER BY startedAt ASC", {});
}

TolerantFetch<Recording> RecordingRepositorySQLite::fetchAllTolerant() const
{
    return m_db->read([](SQLite::Database &db) {
        return DatabaseRecord::fetchAllTolerant<RecordingRecord>(db, "ORDER BY startedAt ASC");
    });
}

QList<Recording> RecordingRepositorySQLite::fetchByVisitId(const QUuid &visitId) const
{
    return fetchList(kByVisit, {key(visitId)});
}

QList<Recording> RecordingRepositorySQLite::fetchStarted(const QDateTime &from, const QDateTime &to) const
{
    // The range is half-open, so adjoining ranges share no recording: one started at exactly 12:00
    // is left out of 08:00 to 12:00 and falls into 12:00 to 18:00.
    return fetchList("WHERE startedAt >= ? AND startedAt < ? ORDER BY startedAt ASC", {dateValue(from), dateValue(to)});
}

QList<Recording> RecordingRepositorySQLite::fetchCapturing() const
{
    return fetchList("WHERE status = 'capturing' ORDER BY startedAt ASC", {});
}

QList<Recording> RecordingRepositorySQLite::fetchRetryable(const QUuid &deviceId) const
{
    // Recordings in 'transcribing' are included, so work that was cut off midway is picked up
    // again. The retry limit applies to failed ones alone: with a limit of 3, a failed recording
    // with retryCount 2 is returned and one with 3 is not.
    return fetchList("WHERE deviceId = ? AND (status IN ('pendingTranscription', 'transcribing') "
                     "OR (status = 'failed' AND retryCount < ?)) ORDER BY startedAt ASC",
                     {key(deviceId), DatabaseValue(qint64(Recording::maxRetryCount))});
}

QList<Recording> RecordingRepositorySQLite::fetchPendingTranscription() const
{
    return fetchList(kPendingTranscription, {});
}

RepositoryObservation RecordingRepositorySQLite::observePendingTranscription(OnValue<QList<Recording>> onValue,
                                                                             QObject *context, OnEnd onEnd) const
{
    return DatabaseRecord::observe(
        *m_db, [](SQLite::Database &db) { return fetchRecordings(db, kPendingTranscription, {}); },
        std::move(onValue), context, std::move(onEnd));
}

void RecordingRepositorySQLite::updateStatus(const QUuid &id, RecordingStatus status)
{
    const QDateTime now = m_db->now();
    m_db->write([&](SQLite::Database &db) {
        // Sets the status whatever the row held before; an id without a row updates nothing and
        // raises no error.
        Sql::execute(db, "UPDATE recordings SET status = ?, updatedAt = ? WHERE id = ?",
                                   {toText(status), dateValue(now), key(id)});
    });
}

void RecordingRepositorySQLite::assign(const QUuid &id, const QUuid &patientId)
{
    const QDateTime now = m_db->now();
    m_db->write([&](SQLite::Database &db) {
        // A recording without a target may change its patient. The check and the update share one
        // write, so no other write can bind the recording to a visit in between.
        if (Sql::fetchInteger(db, "SELECT COUNT(*) FROM recordings WHERE id = ? AND targetType IS NULL",
                                            {key(id)})
            >= 1) {
            Sql::execute(db, "UPDATE recordings SET patientId = ?, updatedAt = ? WHERE id = ?",
                                       {key(patientId), dateValue(now), key(id)});
            return;
        }
        // Reached when no untargeted row matched: an existing row must then have a target and is
        // refused, while an unknown id is passed over silently.
        if (Sql::fetchInteger(db, "SELECT COUNT(*) FROM recordings WHERE id = ?", {key(id)}) >= 1)
            throw RecordingRepositoryError(RecordingRepositoryError::Code::visitBound);
    });
}

void RecordingRepositorySQLite::discard(const QUuid &id)
{
    const QDateTime now = m_db->now();
    m_db->write([&](SQLite::Database &db) {
        // The two updates exclude each other by transcriptContent, which neither changes, so at
        // most one of them touches the row. Without a transcript nothing worth keeping remains, so
        // the recording becomes 'discarded' and loses its path.
        Sql::execute(db,
                                   "UPDATE recordings SET status = 'discarded', storagePath = NULL, updatedAt = ? "
                                   "WHERE id = ? AND transcriptContent IS NULL",
                                   {dateValue(now), key(id)});
        // With a transcript only the path is dropped and the status stays. A row whose path is
        // already empty is not matched, so discarding it again does not move updatedAt.
        Sql::execute(db,
                                   "UPDATE recordings SET storagePath = NULL, updatedAt = ? "
                                   "WHERE id = ? AND transcriptContent IS NOT NULL AND storagePath IS NOT NULL",
                                   {dateValue(now), key(id)});
    });
}

void RecordingRepositorySQLite::clearStoragePath(const QUuid &id)
{
    const QDateTime now = m_db->now();
    m_db->write([&](SQLite::Database &db) {
        // The storagePath condition makes a repeated call harmless: the second one matches no row
        // and leaves updatedAt as it was. Only the column is cleared here; the file on disk is not
        // touched.
        Sql::execute(db,
                                   "UPDATE recordings SET storagePath = NULL, updatedAt = ? "
                                   "WHERE id = ? AND storagePath IS NOT NULL",
                                   {dateValue(now), key(id)});
    });
}

void RecordingRepositorySQLite::saveTranscript(const QUuid &id, const RichText &transcript, const QString &language)
{
    const QDateTime now = m_db->now();
    m_db->write([&](SQLite::Database &db) {
        std::optional<RecordingRecord> record =
            DatabaseRecord::fetchFirstRecord<RecordingRecord>(db, "WHERE id = ?", {key(id)});
        // A discarded recording must not come back to life when a late transcription result
        // arrives, so it is refused just like a missing one. Throwing here happens before anything
        // is changed.
        if (!record || record->status == toText(RecordingStatus::discarded))
            throw RecordingRepositoryError(RecordingRepositoryError::Code::notAwaitingTranscription);
        // Transcript, language and status go out in a single record update, so no reader sees
        // 'transcribed' without its text. storagePath is kept, which leaves the recording in the
        // pending list until clearStoragePath() runs.
        record->transcriptContent = RecordingRecord::encodeTimedTranscript(transcript);
        record->transcriptLanguage = language;
        record->status = toText(RecordingStatus::transcribed);
        record->updatedAt = now;
        DatabaseRecord::update(db, *record);
    });
}

void RecordingRepositorySQLite::markFailed(const QUuid &id, const QString &reason)
{
    // Logged before the write, so the reason is recorded even when the id has no row; the reason
    // is not stored in the record.
    qCCritical(lcRecording).noquote() << QStringLiteral("Recording %1 failed: %2").arg(Uuid::toUpperText(id), reason);
    const QDateTime now = m_db->now();
    m_db->write([&](SQLite::Database &db) {
        std::optional<RecordingRecord> record =
            DatabaseRecord::fetchFirstRecord<RecordingRecord>(db, "WHERE id = ?", {key(id)});
        if (!record)
            return;
        // The count is read and raised inside one write, so two failures reported together both
        // count. Once it reaches Recording::maxRetryCount, fetchRetryable() stops returning the
        // recording.
        record->retryCount += 1;
        record->status = toText(RecordingStatus::failed);
        record->updatedAt = now;
        DatabaseRecord::update(db, *record);
    });
}

void RecordingRepositorySQLite::deleteRecording(const QUuid &id)
{
    m_db->write([&](SQLite::Database &db) { Sql::execute(db, "DELETE FROM recordings WHERE id = ?", {key(id)}); });
}

QList<Recording> RecordingRepositorySQLite::fetchDiscarded(const QDateTime &before) const
{
    // discard() stamps updatedAt, which therefore serves as the time of discarding. The comparison
    // is strict, and the rows come in no set order.
    return fetchList("WHERE status = 'discarded' AND updatedAt < ?", {dateValue(before)});
}

RepositoryObservation RecordingRepositorySQLite::observeByPatientId(const QUuid &patientId,
                                                                    OnValue<QList<Recording>> onValue, QObject *context,
                                                                    OnEnd onEnd) const
{
    return DatabaseRecord::observe(
        *m_db, [patientId](SQLite::Database &db) { return fetchRecordings(db, kByPatient, {key(patientId)}); },
        std::move(onValue), context, std::move(onEnd));
}

RepositoryObservation RecordingRepositorySQLite::observeByVisitId(const QUuid &visitId,
                                                                  OnValue<QList<Recording>> onValue, QObject *context,
                                                                  OnEnd onEnd) const
{
    // The id is captured by value because the closure runs again after later commits, long after
    // this call has returned and its reference argument may be gone.
    return DatabaseRecord::observe(
        *m_db, [visitId](SQLite::Database &db) { return fetchRecordings(db, kByVisit, {key(visitId)}); },
        std::move(onValue), context, std::move(onEnd));
}

} // namespace mivra
