#pragma once

#include "Clinical/ClinicalTimelineProvider.h"

namespace mivra {

// Doctor-defined timelines ("custom"): milestones at offsets from the start, or a control that
// recurs every N days, weeks or months, optionally up to an end. Built by the custom timeline
// form, never by the provider. Dates are counted in the user's current calendar.
class CustomTimelineProvider : public ClinicalTimelineProvider
{
public:
    QString timelineType() const override;
    std::optional<ClinicalTimeline> makeTimeline(const QString &method, const Inputs &inputs,
                                                 const QUuid &patientId) const override;
    QString targetDateLabel() const override;
    std::optional<QString> sourceLabel(const QString &timelineType) const override;
    // Share of occurrences (through the end) or of milestones that lie on or before now; nothing
    // for an incomplete timeline.
    std::optional<double> progress(const ClinicalTimeline &timeline, const QDateTime &now) const override;

    // The next due date strictly after `after`; nothing when none is left or the timeline is incomplete.
    std::optional<QDateTime> nextMilestoneDate(const ClinicalTimeline &timeline, const QDateTime &after) const;
};

} // namespace mivra
