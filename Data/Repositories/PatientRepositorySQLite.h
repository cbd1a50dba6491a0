/*
 * Implements the patient store on a shared DatabasePool. The object holds no state besides the
 * pool: each call reads or writes the database anew, so nothing cached here can fall behind other
 * writers. Full patients get their summary computed from the visits, while list rows use the
 * stored one.
 */
#pragma once

#include "Repositories/PatientRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// PatientRepository over the table "patientRecord", reading "visitRecord" for the summaries.
class PatientRepositorySQLite : public PatientRepository
{
public:
    explicit PatientRepositorySQLite(std::shared_ptr<DatabasePool> db);

    QList<Patient> fetchAll() const override;
    TolerantFetch<Patient> fetchAllTolerant() const override;
    QList<PatientListItem> fetchListItems() const override;
    QList<PatientListItem> fetchLatestSeenListItems(qsizetype limit) const override;
    std::optional<Patient> fetch(const QUuid &id) const override;
    QList<Patient> fetchByName(const QString &name) const override;
    QList<PatientListItem> search(const QString &text) const override;
    RepositoryObservation observeListItems(const QString &text, std::function<void(QList<PatientListItem>)> onValue,
                                           QObject *context = nullptr, std::function<void()> onEnd = {}) const override;
    RepositoryObservation observe(const QUuid &id, std::function<void(std::optional<Patient>)> onValue,
                                  QObject *context = nullptr, std::function<void()> onEnd = {}) const override;
    QList<Patient> search(const QString &text, qint64 limit) const override;
    using PatientRepository::save;
    // Declaring this overload would hide the base class's one-argument save(), which the using
    // declaration brings back.
    void save(const Patient &patient, bool touchingUpdatedAt) override;
    void update(const Patient &patient) override;
    void deletePatient(const QUuid &id) override;
    // Hands back the files of the deleted rows without touching them on disk; removing them is
    // left to the caller.
    RemovedFiles deleteWithDependants(const QUuid &id) override;
    RemovedFiles deleteAllWithDependants() override;
    QList<Patient> fetchByIds(const QList<QUuid> &ids) const override;
    qint64 count() const override;
    void deleteAll() override;

private:
    // Shared ownership keeps the pool alive for as long as this repository exists.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
