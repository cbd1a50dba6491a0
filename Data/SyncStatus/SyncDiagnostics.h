#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace mivra {

// The work still open after a sync attempt. An absent count was not measured, which is not zero.
struct SyncRemainingWork {
    std::optional<qint64> unconfirmedChanges;
    std::optional<qint64> recordsToDownload;
    std::optional<qint64> filesNotPrepared;

    bool isAllKnownAndZero() const { return unconfirmedChanges == 0 && recordsToDownload == 0 && filesNotPrepared == 0; }
    bool hasUnmeasuredCount() const { return !unconfirmedChanges || !recordsToDownload || !filesNotPrepared; }
    bool operator==(const SyncRemainingWork &) const = default;
};

// Why a sync transfer failed, coarse enough to explain to the doctor.
struct SyncFailure {
    enum class Kind {
        networkUnavailable,
        notSignedIn,
        accountTemporarilyUnavailable,
        iCloudFull, // the server's storage is full
        iCloudBusy, // the server is unavailable or rate-limiting; worth retrying later
        restricted,
        notConfigured,
        engineStopped,
        databaseMissing, // the server lacks the practice's database and this user may not create it
        other,
        // The server refused records as larger than it takes; they stay on this device.
        recordsTooLarge,
        // Records the server gave did not open or did not come whole; they are asked for again.
        recordsUnreadable,
    };
    Kind kind = Kind::other;
    // other: the error's code. recordsTooLarge: which kinds of record, bit n for the n-th
    // synchronised table (0: not known). recordsUnreadable: how many records.
    qint64 code = 0;
    // recordsTooLarge: the refused records' document ids ("<table>:<uuid>", at most
    // maximumNamedRecords), so the doctor can be told which ones they are. Ids only: never a value.
    QStringList records;
    static constexpr int maximumNamedRecords = 20;

    static SyncFailure of(Kind kind) { return {kind, 0, {}}; }
    static SyncFailure otherCode(qint64 code) { return {Kind::other, code, {}}; }
    static SyncFailure tooLarge(qint64 tables, QStringList records = {}) { return {Kind::recordsTooLarge, tables, std::move(records)}; }
    static SyncFailure unreadable(qint64 records) { return {Kind::recordsUnreadable, records, {}}; }
    bool hasCode() const { return kind == Kind::other || kind == Kind::recordsTooLarge || kind == Kind::recordsUnreadable; }
    bool operator==(const SyncFailure &other) const
    {
        return kind == other.kind && (!hasCode() || code == other.code) && records == other.records;
    }
};

// How one recorded attempt ended.
struct SyncAttemptOutcome {
    enum class Kind { succeeded, failed, incomplete };
    Kind kind = Kind::succeeded;
    SyncFailure failure;       // failed only
    SyncRemainingWork remaining; // incomplete only

    static SyncAttemptOutcome succeeded() { return {}; }
    static SyncAttemptOutcome failed(SyncFailure failure) { return {Kind::failed, failure, {}}; }
    static SyncAttemptOutcome incomplete(SyncRemainingWork work) { return {Kind::incomplete, {}, work}; }
    bool operator==(const SyncAttemptOutcome &other) const;
};

struct SyncAttempt {
    QDateTime finishedAt;
    SyncAttemptOutcome outcome;
    bool operator==(const SyncAttempt &other) const
    {
        return finishedAt == other.finishedAt && outcome == other.outcome;
    }
};

// What is remembered of one account's attempts. Stored as JSON read back by later builds, so the
// shape of every member is fixed: instants are seconds since 2001-01-01 00:00 UTC; an enumeration
// is an object with exactly one member named after its case ("_0" holds an unlabelled payload).
struct SyncDiagnostics {
    std::optional<QDateTime> lastSuccessAt;
    std::optional<SyncAttempt> lastAttempt;
    bool operator==(const SyncDiagnostics &) const = default;
};

// A JSON value that does not have the records' shape.
class SyncRecordDecodingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace SyncRecordsJson {

QJsonObject encode(const SyncRemainingWork &work);
QJsonObject encode(const SyncFailure &failure);
QJsonObject encode(const SyncAttemptOutcome &outcome);
QJsonObject encode(const SyncAttempt &attempt);
QJsonObject encode(const SyncDiagnostics &diagnostics);

// Each throws SyncRecordDecodingError.
SyncRemainingWork decodeRemainingWork(const QJsonValue &value);
SyncFailure decodeFailure(const QJsonValue &value);
SyncAttemptOutcome decodeOutcome(const QJsonValue &value);
SyncAttempt decodeAttempt(const QJsonValue &value);
SyncDiagnostics decodeDiagnostics(const QJsonValue &value);

} // namespace SyncRecordsJson
} // namespace mivra
