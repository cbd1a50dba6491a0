/*
 * Examines a caught sync error in two ways: as a short diagnostic text and as the coarse
 * SyncFailure kept with an attempt. Each function rethrows the exception pointer to find its type,
 * and the first matching handler decides. The text is built from codes, code names and checked
 * reason words, and the exceptions' own messages are left out. It follows underlying errors
 * recursively down to a fixed depth. Two small queries give the server's requested delay and tell
 * whether the error is a cancellation.
 */
#include "SyncStatus/SyncErrorDescription.h"

#include "Sync/Engine/SyncError.h"
#include "Sync/MivraSyncHooks.h"
#include "Tables/SynchronizedTables.h"

#include <SQLiteCpp/Exception.h>

#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <system_error>

namespace mivra {

namespace {

// Depths up to 3 are described; an error at depth 4 is replaced by a marker, which also ends the
// recursion on long chains.
constexpr int maximumDepth = 3;
// Limits the length of the text when a batch fails for many different reasons; the groups beyond
// it are only counted.
constexpr int maximumGroups = 8;

// The codes for which the HTTP status tells more than the enumeration's number.
bool isHttpCode(SyncError::Code code)
{
    return code == SyncError::Code::unauthorized || code == SyncError::Code::serverError
        || code == SyncError::Code::rejected;
}

bool isNetworkCode(SyncError::Code code)
{
    return code == SyncError::Code::unreachable || code == SyncError::Code::timedOut
        || code == SyncError::Code::certificateRefused || code == SyncError::Code::insecureTransport;
}

// A record failure's reason is a code word; anything else is not printed.
QString safeReason(const QString &reason)
{
    // Takes a letter followed by at most 39 letters, digits or underscores. A reason containing a
    // space or a colon becomes "other" and is then counted together with reasons that really are
    // "other".
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}$"));
    return word.match(reason).hasMatch() ? reason : QStringLiteral("other");
}

QString describeSync(const SyncError &error, int depth)
{
    QStringList elements;
    // One of these codes without a positive status matches neither this branch nor the network
    // one, so it is printed as "sync code".
    if (isHttpCode(error.code()) && error.httpStatus() > 0)
        elements << QStringLiteral("http code=%1").arg(error.httpStatus());
    else if (isNetworkCode(error.code()))
        elements << QStringLiteral("network code=%1").arg(int(error.code()));
    else
        elements << QStringLiteral("sync code=%1").arg(int(error.code()));
    elements << QStringLiteral("name=") + SyncError::codeName(error.code());
    if (error.retryAfter())
        elements << QStringLiteral("retryAfterSeconds=") + syncSecondsText(double(error.retryAfter()->count()));
    const QList<SyncRecordFailure> &records = error.recordFailures();
    if (!records.isEmpty()) {
        // Three records with "conflict" and one with "not a word" give partialFailures=4
        // groups=[3x sample={record reason=conflict}; 1x sample={record reason=other}]. The sorted
        // keys make the order of the groups independent of the order of the records.
        QMap<QString, int> groups; // sorted by key
        for (const SyncRecordFailure &record : records)
            ++groups[safeReason(record.reason)];
        QStringList written;
        for (auto it = groups.cbegin(); it != groups.cend() && written.size() < maximumGroups; ++it) {
            // A sample counts as one level deeper than its error, so at depth 3 the groups keep
            // their counts but lose their reasons.
            const QString sample = depth + 1 > maximumDepth ? QStringLiteral("nested-errors-omitted")
                                                             : QStringLiteral("record reason=") + it.key();
            written << QStringLiteral("%1x sample={%2}").arg(it.value()).arg(sample);
        }
        elements << QStringLiteral("partialFailures=%1 groups=[%2]").arg(records.size()).arg(written.join(QStringLiteral("; ")));
        if (groups.size() > maximumGroups)
            elements << QStringLiteral("omittedGroups=%1").arg(groups.size() - maximumGroups);
    }
    if (error.underlying())
        elements << QStringLiteral("underlying={") + describeSyncError(error.underlying(), depth + 1) + QLatin1Char('}');
    return elements.join(QLatin1Char(' '));
}

} // namespace

