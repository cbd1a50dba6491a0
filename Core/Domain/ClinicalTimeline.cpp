#include "Domain/ClinicalTimeline.h"

namespace mivra {

QString toText(ReminderCategory category)
{
    switch (category) {
    case ReminderCategory::control:
        return QStringLiteral("control");
    case ReminderCategory::results:
        return QStringLiteral("results");
    case ReminderCategory::call:
        return QStringLiteral("call");
    }
    Q_UNREACHABLE();
}

template <>
std::optional<ReminderCategory> fromText<ReminderCategory>(const QString &text)
{
    return caseWithText<ReminderCategory>(text);
}

template <>
const QList<ReminderCategory> &allCases<ReminderCategory>()
{
    static const QList<ReminderCategory> cases{ReminderCategory::control, ReminderCategory::results,
                                               ReminderCategory::call};
    return cases;
}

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
    return qHash(timeline.id, seed);
}

} // namespace mivra
