/*
 * Turns the remembered results of sync attempts into JSON and back. The encoders nest: diagnostics
 * hold an attempt, an attempt holds an outcome, and an outcome holds a failure, the remaining work
 * or nothing. The decoders mirror that nesting and throw SyncRecordDecodingError at the first
 * member whose required shape is wrong, so a caller gets a complete record or none. Both
 * directions use the same two name tables, whose order has to match the enumerations. An absent
 * optional value is left out of the JSON, not written as zero or null.
 */
#include "SyncStatus/SyncDiagnostics.h"

#include <QJsonArray>
#include <QJsonValue>

#include <array>
#include <cmath>
#include <utility>

namespace mivra {

namespace {

// The reference instant of stored times: 2001-01-01 00:00:00 UTC.
const QDateTime &referenceDate()
{
    // Fixed in UTC so that stored seconds do not shift with the device's time zone.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}

QJsonValue encodeInstant(const QDateTime &instant)
{
    // Milliseconds survive as a fraction: 1500 ms after the reference becomes 1.5. Instants before
    // 2001 come out negative.
    return double(referenceDate().msecsTo(instant)) / 1000.0;
}

QDateTime decodeInstant(const QJsonValue &value, const char *member)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw SyncRecordDecodingError(std::string("\"") + member + "\" is not a number of seconds");
    // Rounds because a decimal fraction times 1000 can land just below the whole millisecond that
    // was encoded, and truncating would lose it. 1.5 gives 1500 ms, so 00:00:01.500 UTC on the
    // reference day.
    return referenceDate().addMSecs(qint64(std::llround(value.toDouble() * 1000.0)));
}

QJsonObject objectOf(const QJsonValue &value, const char *what)
{
    if (!value.isObject())
        throw SyncRecordDecodingError(std::string(what) + " is not an object");
    return value.toObject();
}

qint64 integerOf(const QJsonValue &value, const char *member)
{
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number)
        throw SyncRecordDecodingError(std::string("\"") + member + "\" is not an integer");
    // Read again as an integer, since a double holds every whole number exactly only up to 2^53.
    return value.toInteger();
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const char *member)
{
    const QJsonValue value = object.value(QLatin1String(member));
    // Missing and null both mean "not measured"; a value of another type still throws in
    // integerOf.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return integerOf(value, member);
}

// A count of 0 is written while an empty one leaves no member, which optionalInteger reads back as
// empty. That keeps a measured zero apart from an unknown count.
void putOptional(QJsonObject &object, const char *member, const std::optional<qint64> &count)
{
    if (count)
        object.insert(QLatin1String(member), QJsonValue(*count));
}

// The one case an enumeration object names, among `names`.
template <std::size_t N>
std::pair<std::size_t, QJsonObject> singleCase(const QJsonValue &value, const std::array<const char *, N> &names,
                                               const char *type)
{
    const QJsonObject object = objectOf(value, type);
    std::optional<std::size_t> found;
    int count = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (object.contains(QLatin1String(names[i]))) {
            found = i;
            ++count;
        }
    }
    // Only names from the table are counted: {"succeeded":{},"failed":{}} gives 2 and is refused,
    // and so is an object with just an unknown name, which gives 0. An unknown member beside one
    // known name is passed over.
    if (count != 1)
        throw SyncRecordDecodingError("Invalid number of keys found, expected one.");
    // The payload must be an object even for a case that carries nothing; the encoders write {}
    // there.
    return {*found, objectOf(object.value(QLatin1String(names[*found])), names[*found])};
}

// Indexed by SyncFailure::Kind when encoding and cast back to it when decoding, so the order must
// follow the enumeration: index 9 is "other". Renaming an entry makes records stored under the old
// name undecodable.
constexpr std::array<const char *, 12> failureNames = {
    "networkUnavailable", "notSignedIn",     "accountTemporarilyUnavailable", "iCloudFull",
    "iCloudBusy",         "restricted",      "notConfigured",                 "engineStopped",
    "databaseMissing",    "other",           "recordsTooLarge",               "recordsUnreadable"};
// In the order of SyncAttemptOutcome::Kind, because decodeOutcome casts the index to it.
constexpr std::array<const char *, 3> outcomeNames = {"succeeded", "failed", "incomplete"};

QJsonValue required(const QJsonObject &object, const char *member)
{
    const QJsonValue value = object.value(QLatin1String(member));
    if (value.isUndefined())
        throw SyncRecordDecodingError(std::string("\"") + member + "\" is missing");
    return value;
}

} // namespace

// Compares only the payload that the kind uses, so a leftover value in the other member does not
// make two outcomes differ.
bool SyncAttemptOutcome::operator==(const SyncAttemptOutcome &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::succeeded:
        return true;
    case Kind::failed:
        return failure == other.failure;
    case Kind::incomplete:
        return remaining == other.remaining;
    }
    return false;
}