QString syncSecondsText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    // Gives whole numbers a decimal part, so 30 becomes "30.0" and 0.5 stays as it is. The test
    // for "n" leaves "inf" and "nan" alone, and the one for "e" leaves exponents alone.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

QString describeSyncError(const std::exception_ptr &error, int depth)
{
    if (depth > maximumDepth)
        return QStringLiteral("nested-errors-omitted");
    // Has to come before the rethrow, since std::rethrow_exception must not be given a null
    // pointer.
    if (!error)
        return QStringLiteral("other-domain code=0");
    try {
        std::rethrow_exception(error);
    } catch (const SyncEngineStopped &) {
        return QStringLiteral("SyncEngineStopped");
    } catch (const SyncError &sync) {
        // An engine that is not running reads the same in the log whichever of the two exception
        // types reported it.
        if (sync.code() == SyncError::Code::notRunning)
            return QStringLiteral("SyncEngineStopped");
        return describeSync(sync, depth);
    } catch (const SQLite::Exception &database) {
        return QStringLiteral("database code=%1").arg(database.getErrorCode());
    } catch (const std::system_error &system) {
        // Only these two categories hold operating system error numbers; a value from another
        // category is printed without claiming that it is one.
        if (system.code().category() == std::generic_category() || system.code().category() == std::system_category())
            return QStringLiteral("posix code=%1").arg(system.code().value());
        return QStringLiteral("other-domain code=%1").arg(system.code().value());
    } catch (const TracedError &traced) {
        QString text = QStringLiteral("other-domain code=0");
        if (traced.underlying())
            text += QStringLiteral(" underlying={") + describeSyncError(traced.underlying(), depth + 1) + QLatin1Char('}');
        return text;
    } catch (...) {
        return QStringLiteral("other-domain code=0");
    }
}

