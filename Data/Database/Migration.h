#pragma once

#include <QString>

namespace SQLite {
class Database;
}

namespace mivra {

// One named schema change. The identifier is the permanent key recorded once the body has run;
// the body works on the one open connection it is given and throws on failure.
struct Migration {
    QString identifier;
    void (*body)(SQLite::Database &db) = nullptr;
};

} // namespace mivra
