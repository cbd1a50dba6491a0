#pragma once

#include "Domain/TracedError.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace mivra {

// One record the server or our checks refused within an otherwise finished batch. Only the
// document id (table and uuid) and codes: never a column value, a file name or a path.
struct SyncRecordFailure {
    QString documentId;  // "<table>:<uuid>"
    QString reason;      // a code: "conflict", "forbidden", "tampered", "wrongTable", "hashMismatch", "unsafePath", ...
    bool operator==(const SyncRecordFailure &) const = default;
};

// The error of a send, a fetch or an account check. The safe description is "SyncError.<code>",
// with the HTTP status when there was one, so it can go to the log as it stands.
class SyncError : public TracedError
{
public:
    enum class Code {
        notRunning,          // the engine was stopped (or never started)
        cancelled,           // stop() while the operation ran
        notConfigured,       // no server address, user or sync key
        insecureTransport,   // plain http to a host that is not this computer
        certificateRefused,  // TLS did not verify: refused, never ignored
        unreachable,         // connection refused, DNS, network down
        timedOut,            // no answer within the read time-out
        unauthorized,        // 401 / 403
        serverError,         // 5xx, 429 or an unreadable answer
        rejected,            // any other 4xx
        partialFailure,      // the batch went through except for `recordFailures()`
        keyMismatch,         // the server's data key is wrapped under another sync key
        databaseMissing,     // the server lacks the practice's database and this user may not create it
    };

    explicit SyncError(Code code, int httpStatus = 0,
                       std::optional<std::chrono::seconds> retryAfter = std::nullopt,
                       QList<SyncRecordFailure> recordFailures = {}, std::exception_ptr underlying = {});

    Code code() const noexcept { return m_code; }
    int httpStatus() const noexcept { return m_httpStatus; }
    // How long the server asked us to wait (its Retry-After), when it did.
    std::optional<std::chrono::seconds> retryAfter() const noexcept { return m_retryAfter; }
    const QList<SyncRecordFailure> &recordFailures() const noexcept { return m_recordFailures; }

    // Whether trying again later may succeed (network, time-out, 5xx, 429).
    bool isTransient() const noexcept;

    static QString codeName(Code code);

private:
    Code m_code;
    int m_httpStatus;
    std::optional<std::chrono::seconds> m_retryAfter;
    QList<SyncRecordFailure> m_recordFailures;
};

} // namespace mivra