// Reduces an error to the kind shown to the doctor. The code of an "other" failure may be an HTTP
// status, a SyncError code, a database code or a system code, depending on the branch, so equal
// numbers need not mean the same error.
SyncFailure classifySyncFailure(const std::exception_ptr &error)
{
    using Kind = SyncFailure::Kind;
    try {
        std::rethrow_exception(error);
    } catch (const SyncEngineStopped &) {
        return SyncFailure::of(Kind::engineStopped);
    } catch (const SyncError &sync) {
        switch (sync.code()) {
        case SyncError::Code::notRunning:
            return SyncFailure::of(Kind::engineStopped);
        case SyncError::Code::unreachable:
        case SyncError::Code::timedOut:
            return SyncFailure::of(Kind::networkUnavailable);
        case SyncError::Code::unauthorized:
            // Status 403 means that the server knows the user but denies access; other
            // unauthorized answers count as not being signed in.
            return SyncFailure::of(sync.httpStatus() == 403 ? Kind::restricted : Kind::notSignedIn);
        case SyncError::Code::serverError:
            // 507 is HTTP's "Insufficient Storage"; the other server errors are treated as
            // temporary.
            return SyncFailure::of(sync.httpStatus() == 507 ? Kind::iCloudFull : Kind::iCloudBusy);
        case SyncError::Code::rejected:
            // 413 is CouchDB's answer to a document or file above its limits, not to a full disk.
            if (sync.httpStatus() == 413)
                return SyncFailure::tooLarge(0);
            return SyncFailure::otherCode(sync.httpStatus());
        case SyncError::Code::notConfigured:
        case SyncError::Code::insecureTransport:
        case SyncError::Code::certificateRefused:
        case SyncError::Code::keyMismatch:
            return SyncFailure::of(Kind::notConfigured);
        case SyncError::Code::databaseMissing:
            return SyncFailure::of(Kind::databaseMissing);
        case SyncError::Code::partialFailure:
            // The records the server refused for access are the doctor's to fix; any other
            // refusal is reported by its code.
            for (const SyncRecordFailure &record : sync.recordFailures()) {
                // One such record decides the result for the whole batch, even when others failed
                // as too large or unreadable.
                if (record.reason == QLatin1String("forbidden") || record.reason == QLatin1String("unauthorized"))
                    return SyncFailure::of(Kind::restricted);
            }
            // Records too large for the server are named to the doctor by their kind.
            if (std::any_of(sync.recordFailures().begin(), sync.recordFailures().end(),
                            [](const SyncRecordFailure &record) { return record.reason == QLatin1String("tooLarge"); })) {
                qint64 tables = 0;
                QStringList records;
                for (const SyncRecordFailure &record : sync.recordFailures()) {
                    // The table is the part of the id before the first colon. An id whose table is
                    // not synchronised gives a negative index, which must be skipped because it
                    // cannot be used as a shift.
                    const int index = synchronizedTableIndex(record.documentId.section(QLatin1Char(':'), 0, 0));
                    if (record.reason != QLatin1String("tooLarge") || index < 0)
                        continue;
                    // Tables 0 and 3 give 1 | 8 = 9. The bit is set before the limit on names is
                    // checked, so the mask also covers records past the twentieth, which are not
                    // named.
                    tables |= qint64(1) << index;
                    if (!records.contains(record.documentId) && records.size() < SyncFailure::maximumNamedRecords)
                        records << record.documentId;
                }
                return SyncFailure::tooLarge(tables, records);
            }
            // Records the server gave that did not open or did not come whole: they wait, asked
            // for again at every sync, and the doctor is told so.
            static const QStringList unreadable{QStringLiteral("tampered"),    QStringLiteral("wrongTable"),
                                                QStringLiteral("wrongRevision"), QStringLiteral("unsealedDeletion"),
                                                QStringLiteral("outOfRange"),  QStringLiteral("unsupportedFormat"),
                                                QStringLiteral("wrongId"),     QStringLiteral("hashMismatch"),
                                                QStringLiteral("unavailable"), QStringLiteral("badId")};
            // all_of is true for an empty list, so without the first test a partial failure with
            // no records would be reported as 0 unreadable ones. A single reason outside the list
            // sends the batch on to the general code below.
            if (!sync.recordFailures().isEmpty()
                && std::all_of(sync.recordFailures().begin(), sync.recordFailures().end(),
                               [](const SyncRecordFailure &record) { return unreadable.contains(record.reason); })) {
                // Counts distinct documents: two failures with the same id count once.
                QSet<QString> records;
                for (const SyncRecordFailure &record : sync.recordFailures())
                    records.insert(record.documentId);
                return SyncFailure::unreadable(records.size());
            }
            return SyncFailure::otherCode(qint64(sync.code()));
        case SyncError::Code::cancelled:
            // Leaves the switch for the return below it, so a cancellation becomes "other" with
            // its own code. isSyncCancellation is what tells it apart.
            break;
        }
        return SyncFailure::otherCode(qint64(sync.code()));
    } catch (const SQLite::Exception &database) {
        return SyncFailure::otherCode(database.getErrorCode());
    } catch (const std::system_error &system) {
        return SyncFailure::otherCode(system.code().value());
    } catch (...) {
        return SyncFailure::otherCode(0);
    }
}

// Looks only at the outermost error: a delay held by an underlying error is not found. Errors of
// other types, and sync errors without a delay, give nothing.
std::optional<double> syncRetryAfterSeconds(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncError &sync) {
        if (sync.retryAfter())
            return double(sync.retryAfter()->count());
    } catch (...) {
    }
    return std::nullopt;
}

// Only the outermost error counts here too, so a cancellation wrapped in another error gives
// false, as does an engine that is not running.
bool isSyncCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncError &sync) {
        return sync.code() == SyncError::Code::cancelled;
    } catch (...) {
    }
    return false;
}

} // namespace mivra
