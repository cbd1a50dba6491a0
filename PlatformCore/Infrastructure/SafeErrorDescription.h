#pragma once

#include <QString>

#include <exception>

namespace mivra {

// Turns any error into a short single-line text that names what went wrong without user data:
// no names, notes, file names, paths, database values or messages written for the user. Up to
// four errors of a cause chain are described, outermost first, joined by " ← ".
//
// Our errors describe themselves (TracedError and its subclasses, which carry their cause); SQLite
// errors give their code and SQLite's message; std::system_error gives its code;
// std::nested_exception supplies the cause of any other error; anything else is named by its type
// alone.
namespace SafeErrorDescription {

QString describe(const std::exception &error);
QString describe(const std::exception_ptr &error);

// "RowDecodingError valueMismatch type=<T> column=\"<name>\" index=<n>" from an access layer's
// full description of a row that failed to decode: only the failing type, the quoted column
// name and the column index are lifted out; the row's values never are.
QString rowDecodingSummary(const QString &description);

} // namespace SafeErrorDescription
} // namespace mivra
