#pragma once

#include "SyncStatus/SyncDiagnostics.h"

#include <QString>

#include <exception>
#include <optional>

namespace mivra {

// One line that describes an error of the sync path for the log, in a fixed grammar: the domain
// ("network", "http", "sync", "database", "posix" or "other-domain"), " code=" and its number, the
// case name, the retry delay, a grouped summary of per-record failures and the nested cause, down
// to depth 3 ("nested-errors-omitted" below). No free text from the error ever enters it. The
// engine's stopped error prints "SyncEngineStopped" alone. Pure; any thread.
QString describeSyncError(const std::exception_ptr &error, int depth = 0);

// The coarse, explainable class of an error a sync transfer failed with.
SyncFailure classifySyncFailure(const std::exception_ptr &error);

// The wait in seconds the error asks for before a retry, when it asks for one.
std::optional<double> syncRetryAfterSeconds(const std::exception_ptr &error);

// Whether the error is the cancellation of the operation (no outcome is recorded for it).
bool isSyncCancellation(const std::exception_ptr &error);

// Seconds as the shortest text that reads back as the same number, with at least one digit
// after the point ("30.0", "12.75").
QString syncSecondsText(double seconds);

} // namespace mivra
