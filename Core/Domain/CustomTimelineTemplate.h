#pragma once

#include "Domain/CustomTimelineDetails.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// A saved design of a custom follow-up that the doctor picks when starting a new one.
struct CustomTimelineTemplate
{
    QUuid id;
    QString name;
    CustomTimelineDetails::Mode mode = CustomTimelineDetails::Mode::milestones;
    QList<CustomTimelineDetails::Milestone> milestones; // used in milestone mode, in order
    std::optional<CustomTimelineDetails::RecurrenceRule> recurrenceRule; // used in recurring mode
    QDateTime createdAt;
    QDateTime updatedAt;

    friend bool operator==(const CustomTimelineTemplate &, const CustomTimelineTemplate &) = default;
};

size_t qHash(const CustomTimelineTemplate &timelineTemplate, size_t seed = 0) noexcept;

} // namespace mivra
