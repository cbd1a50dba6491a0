/*
 * Declares a clinical timeline store on SQLite that puts one-time list reads, writes and live
 * observations behind the abstract repository interface. Its one data member is a shared database
 * pool, and a private helper takes a query's clause together with the values to bind.
 */
#pragma once

#include "Database/Sql.h"
#include "Repositories/ClinicalTimelineRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// ClinicalTimelineRepository over "clinicalTimeline".
class ClinicalTimelineRepositorySQLite : public ClinicalTimelineRepository
{
public:
    explicit ClinicalTimelineRepositorySQLite(std::shared_ptr<DatabasePool> db);

    QList<ClinicalTimeline> fetchOpen(const QUuid &patientId) const override;
    QList<ClinicalTimeline> fetchByPatientId(const QUuid &patientId) const override;
    QList<ClinicalTimeline> fetchAllOpen() const override;
    QList<ClinicalTimeline> fetchAll() const override;
    TolerantFetch<ClinicalTimeline> fetchAllTolerant() const override;
    using ClinicalTimelineRepository::save;
    // A save declared here hides the base class's save overloads; the using-declaration above
    // keeps them callable on this type.
    void save(const ClinicalTimeline &timeline, bool touchingUpdatedAt) override;
    void markCompleted(const QUuid &id, const std::optional<QDateTime> &at) override;
    bool updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                       const std::optional<ReminderCategory> &reminderCategory) override;
    void deleteTimeline(const QUuid &id) override;
    void deleteAll() override;
    RepositoryObservation observeOpen(const QUuid &patientId, OnValue<QList<ClinicalTimeline>> onValue,
                                      QObject *context = nullptr, OnEnd onEnd = {}) const override;
    RepositoryObservation observeOpenCount(OnValue<qint64> onValue, QObject *context = nullptr,
                                           OnEnd onEnd = {}) const override;

private:
    QList<ClinicalTimeline> fetchList(const std::string &clause, const Sql::Arguments &arguments) const;

    // Shared ownership keeps the pool alive at least as long as this repository.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