namespace SyncRecordsJson {

QJsonObject encode(const SyncRemainingWork &work)
{
    QJsonObject object;
    putOptional(object, "unconfirmedChanges", work.unconfirmedChanges);
    putOptional(object, "recordsToDownload", work.recordsToDownload);
    putOptional(object, "filesNotPrepared", work.filesNotPrepared);
    return object;
}

QJsonObject encode(const SyncFailure &failure)
{
    QJsonObject payload;
    // The same three kinds require the code again in decodeFailure.
    if (failure.hasCode())
        payload.insert(QStringLiteral("code"), QJsonValue(failure.code));
    if (!failure.records.isEmpty())
        payload.insert(QStringLiteral("records"), QJsonArray::fromStringList(failure.records));
    // For example, tooLarge(4, {"t:1"}) becomes {"recordsTooLarge":{"code":4,"records":["t:1"]}}.
    return QJsonObject{{QLatin1String(failureNames[std::size_t(failure.kind)]), payload}};
}

QJsonObject encode(const SyncAttemptOutcome &outcome)
{
    switch (outcome.kind) {
    case SyncAttemptOutcome::Kind::succeeded:
        return QJsonObject{{QStringLiteral("succeeded"), QJsonObject()}};
    case SyncAttemptOutcome::Kind::failed:
        return QJsonObject{{QStringLiteral("failed"), QJsonObject{{QStringLiteral("_0"), encode(outcome.failure)}}}};
    case SyncAttemptOutcome::Kind::incomplete:
        return QJsonObject{{QStringLiteral("incomplete"), QJsonObject{{QStringLiteral("_0"), encode(outcome.remaining)}}}};
    }
    return {};
}

QJsonObject encode(const SyncAttempt &attempt)
{
    return QJsonObject{{QStringLiteral("finishedAt"), encodeInstant(attempt.finishedAt)},
                       {QStringLiteral("outcome"), encode(attempt.outcome)}};
}

QJsonObject encode(const SyncDiagnostics &diagnostics)
{
    QJsonObject object;
    if (diagnostics.lastSuccessAt)
        object.insert(QStringLiteral("lastSuccessAt"), encodeInstant(*diagnostics.lastSuccessAt));
    if (diagnostics.lastAttempt)
        object.insert(QStringLiteral("lastAttempt"), encode(*diagnostics.lastAttempt));
    return object;
}

SyncRemainingWork decodeRemainingWork(const QJsonValue &value)
{
    const QJsonObject object = objectOf(value, "SyncRemainingWork");
    return {optionalInteger(object, "unconfirmedChanges"), optionalInteger(object, "recordsToDownload"),
            optionalInteger(object, "filesNotPrepared")};
}

SyncFailure decodeFailure(const QJsonValue &value)
{
    const auto [index, payload] = singleCase(value, failureNames, "SyncFailure");
    const auto kind = SyncFailure::Kind(index);
    if (kind == SyncFailure::Kind::other)
        return SyncFailure::otherCode(integerOf(required(payload, "code"), "code"));
    if (kind == SyncFailure::Kind::recordsTooLarge) {
        // Written without the records' ids by earlier versions.
        QStringList records;
        // toArray() is empty when the member is missing or is not an array. Entries that are not
        // strings, and those past the limit of 20, are dropped without failing the whole record.
        for (const QJsonValue &record : payload.value(QStringLiteral("records")).toArray())
            if (record.isString() && records.size() < SyncFailure::maximumNamedRecords)
                records << record.toString();
        return SyncFailure::tooLarge(integerOf(required(payload, "code"), "code"), records);
    }
    if (kind == SyncFailure::Kind::recordsUnreadable)
        return SyncFailure::unreadable(integerOf(required(payload, "code"), "code"));
    // The other kinds carry nothing, so the contents of their payload object are ignored.
    return SyncFailure::of(kind);
}

SyncAttemptOutcome decodeOutcome(const QJsonValue &value)
{
    const auto [index, payload] = singleCase(value, outcomeNames, "SyncAttemptOutcome");
    switch (SyncAttemptOutcome::Kind(index)) {
    case SyncAttemptOutcome::Kind::succeeded:
        return SyncAttemptOutcome::succeeded();
    case SyncAttemptOutcome::Kind::failed:
        return SyncAttemptOutcome::failed(decodeFailure(required(payload, "_0")));
    case SyncAttemptOutcome::Kind::incomplete:
        return SyncAttemptOutcome::incomplete(decodeRemainingWork(required(payload, "_0")));
    }
    return {};
}

SyncAttempt decodeAttempt(const QJsonValue &value)
{
    const QJsonObject object = objectOf(value, "SyncAttempt");
    return {decodeInstant(required(object, "finishedAt"), "finishedAt"), decodeOutcome(required(object, "outcome"))};
}

SyncDiagnostics decodeDiagnostics(const QJsonValue &value)
{
    const QJsonObject object = objectOf(value, "SyncDiagnostics");
    SyncDiagnostics diagnostics;
    const QJsonValue success = object.value(QStringLiteral("lastSuccessAt"));
    // Both members are optional here and null counts as absent, whereas an attempt that is present
    // must have its time and its outcome.
    if (!success.isUndefined() && !success.isNull())
        diagnostics.lastSuccessAt = decodeInstant(success, "lastSuccessAt");
    const QJsonValue attempt = object.value(QStringLiteral("lastAttempt"));
    if (!attempt.isUndefined() && !attempt.isNull())
        diagnostics.lastAttempt = decodeAttempt(attempt);
    return diagnostics;
}

} // namespace SyncRecordsJson
} // namespace mivra
