#pragma once

#include <QString>

namespace SQLite {
class Database;
}

namespace mivra {

// One named schema change. The identifier is the permanent key recorded once the body has run;
// the body works on the one open connection it is given and throws on failure. Work too large for
// one transaction (files moved row by row) goes in `steps`, run first, outside the body's
// transaction: each step commits on its own and leaves the database whole, so that a run cut short
// goes on where it stopped the next time, and the log never holds more than one step.
struct Migration {
    QString identifier;
    void (*body)(SQLite::Database &db) = nullptr;
    void (*steps)(SQLite::Database &db) = nullptr;
};

} // namespace mivra
