#pragma once

#include "InvoiceReading/InsuranceExtraction.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivra {

// Turns what a failed tool run printed into the account-level failure behind it, so reading can
// wait for the doctor instead of failing the invoice. Only what the tool says of itself counts: the
// whole output of a run that exited non-zero, and of a run that exited 0 its error events and its
// standard error. The model's prose and the invoice's own text ("billing code", "in-network",
// "please sign in") are never searched.
namespace CLIFailureClassification {

using Failure = std::optional<InsuranceExtractionError::Case>;

// The output's lines, split at every line break (LF, CR, CRLF, VT, FF, NEL, LS, PS); empty lines dropped.
QStringList outputLines(const QString &output);

// The deepest nesting and the most values (containers and members or elements) a JSON text of the
// tool may hold. The tool's events nest a few levels and hold hundreds of values.
inline constexpr int maxJsonDepth = 64;
inline constexpr qint64 maxJsonValues = 100000;

// Whether the JSON text stays within maxJsonDepth and maxJsonValues: one pass over its bytes,
// before any parsing.
bool withinParseBounds(const QByteArray &json);

// The line parsed as a JSON object or array; nothing for any other line and for a line beyond the
// parse bounds.
std::optional<QJsonValue> jsonEvent(const QString &line);

// The first failure marker found in an already lower-cased text.
Failure classifyFailure(const QString &lowerCasedText);

// The failure one streamed JSON event reports, searched depth first. A rate-limit event decides
// alone: only the status "rejected" is a limit; "allowed" and "allowed_warning" are not.
Failure failureInStreamEvent(const QJsonValue &event);

// The failure a whole output reports: its JSON events first, then markers in the whole text. For
// a run that exited non-zero.
Failure classifyOutput(const QString &output);

// The failure a run that exited 0 without an answer reports: only its error events (an event
// whose type names an error, one carrying an "error" member, a rate-limit event, a failed run's
// verdict) and then the markers in its standard error.
Failure classifyErrorReports(const QString &standardOutput, const QString &standardError);

// Whether a run that exited 0 still says it failed: a final result with "is_error" true, or a
// "turn.failed" event.
bool reportsFailedRun(const QString &output);

} // namespace CLIFailureClassification
} // namespace mivra
