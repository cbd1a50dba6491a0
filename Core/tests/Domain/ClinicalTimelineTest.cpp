/*
 * Checks how timelines, milestones and reminder categories are compared and how their stored texts
 * are read. Timelines built by one helper share fixed dates, so a test varies just the id, note or
 * type it is about. The remaining tests pin a milestone's id to its week bounds and the text forms
 * of the enums.
 */
#include "Domain/ClinicalMilestone.h"
#include "Domain/ClinicalTimeline.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// The second id is random on each call, so two reminders with the same id still differ in that
// field. The due date is 14 days after creation, 2024-03-21.
ClinicalTimeline reminder(const QUuid &id, const QString &note)
{
    const QDateTime made = QDateTime::fromString(QStringLiteral("2024-03-07T10:00:00Z"), Qt::ISODate);
    return ClinicalTimeline{id, QUuid::createUuid(), QStringLiteral("follow_up"), made, made.addDays(14),
                            std::nullopt, made, made, note, std::nullopt, {}, std::nullopt,
                            ReminderCategory::results};
}

} // namespace

TEST(ClinicalTimeline, IsIdentifiedByIdAlone)
{
    const QUuid id = QUuid::createUuid();
    const ClinicalTimeline a = reminder(id, QStringLiteral("Resultados de laboratorio"));
    const ClinicalTimeline b = reminder(id, QStringLiteral("Llamar"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 5), qHash(b, 5));
    // Equal values must also hash alike, or the set would keep both.
    EXPECT_EQ((QSet<ClinicalTimeline>{a, b}.size()), 1);
    EXPECT_NE(a, reminder(QUuid::createUuid(), QStringLiteral("Resultados de laboratorio")));
}

TEST(ClinicalTimeline, ParsesItsKindWithoutRewritingIt)
{
    ClinicalTimeline timeline = reminder(QUuid::createUuid(), {});
    EXPECT_TRUE(timeline.isReminder());
    timeline.type = QStringLiteral("pregnancy_banana");
    EXPECT_TRUE(timeline.isPregnancy());
    // Parsing drops the unrecognised suffix, while the type field keeps the text as it was stored.
    EXPECT_EQ(timeline.parsedType().storageValue(), QStringLiteral("pregnancy"));
    EXPECT_EQ(timeline.type, QStringLiteral("pregnancy_banana"));
    timeline.type = QStringLiteral("telemetry");
    EXPECT_FALSE(timeline.isReminder() || timeline.isPregnancy() || timeline.isCustom());
    EXPECT_EQ(timeline.parsedType(), ClinicalTimelineType::unknown(QStringLiteral("telemetry")));
}

TEST(ReminderCategory, RoundTripsItsTexts)
{
    for (ReminderCategory category : allCases<ReminderCategory>())
        EXPECT_EQ(fromText<ReminderCategory>(toText(category)), category);
    EXPECT_EQ(toText(allCases<ReminderCategory>().last()), QStringLiteral("call"));
    // An unlisted text gives nullopt, not a default category.
    EXPECT_EQ(fromText<ReminderCategory>(QStringLiteral("Control")), std::nullopt);
}

TEST(ClinicalMilestone, IsIdentifiedByItsWeekBounds)
{
    // The title differs from the one below and plays no part in the id.
    EXPECT_EQ((ClinicalMilestone{QStringLiteral("Primer trimestre"), {}, {0, 13}, ClinicalMilestone::Status::passed}.id()),
              QStringLiteral("0-13"));
    EXPECT_EQ((ClinicalMilestone{{}, {}, {12, 20}, ClinicalMilestone::Status::current}.id()), QStringLiteral("12-20"));
}

TEST(ClinicalMilestone, StatusesHashApart)
{
    using Status = ClinicalMilestone::Status;
    EXPECT_EQ((QSet<Status>{Status::passed, Status::current, Status::upcoming, Status::current}.size()), 3);
}
