#pragma once

#include "Clinical/ClinicalTimelineService.h"
#include "Domain/Clock.h"

#include <memory>

namespace mivra {

class ClinicalTimelineRepository;

// A thin layer over the timeline repository that adds the completion rules.
class ClinicalTimelineServiceDefault : public ClinicalTimelineService
{
public:
    // `clock` gives the moment a timeline is marked completed.
    explicit ClinicalTimelineServiceDefault(std::shared_ptr<ClinicalTimelineRepository> repository, Clock clock = {});

    QList<ClinicalTimeline> fetchOpen(const QUuid &patientId) override;
    QList<ClinicalTimeline> fetchByPatientId(const QUuid &patientId) override;
    QList<ClinicalTimeline> fetchAllOpen() override;
    void markCompleted(const QUuid &id) override;
    void reopen(const ClinicalTimeline &timeline) override;
    void deleteTimeline(const QUuid &id) override;
    bool updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                       const std::optional<ReminderCategory> &reminderCategory) override;

private:
    std::shared_ptr<ClinicalTimelineRepository> m_repository;
    Clock m_clock;
};

} // namespace mivra
