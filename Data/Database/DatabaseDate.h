#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

struct sqlite3_value;

namespace SQLite {
class Column;
class Statement;
}

namespace mivra {

// The one stored form of moments: "yyyy-MM-dd HH:mm:ss.SSS" in UTC, millisecond precision. Every
// date the Data layer reads goes through fromText/fromUtf8/fromColumn, which read the digits as UTC
// without consulting any time zone: a stored value never falls into a local gap or overlap.
namespace DatabaseDate {

QString toText(const QDateTime &moment);

// Accepts the stored text (also without the milliseconds); nothing for other text.
std::optional<QDateTime> fromText(QStringView text);
std::optional<QDateTime> fromUtf8(const char *text, qsizetype size);

// Accepts the stored text and a number of seconds since 1970 (how older rows keep some times),
// whole or fractional, within the years 1 to 9999 that the stored text can hold; NULL, blobs,
// unreadable text and numbers outside that range give nothing.
std::optional<QDateTime> fromColumn(const SQLite::Column &column);
// The same for a value handed to an SQL function.
std::optional<QDateTime> fromValue(sqlite3_value *value);

void bind(SQLite::Statement &statement, int index, const QDateTime &moment);
void bind(SQLite::Statement &statement, int index, const std::optional<QDateTime> &moment);

} // namespace DatabaseDate
} // namespace mivra
