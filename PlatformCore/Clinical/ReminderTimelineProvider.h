#pragma once

#include "Clinical/ClinicalTimelineProvider.h"
#include "Domain/Clock.h"

namespace mivra {

// Follow-up reminders ("follow_up"): a day by which the patient is to be seen, called or have
// results reviewed, with an optional short note.
class ReminderTimelineProvider : public ClinicalTimelineProvider
{
public:
    // `clock` stamps the reminders it makes (and is their reference date); the system's when empty.
    explicit ReminderTimelineProvider(Clock clock = {}) : m_clock(std::move(clock)) {}

    QString timelineType() const override;
    // Inputs "follow_up_date" ("yyyy-MM-dd", required) and "follow_up_note"; the method is ignored.
    std::optional<ClinicalTimeline> makeTimeline(const QString &method, const Inputs &inputs,
                                                 const QUuid &patientId) const override;
    QString targetDateLabel() const override;
    std::optional<QString> sourceLabel(const QString &timelineType) const override;
    QString deactivateActionTitle() const override;
    QString deactivateAlertTitle() const override;
    QString deactivateAlertMessage() const override;

private:
    Clock m_clock;
};

} // namespace mivra
