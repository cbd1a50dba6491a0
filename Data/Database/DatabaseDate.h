#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace SQLite {
class Column;
class Statement;
}

namespace mivra {

// The one stored form of moments: "yyyy-MM-dd HH:mm:ss.SSS" in UTC, millisecond precision.
namespace DatabaseDate {

QString toText(const QDateTime &moment);

// Accepts the stored text (also without the milliseconds); nothing for other text.
std::optional<QDateTime> fromText(const QString &text);

// Accepts the stored text and a number of seconds since 1970 (how older rows keep some times);
// NULL, blobs and unreadable text give nothing.
std::optional<QDateTime> fromColumn(const SQLite::Column &column);

void bind(SQLite::Statement &statement, int index, const QDateTime &moment);
void bind(SQLite::Statement &statement, int index, const std::optional<QDateTime> &moment);

} // namespace DatabaseDate
} // namespace mivra
