#pragma once

#include <QtGlobal>

#include <sqlite3.h>

namespace mivra::test {

// The most SQLite held at once during `work`, beyond what it held before: a file that goes through
// a row a piece at a time never adds its own size. (SQLite counts its allocations process-wide.)
template <class Work>
qint64 sqlitePeakGrowth(Work &&work)
{
    const qint64 before = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    work();
    return sqlite3_memory_highwater(0) - before;
}

} // namespace mivra::test
