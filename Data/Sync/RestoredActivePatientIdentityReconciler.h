#pragma once

namespace SQLite {
class Database;
}

namespace mivra {

// Folds a restored copy of an active patient into the original: two patients with the same name
// and creation time that both have visits, share at least one identical visit and whose personal
// data do not conflict become one. Duplicate visits are removed, the others move, every row that
// pointed at the alias points at the survivor.
namespace RestoredActivePatientIdentityReconciler {

struct Result {
    int patientsMerged = 0;
    int duplicateVisitsRemoved = 0;
    int visitsMoved = 0;
    bool operator==(const Result &) const = default;
};

// Runs on the caller's open write transaction; opens none of its own. Throws SQLite::Exception
// unchanged, including when the survivor's row cannot be written back.
Result reconcile(SQLite::Database &db);

} // namespace RestoredActivePatientIdentityReconciler
} // namespace mivra
