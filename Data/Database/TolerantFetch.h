#pragma once

#include "Database/DatabaseRow.h"
#include "Database/RowDecodingError.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>
#include <type_traits>
#include <vector>

namespace mivra {

// One row that could not become its row record, kept with the reason.
struct UndecodableRow {
    RowDecodingError error;
};

// A whole table read row by row: the rows that decoded and, apart, the ones that did not, both in
// the order they were read, so one damaged row cannot make a listing or an export fail.
template <typename T>
struct TolerantFetch {
    std::vector<T> items;
    std::vector<UndecodableRow> undecodable;
};

// Runs `sql` and turns each row into a value with `decode(const DatabaseRow &)`. A RowDecodingError
// sets the row aside; any other error (and any error of the query itself) fails the whole fetch.
template <typename Decode>
auto fetchTolerant(SQLite::Database &db, const std::string &sql, Decode &&decode)
    -> TolerantFetch<std::decay_t<std::invoke_result_t<Decode, const DatabaseRow &>>>
{
    TolerantFetch<std::decay_t<std::invoke_result_t<Decode, const DatabaseRow &>>> result;
    SQLite::Statement query(db, sql);
    const DatabaseRow row(query);
    while (query.executeStep()) {
        try {
            result.items.push_back(decode(row));
        } catch (const RowDecodingError &error) {
            result.undecodable.push_back(UndecodableRow{error});
        }
    }
    return result;
}

} // namespace mivra
