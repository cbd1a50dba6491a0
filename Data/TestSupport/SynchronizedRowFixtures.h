#pragma once

#include "Tables/SynchronizedTable.h"

#include <QString>

namespace SQLite {
class Database;
}

namespace mivra::test {

// One row of each synchronised table, all linked to one patient and one visit, so the twelve can
// be inserted in table order without breaking a foreign key. Every column holds a value of its
// kind (optional ones too, except the patient's visit summary, which the database derives from
// its visits); `salt` varies the texts so two fixtures differ.
QString fixtureId(const SynchronizedTable &table);
SynchronizedRow fixtureRow(const SynchronizedTable &table, const QString &salt = QStringLiteral("a"));

// INSERT INTO <table> (...) SELECT ... through the description's statement text.
void insertRow(SQLite::Database &db, const SynchronizedRow &row);
// Every table's fixture row, in table order.
void insertFixtureRows(SQLite::Database &db, const QString &salt = QStringLiteral("a"));

// The row with that id read back through the description; nothing when it is missing.
std::optional<SynchronizedRow> readRow(SQLite::Database &db, const SynchronizedTable &table, const QString &id);

} // namespace mivra::test
