#pragma once

namespace SQLite {
class Database;
}

namespace mivra {

// Removes the empty alias that a restore can leave beside a patient: same name and creation time,
// no visits, no personal data and nothing pointing at it. Its loose recordings move to the patient
// that keeps the identity.
namespace RestoredPatientIdentityReconciler {

struct Result {
    int patientsRemoved = 0;
    int recordingsMoved = 0;
    bool operator==(const Result &) const = default;
};

// Runs on the caller's open write transaction. Throws SQLite::Exception unchanged.
Result reconcile(SQLite::Database &db);

} // namespace RestoredPatientIdentityReconciler
} // namespace mivra
