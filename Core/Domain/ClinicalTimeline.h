#pragma once

#include "Domain/ClinicalTimelineType.h"
#include "Domain/CustomTimelineDetails.h"
#include "Domain/EnumText.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The category of a follow-up reminder.
enum class ReminderCategory { control, results, call };

template <>
struct StoredCases<ReminderCategory> {
    static constexpr StoredCase<ReminderCategory> cases[] = {
        {ReminderCategory::control, u"control"},
        {ReminderCategory::results, u"results"},
        {ReminderCategory::call, u"call"},
    };
};
size_t qHash(ReminderCategory category, size_t seed = 0) noexcept;

// One follow-up of one patient: a pregnancy, a reminder or a custom timeline. The kind stays the
// stored text it was read as, so a kind this version does not know is written back unchanged.
struct ClinicalTimeline
{
    QUuid id;
    QUuid patientId;
    QString type; // stored kind text; see ClinicalTimelineTypeStorage
    QDateTime referenceDate; // dating reference, start of a custom timeline, or when a reminder was made
    std::optional<QDateTime> targetDate; // due date, follow-up date, or end (absent: open-ended)
    std::optional<QDateTime> completedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> note;
    std::optional<CustomTimelineDetails::Mode> customMode;
    QList<CustomTimelineDetails::Milestone> customMilestones;
    std::optional<CustomTimelineDetails::RecurrenceRule> customRecurrenceRule;
    std::optional<ReminderCategory> reminderCategory;

    // A read-only view of `type`; parsing never rewrites the field.
    ClinicalTimelineType parsedType() const;
    bool isReminder() const;
    bool isPregnancy() const;
    bool isCustom() const;

    // Timelines are the same timeline when their ids match, whatever else differs.
    friend bool operator==(const ClinicalTimeline &a, const ClinicalTimeline &b) { return a.id == b.id; }
};

size_t qHash(const ClinicalTimeline &timeline, size_t seed = 0) noexcept;

} // namespace mivra
