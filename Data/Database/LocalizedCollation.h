#pragma once

#include <QCollator>

namespace SQLite {
class Database;
}

namespace mivra {

// The collation "localizedCaseInsensitiveCompare": orders texts as the user's language does
// (accented letters beside their base letter), ignoring case. Lists of names sort by it.
namespace LocalizedCollation {

inline constexpr const char *name = "localizedCaseInsensitiveCompare";

// The comparison the collation makes, for the locale current at this call. Lists sort in C++ by
// its sort keys (one per row) rather than through SQLite's callback (one per comparison).
QCollator collator();

// Registers the collation on `db` for the locale current at this call. Each connection gets its
// own comparer, since a connection is used by one thread at a time. Throws SQLite::Exception.
void registerOn(SQLite::Database &db);

} // namespace LocalizedCollation
} // namespace mivra
