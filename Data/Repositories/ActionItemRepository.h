#pragma once

#include "Domain/ActionItem.h"
#include "Database/DatabaseObservation.h"
#include "Database/TolerantFetch.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// Every access to the practice's to-dos ("action_items"). An item is due at a moment when it is
// pending, or snoozed without a snooze time or with one at or before that moment; its dueAt
// only orders the due items. Calls may block and may come from any thread; they throw the
// database's errors unchanged.
class ActionItemRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~ActionItemRepository() = default;

    // touchingUpdatedAt: stamp updatedAt with the current time; otherwise keep the item's own.
    virtual void save(const ActionItem &item, bool touchingUpdatedAt) = 0;
    void save(const ActionItem &item) { save(item, true); }
    virtual std::optional<ActionItem> fetch(const QUuid &id) const = 0;
    // Earliest dueAt first, then oldest.
    virtual QList<ActionItem> fetchDue(const QDateTime &asOf) const = 0;
    // Newest first, whatever their status.
    virtual QList<ActionItem> fetchByPatientId(const QUuid &patientId) const = 0;
    virtual QList<ActionItem> fetchAll() const = 0;
    // Every item in the same order; rows that do not decode are set aside, not thrown.
    virtual TolerantFetch<ActionItem> fetchAllTolerant() const = 0;
    // The open (pending or snoozed) invoice requests of exactly this patient and visit; an absent
    // argument matches only items without one. Newest first.
    virtual QList<ActionItem> fetchInsuranceInvoiceRequests(const std::optional<QUuid> &patientId,
                                                            const std::optional<QUuid> &visitId) const = 0;
    // No row is no error.
    virtual void deleteItem(const QUuid &id) = 0;
    // The moment is fixed for the life of the observation.
    virtual RepositoryObservation observeDue(const QDateTime &asOf, OnValue<QList<ActionItem>> onValue,
                                             QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    virtual RepositoryObservation observeDueCount(const QDateTime &asOf, OnValue<qint64> onValue,
                                                  QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
};

} // namespace mivra
