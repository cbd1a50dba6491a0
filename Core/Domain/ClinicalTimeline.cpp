/*
 * Tells which kind a timeline is by parsing its stored type on each call; nothing is cached, so a
 * changed type takes effect at once.
 */
#include "Domain/ClinicalTimeline.h"

namespace mivra {

size_t qHash(ReminderCategory category, size_t seed) noexcept
{
    return qHash(toText(category), seed);
}

ClinicalTimelineType ClinicalTimeline::parsedType() const
{
    return ClinicalTimelineType::fromStorageValue(type);
}

bool ClinicalTimeline::isReminder() const
{
    return parsedType().kind() == ClinicalTimelineType::Kind::reminder;
}

bool ClinicalTimeline::isPregnancy() const
{
    return parsedType().kind() == ClinicalTimelineType::Kind::pregnancy;
}

bool ClinicalTimeline::isCustom() const
{
    return parsedType().kind() == ClinicalTimelineType::Kind::custom;
}

size_t qHash(const ClinicalTimeline &timeline, size_t seed) noexcept
{
    // Only the id counts, so editing other fields leaves the hash unchanged.
    return qHash(timeline.id, seed);
}

} // namespace mivra
