#pragma once

#include "Database/RowDecodingError.h"

#include <vector>

namespace mivra {

// One row that could not become its row record, kept with the reason.
struct UndecodableRow {
    RowDecodingError error;
};

// A whole table read row by row: the rows that decoded and, apart, the ones that did not, both in
// the order they were read, so one damaged row cannot make a listing or an export fail.
// Sql::fetchTolerant() reads one.
template <typename T>
struct TolerantFetch {
    std::vector<T> items;
    std::vector<UndecodableRow> undecodable;
};

} // namespace mivra
