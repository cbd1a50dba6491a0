#pragma once

#include "Database/TolerantFetch.h"
#include "Domain/Patient.h"
#include "Domain/PatientListItem.h"
#include "Repositories/RepositorySupport.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// Every access to the stored patients. Patient values come back with their visit summary
// (count, last visit, most recent type and insurer) computed from the visits as they are now,
// except fetchAllTolerant(), which returns the summary stored in the patient's row.
// Calls may block and may come from any thread; they throw the database's errors unchanged.
class PatientRepository
{
public:
    virtual ~PatientRepository() = default;

    // No particular order.
    virtual QList<Patient> fetchAll() const = 0;
    virtual TolerantFetch<Patient> fetchAllTolerant() const = 0;
    // Sorted by name as the user's language sorts, ignoring case.
    virtual QList<PatientListItem> fetchListItems() const = 0;
    virtual std::optional<Patient> fetch(const QUuid &id) const = 0;
    // Names containing the text (SQL LIKE: ASCII case ignored, "%" and "_" are wildcards),
    // sorted by name ignoring ASCII case.
    virtual QList<Patient> fetchByName(const QString &name) const = 0;
    // The list rows whose name contains the text (ASCII case ignored; "%" and "_" match only
    // themselves), sorted as fetchListItems().
    virtual QList<PatientListItem> search(const QString &text) const = 0;
    // At most `limit` patients: names beginning with the text first, then names containing it.
    virtual QList<Patient> search(const QString &text, qint64 limit) const = 0;
    // touchingUpdatedAt: stamp updatedAt with the current time; otherwise keep the patient's own.
    virtual void save(const Patient &patient, bool touchingUpdatedAt) = 0;
    void save(const Patient &patient) { save(patient, true); }
    // An id without a row is no error. The patient's timelines go with it; visits stay.
    virtual void deletePatient(const QUuid &id) = 0;
    // Only the patients found, in no particular order.
    virtual QList<Patient> fetchByIDs(const QList<QUuid> &ids) const = 0;
    virtual qint64 count() const = 0;
    virtual void deleteAll() = 0;
};

} // namespace mivra
