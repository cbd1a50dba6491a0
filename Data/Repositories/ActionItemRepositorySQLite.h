/*
 * Declares the SQLite-backed action item repository, which keeps no state of its own beyond a
 * shared handle to the database pool.
 */
#pragma once

#include "Repositories/ActionItemRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// ActionItemRepository over "action_items".
class ActionItemRepositorySQLite : public ActionItemRepository
{
public:
    explicit ActionItemRepositorySQLite(std::shared_ptr<DatabasePool> db);

    using ActionItemRepository::save;
    // Overriding this overload hides the base class's one-argument save, so the using-declaration
    // above brings it back for callers that hold the concrete type.
    void save(const ActionItem &item, bool touchingUpdatedAt) override;
    std::optional<ActionItem> fetch(const QUuid &id) const override;
    QList<ActionItem> fetchDue(const QDateTime &asOf) const override;
    QList<ActionItem> fetchByPatientId(const QUuid &patientId) const override;
    QList<ActionItem> fetchAll() const override;
    TolerantFetch<ActionItem> fetchAllTolerant() const override;
    QList<ActionItem> fetchInsuranceInvoiceRequests(const std::optional<QUuid> &patientId,
                                                    const std::optional<QUuid> &visitId) const override;
    void deleteItem(const QUuid &id) override;
    RepositoryObservation observeDue(const QDateTime &asOf, OnValue<QList<ActionItem>> onValue,
                                     QObject *context = nullptr, OnEnd onEnd = {}) const override;
    RepositoryObservation observeDueCount(const QDateTime &asOf, OnValue<qint64> onValue, QObject *context = nullptr,
                                          OnEnd onEnd = {}) const override;

private:
    // Shared ownership keeps the pool alive as long as this repository; the forward declaration of
    // DatabasePool is enough for a shared_ptr member.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
