#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

namespace mivra {

// Helpers shared by the migration bodies.
namespace MigrationSteps {

// The log of the database component ("com.mivra.app.database").
const QLoggingCategory &log();

// Runs each statement in order; the first failure throws.
void run(SQLite::Database &db, const QStringList &statements);

// Maps a stored visit-type text to its code: "consultation", "outpatientProcedure", "emergency";
// exact comparison, empty for anything else.
QString visitTypeCode(const QString &stored);

bool isVisitTypeCode(const QString &text);

} // namespace MigrationSteps
} // namespace mivra
