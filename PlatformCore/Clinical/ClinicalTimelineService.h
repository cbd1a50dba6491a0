#pragma once

#include "Domain/ClinicalTimeline.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The screens' access to a patient's follow-ups: listing, ending, reopening, deleting and changing
// a reminder's details. Calls may block; database errors pass through unchanged.
class ClinicalTimelineService
{
public:
    virtual ~ClinicalTimelineService() = default;

    virtual QList<ClinicalTimeline> fetchOpen(const QUuid &patientId) = 0;
    virtual QList<ClinicalTimeline> fetchByPatientId(const QUuid &patientId) = 0;
    virtual QList<ClinicalTimeline> fetchAllOpen() = 0;
    // Completes the timeline now; a completed one gets the new date.
    virtual void markCompleted(const QUuid &id) = 0;
    // Clears the completion; writes nothing for a timeline the caller holds as open.
    virtual void reopen(const ClinicalTimeline &timeline) = 0;
    virtual void deleteTimeline(const QUuid &id) = 0;
    // Answers whether the timeline was there to change (deleted in another window or by sync: not).
    virtual bool updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                               const std::optional<ReminderCategory> &reminderCategory) = 0;
};

} // namespace mivra
