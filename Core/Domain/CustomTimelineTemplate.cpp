/*
 * Hashes a template over the fields its equality compares, passing the seed from step to step.
 */
#include "Domain/CustomTimelineTemplate.h"

namespace mivra {

size_t qHash(const CustomTimelineTemplate &timelineTemplate, size_t seed) noexcept
{
    const auto &rule = timelineTemplate.recurrenceRule;
    seed = qHashMulti(seed, timelineTemplate.id, timelineTemplate.name, timelineTemplate.mode,
                      timelineTemplate.milestones.size());
    seed = qHashRange(timelineTemplate.milestones.cbegin(), timelineTemplate.milestones.cend(), seed);
    // The flag separates an absent rule from one whose hash is 0.
    seed = qHashMulti(seed, rule.has_value(), rule ? qHash(*rule) : size_t(0));
    return qHashMulti(seed, timelineTemplate.createdAt, timelineTemplate.updatedAt);
}

} // namespace mivra
