#pragma once

#include "Database/TolerantFetch.h"
#include "Domain/ClinicalTimeline.h"
#include "Database/DatabaseObservation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// Every access to the patients' clinical timelines ("clinicalTimeline"). A timeline is open
// while it has no completion date. Lists are oldest first (createdAt). Calls may block and may
// come from any thread; they throw the database's errors unchanged.
class ClinicalTimelineRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~ClinicalTimelineRepository() = default;

    virtual QList<ClinicalTimeline> fetchOpen(const QUuid &patientId) const = 0;
    virtual QList<ClinicalTimeline> fetchByPatientId(const QUuid &patientId) const = 0;
    virtual QList<ClinicalTimeline> fetchAllOpen() const = 0;
    virtual QList<ClinicalTimeline> fetchAll() const = 0;
    virtual TolerantFetch<ClinicalTimeline> fetchAllTolerant() const = 0;
    // touchingUpdatedAt: stamp updatedAt with the current time; otherwise keep the timeline's own.
    virtual void save(const ClinicalTimeline &timeline, bool touchingUpdatedAt) = 0;
    void save(const ClinicalTimeline &timeline) { save(timeline, true); }
    // A date completes the timeline (or moves its completion); none reopens it. No row: nothing.
    virtual void markCompleted(const QUuid &id, const std::optional<QDateTime> &at) = 0;
    // Replaces note, reminder category and target date; completion stays. Answers whether the
    // row was there: without it nothing changes and nothing is thrown.
    virtual bool updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                               const std::optional<ReminderCategory> &reminderCategory) = 0;
    // No row is no error.
    virtual void deleteTimeline(const QUuid &id) = 0;
    virtual void deleteAll() = 0;
    virtual RepositoryObservation observeOpen(const QUuid &patientId, OnValue<QList<ClinicalTimeline>> onValue,
                                              QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    // The number of open timelines of every patient, after each change of the table.
    virtual RepositoryObservation observeOpenCount(OnValue<qint64> onValue, QObject *context = nullptr,
                                                   OnEnd onEnd = {}) const = 0;
};

} // namespace mivra
