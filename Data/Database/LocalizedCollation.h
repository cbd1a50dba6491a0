#pragma once

namespace SQLite {
class Database;
}

namespace mivra {

// The collation "localizedCaseInsensitiveCompare": orders texts as the user's language does
// (accented letters beside their base letter), ignoring case. Lists of names sort by it.
namespace LocalizedCollation {

inline constexpr const char *name = "localizedCaseInsensitiveCompare";

// Registers the collation on `db` for the locale current at this call. Each connection gets its
// own comparer, since a connection is used by one thread at a time. Throws SQLite::Exception.
void registerOn(SQLite::Database &db);

} // namespace LocalizedCollation
} // namespace mivra
