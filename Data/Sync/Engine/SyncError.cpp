/*
 * Builds the text and the retry verdict of a sync failure from its code. The constructor gives the
 * base class a description made from codeName() and the HTTP status, so that text is fixed at
 * construction, while isTransient() looks at the code alone.
 */
#include "Sync/Engine/SyncError.h"

namespace mivra {

namespace {

QString describe(SyncError::Code code, int httpStatus)
{
    QString text = QStringLiteral("SyncError.") + SyncError::codeName(code);
    // A status of 0 stands for no HTTP answer and adds nothing; serverError with 503 reads
    // "SyncError.serverError (HTTP 503)".
    if (httpStatus > 0)
        text += QStringLiteral(" (HTTP %1)").arg(httpStatus);
    return text;
}

} // namespace

SyncError::SyncError(Code code, int httpStatus, std::optional<std::chrono::seconds> retryAfter,
                     QList<SyncRecordFailure> recordFailures, std::exception_ptr underlying)
    : TracedError(describe(code, httpStatus), std::move(underlying))
    , m_code(code)
    , m_httpStatus(httpStatus)
    , m_retryAfter(retryAfter)
    , m_recordFailures(std::move(recordFailures))
{
}

bool SyncError::isTransient() const noexcept
{
    // Neither the status nor retryAfter() plays a part: a 429 is transient when filed under
    // serverError, not under rejected.
    return m_code == Code::unreachable || m_code == Code::timedOut || m_code == Code::serverError;
}

QString SyncError::codeName(Code code)
{
    switch (code) {
    case Code::notRunning: return QStringLiteral("notRunning");
    case Code::cancelled: return QStringLiteral("cancelled");
    case Code::notConfigured: return QStringLiteral("notConfigured");
    case Code::insecureTransport: return QStringLiteral("insecureTransport");
    case Code::certificateRefused: return QStringLiteral("certificateRefused");
    case Code::unreachable: return QStringLiteral("unreachable");
    case Code::timedOut: return QStringLiteral("timedOut");
    case Code::unauthorized: return QStringLiteral("unauthorized");
    case Code::serverError: return QStringLiteral("serverError");
    case Code::rejected: return QStringLiteral("rejected");
    case Code::partialFailure: return QStringLiteral("partialFailure");
    case Code::keyMismatch: return QStringLiteral("keyMismatch");
    case Code::databaseMissing: return QStringLiteral("databaseMissing");
    }
    // The switch names every enumerator, so this is reached by a value cast from outside the enum.
    return QStringLiteral("unknown");
}

} // namespace mivra
