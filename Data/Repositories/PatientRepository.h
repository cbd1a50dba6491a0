#pragma once

#include "Database/TolerantFetch.h"
#include "Domain/Patient.h"
#include "Domain/PatientListItem.h"
#include "Database/DatabaseObservation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// Every access to the stored patients. Patient values come back with their visit summary
// (count, last visit, most recent type and insurer) computed from the visits as they are now,
// except fetchAllTolerant(), which returns the summary stored in the patient's row. The database
// keeps that stored summary in step with the visits through every write (a summary that a saved
// patient value carries is replaced by it); the list rows read it.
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
    // latestSeen(fetchListItems(), limit), without reading every patient.
    virtual QList<PatientListItem> fetchLatestSeenListItems(qsizetype limit) const = 0;
    virtual std::optional<Patient> fetch(const QUuid &id) const = 0;
    // Names containing the text (SQL LIKE: ASCII case ignored, "%" and "_" are wildcards),
    // sorted by name ignoring ASCII case.
    virtual QList<Patient> fetchByName(const QString &name) const = 0;
    // The list rows whose name contains the text (ASCII case ignored; "%" and "_" match only
    // themselves), sorted as fetchListItems().
    virtual QList<PatientListItem> search(const QString &text) const = 0;
    // The list rows (all of them for an empty text, otherwise as search(text)) now and again after
    // every commit that changed them, on `context`'s thread when one is given; dropping the handle
    // stops it. `onEnd` runs once if the observation ends because its fetch failed.
    virtual RepositoryObservation observeListItems(const QString &text,
                                                   std::function<void(QList<PatientListItem>)> onValue,
                                                   QObject *context = nullptr, std::function<void()> onEnd = {}) const = 0;
    // The stored patient now and again after every commit that changed the patients (none once it
    // is deleted), on `context`'s thread when one is given; dropping the handle stops it.
    virtual RepositoryObservation observe(const QUuid &id, std::function<void(std::optional<Patient>)> onValue,
                                          QObject *context = nullptr, std::function<void()> onEnd = {}) const = 0;
    // At most `limit` patients: names beginning with the text first, then names containing it.
    virtual QList<Patient> search(const QString &text, qint64 limit) const = 0;
    // touchingUpdatedAt: stamp updatedAt with the current time; otherwise keep the patient's own.
    virtual void save(const Patient &patient, bool touchingUpdatedAt) = 0;
    void save(const Patient &patient) { save(patient, true); }
    // Changes the stored row and stamps updatedAt; throws RecordNotFound when the patient is no
    // longer stored (deleted elsewhere), never inserting it again.
    virtual void update(const Patient &patient) = 0;
    // An id without a row is no error. The patient's timelines go with it; visits stay.
    virtual void deletePatient(const QUuid &id) = 0;

    // The stored files that the rows removed by a deletion pointed to, for the caller to remove
    // once the deletion has committed.
    struct RemovedFiles {
        QList<QUuid> visitIds; // each visit's attachment folder
        QStringList recordingPaths;
        QStringList invoicePaths;
    };
    // Deletes the patient and every row that depends on them (visits, their revisions, attachment
    // rows, recordings and their audio, action items, follow-ups) in one transaction. Insurance
    // invoices are the practice's claims: they stay, no longer tied to the patient or the visits,
    // and so do their files. An id without a row is no error.
    virtual RemovedFiles deleteWithDependants(const QUuid &id) = 0;
    // Every patient with every dependant row, insurance invoices and claim reports included.
    virtual RemovedFiles deleteAllWithDependants() = 0;
    // Only the patients found, in no particular order.
    virtual QList<Patient> fetchByIds(const QList<QUuid> &ids) const = 0;
    virtual qint64 count() const = 0;
    virtual void deleteAll() = 0;
};

} // namespace mivra
