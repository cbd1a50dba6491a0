/*
 * Checks how clinical timelines and custom timeline templates are stored and read back, including
 * the lists and rules they keep as JSON text. Timeline tests insert a record, sometimes overwrite
 * one column with raw SQL, then convert the row back with a calendar. The calendar matters for
 * pregnancy timelines, whose reference and target dates are moved to a day start on reading, while
 * other types keep the exact time. Values that cannot be read fall back one by one without
 * spoiling the rest of the row.
 */
#include "Rows/ClinicalTimelineRecord.h"
#include "Rows/CustomTimelineTemplateRecord.h"
#include "Rows/PatientRecord.h"
#include "Database/TimestampedRecord.h"

#include "RowsTestSupport.h"

using namespace mivra;

// Checked by the compiler, so a record type that stops meeting TimestampedRecord breaks the build
// instead of a test.
static_assert(TimestampedRecord<ClinicalTimelineRecord>);
static_assert(TimestampedRecord<CustomTimelineTemplateRecord>);

namespace {

const QUuid patientId = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
// Written with capital letters so that the check on the stored id can show that the database holds
// it in lower case.
const QUuid timelineId = QUuid::fromString(QStringLiteral("AAAAAAAA-2222-4333-8444-555555555555"));

class ClinicalTimelineRecordTest : public test::SchemaFixture
{
protected:
    // The patient is stored first so that the timelines have an existing row for their patientId.
    void SetUp() override
    {
        SchemaFixture::SetUp();
        Patient patient;
        patient.id = patientId;
        patient.name = QStringLiteral("Ana");
        patient.createdAt = patient.updatedAt = at(1, 8);
        DatabaseRecord::insert(db, PatientRecord(patient));
    }

    ClinicalTimeline customTimeline() const
    {
        ClinicalTimeline timeline;
        timeline.id = timelineId;
        timeline.patientId = patientId;
        timeline.type = QStringLiteral("custom");
        timeline.referenceDate = at(2, 13, 30, 123);
        timeline.targetDate = at(20, 9);
        timeline.createdAt = at(2, 13);
        timeline.updatedAt = at(3, 14, 0, 7);
        timeline.note = QStringLiteral("control");
        timeline.customMode = CustomTimelineDetails::Mode::milestones;
        // One milestone has a detail and the other has none, and no text in them contains a space.
        // The checks on the stored JSON depend on both facts.
        timeline.customMilestones = {{QUuid::createUuid(), 2, CustomTimelineDetails::DateUnit::week,
                                      QStringLiteral("Eco"), std::nullopt},
                                     {QUuid::createUuid(), 1, CustomTimelineDetails::DateUnit::month,
                                      QStringLiteral("Labs"), QStringLiteral("fasting")}};
        timeline.customRecurrenceRule =
            CustomTimelineDetails::RecurrenceRule{3, CustomTimelineDetails::DateUnit::day, QStringLiteral("Call"), {}};
        timeline.reminderCategory = ReminderCategory::results;
        return timeline;
    }

    // The default calendar does not affect the dates of customTimeline(), because its type is
    // "custom". Tests of pregnancy types pass their own.
    ClinicalTimeline readBack(const Calendar &calendar = Calendar(QTimeZone("America/Santo_Domingo")))
    {
        auto record = DatabaseRecord::fetchOne<ClinicalTimelineRecord>(db, DatabaseUUIDKey(timelineId));
        EXPECT_TRUE(record.has_value());
        return record->toDomain(calendar);
    }

    // There is no WHERE clause, so the change reaches each row in the table; tests using it keep a
    // single one. sqlValue is a piece of SQL and must bring its own quotes.
    void setColumn(const std::string &column, const std::string &sqlValue)
    {
        db.exec("UPDATE clinicalTimeline SET " + column + " = " + sqlValue);
    }
};

} // namespace

TEST_F(ClinicalTimelineRecordTest, RoundTripKeepsEveryFieldAndWritesTheDocumentedForms)
{
    const ClinicalTimeline original = customTimeline();
    DatabaseRecord::insert(db, ClinicalTimelineRecord(original));
    const ClinicalTimeline read = readBack();
    EXPECT_EQ(read.patientId, original.patientId);
    EXPECT_EQ(read.referenceDate, original.referenceDate);
    EXPECT_EQ(read.targetDate, original.targetDate);
    EXPECT_EQ(read.updatedAt, original.updatedAt);
    EXPECT_EQ(read.note, original.note);
    EXPECT_EQ(read.customMode, original.customMode);
    EXPECT_EQ(read.customMilestones, original.customMilestones);
    EXPECT_EQ(read.customRecurrenceRule, original.customRecurrenceRule);
    EXPECT_EQ(read.reminderCategory, original.reminderCategory);

    EXPECT_EQ(text("SELECT id FROM clinicalTimeline"), "aaaaaaaa-2222-4333-8444-555555555555");
    EXPECT_EQ(text("SELECT referenceDate FROM clinicalTimeline"), "2026-09-02 13:30:00.123");
    EXPECT_EQ(text("SELECT reminderCategory FROM clinicalTimeline"), "results");
    const QString milestones = QString::fromStdString(text("SELECT customMilestones FROM clinicalTimeline"));
    // An absent detail is left out of the JSON, not written as null, so two milestones give the
    // key once.
    EXPECT_EQ(milestones.count(QStringLiteral("\"detail\"")), 1) << milestones.toStdString();
    // The titles and the detail hold no spaces, so a space could only come from the JSON layout.
    EXPECT_FALSE(milestones.contains(QLatin1Char(' '))) << "compact JSON";
    // Milestone ids are upper case inside the JSON, unlike the row's own id, which is stored in
    // lower case.
    EXPECT_TRUE(milestones.contains(original.customMilestones[0].id.toString(QUuid::WithoutBraces).toUpper()));
}

TEST_F(ClinicalTimelineRecordTest, EmptyListsAndAbsentValuesStoreEmptyArrayAndNull)
{
    ClinicalTimeline timeline = customTimeline();
    timeline.customMode.reset();
    timeline.customMilestones.clear();
    timeline.customRecurrenceRule.reset();
    timeline.reminderCategory.reset();
    timeline.targetDate.reset();
    DatabaseRecord::insert(db, ClinicalTimelineRecord(timeline));
    // An empty list is stored as an empty JSON array, whereas the absent single values below
    // become NULL.
    EXPECT_EQ(text("SELECT customMilestones FROM clinicalTimeline"), "[]");
    for (const char *column : {"customMode", "customRecurrenceRule", "reminderCategory", "targetDate"})
        EXPECT_TRUE(isNull(std::string("SELECT ") + column + " FROM clinicalTimeline")) << column;
    const ClinicalTimeline read = readBack();
    EXPECT_TRUE(read.customMilestones.isEmpty());
    EXPECT_FALSE(read.customMode || read.customRecurrenceRule || read.reminderCategory || read.targetDate);
}

TEST_F(ClinicalTimelineRecordTest, UnreadableStoredValuesFallBackWithoutTouchingTheRest)
{
    DatabaseRecord::insert(db, ClinicalTimelineRecord(customTimeline()));
    using Check = bool (*)(const ClinicalTimeline &);
    const Check noMilestones = [](const ClinicalTimeline &t) { return t.customMilestones.isEmpty(); };
    // Each value is a complete SQL literal. The recurrence JSON has a unit and a title but lacks
    // the number, so no rule can be built from it. 'Results' fails because the stored code is
    // 'results' and case counts.
    const struct {
        const char *column;
        const char *value;
        Check fellBack;
    } cases[] = {
        {"customMilestones", "''", noMilestones},
        {"customMilestones", "'not json'", noMilestones},
        {"customRecurrenceRule", R"('{"unit":"day","title":"x"}')",
         [](const ClinicalTimeline &t) { return !t.customRecurrenceRule.has_value(); }},
        {"customMode", "'Recurring'", [](const ClinicalTimeline &t) { return !t.customMode.has_value(); }},
        {"reminderCategory", "'Results'", [](const ClinicalTimeline &t) { return !t.reminderCategory.has_value(); }},
    };
    for (const auto &badCase : cases) {
        // Columns are not restored between cases, so the damage adds up: by the last pass four
        // columns are unreadable and the note must still be intact.
        setColumn(badCase.column, badCase.value);
        const ClinicalTimeline read = readBack();
        SCOPED_TRACE(std::string(badCase.column) + " = " + badCase.value);
        EXPECT_TRUE(badCase.fellBack(read));
        EXPECT_EQ(read.note, QStringLiteral("control"));
    }

    // One unreadable milestone is dropped alone; its neighbours stay.
    setColumn("customMilestones",
              R"('[{"id":"3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d","offset":1,"unit":"year","title":"x"},)"
              R"({"id":"4f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d","offset":2,"unit":"week","title":"y"}, 7]')");
    // Of the three entries, the first has a unit that is not known and the last is a bare number
    // instead of an object, so just "y" is left.
    const ClinicalTimeline partly = readBack();
    ASSERT_EQ(partly.customMilestones.size(), 1);
    EXPECT_EQ(partly.customMilestones[0].title, QStringLiteral("y"));

    // A lower-case milestone id and a null detail are read.
    setColumn("customMilestones",
              R"('[{"id":"3f2b8c1a-0d4e-4a5b-9c6d-7e8f9a0b1c2d","offset":1,"unit":"day","title":"x","detail":null}]')");
    const ClinicalTimeline read = readBack();
    ASSERT_EQ(read.customMilestones.size(), 1);
    // QUuid compares values and not spelling, so the upper-case form equals the lower-case one
    // that was stored.
    EXPECT_EQ(read.customMilestones[0].id, QUuid::fromString(QStringLiteral("3F2B8C1A-0D4E-4A5B-9C6D-7E8F9A0B1C2D")));
    EXPECT_FALSE(read.customMilestones[0].detail.has_value());
}

TEST_F(ClinicalTimelineRecordTest, PregnancyDatesMoveToTheNearestDayStartOthersStayExact)
{
    const QTimeZone zone("America/Santo_Domingo"); // UTC-4 all year
    const Calendar calendar(zone);
    ClinicalTimeline timeline = customTimeline();
    // 13:00 is past noon, so this date would jump to 3 September if it were treated like the other
    // two.
    timeline.completedAt = QDateTime(QDate(2026, 9, 2), QTime(13, 0), zone);
    // At 13:00 the next midnight is 11 hours away and the last one 13, so the date moves on to 3
    // September. At 11:00 it goes back to the start of 2 September, and at 12:00, an exact tie,
    // the earlier day wins.
    const struct {
        QString type;
        QTime storedAt;
        QDate expectedDay;
    } cases[] = {
        {QStringLiteral("pregnancy"), QTime(13, 0), QDate(2026, 9, 3)},
        {QStringLiteral("pregnancy_ultrasound"), QTime(11, 0), QDate(2026, 9, 2)},
        {QStringLiteral("pregnancy"), QTime(12, 0), QDate(2026, 9, 2)},
    };
    for (const auto &c : cases) {
        // The timeline keeps the same id in each pass, so the old row has to go before the next
        // insert.
        db.exec("DELETE FROM clinicalTimeline");
        timeline.type = c.type;
        timeline.referenceDate = QDateTime(QDate(2026, 9, 2), c.storedAt, zone);
        timeline.targetDate = QDateTime(QDate(2027, 5, 1), c.storedAt, zone);
        DatabaseRecord::insert(db, ClinicalTimelineRecord(timeline));
        const ClinicalTimeline read = readBack(calendar);
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(read.referenceDate, c.expectedDay.startOfDay(zone));
        // The target date has the same clock time and must move the same way. For 13:00 the sum is
        // 3 - 2 = 1, giving 2 May; for the other cases it is 0, giving 1 May.
        EXPECT_EQ(read.targetDate, QDate(2027, 5, 1).addDays(c.expectedDay.day() - 2).startOfDay(zone));
        EXPECT_EQ(read.completedAt, timeline.completedAt); // never moved
    }
    // "Pregnancy" with a capital is not taken as a pregnancy type, so its date stays exact, as for
    // "follow_up".
    for (const QString &type : {QStringLiteral("follow_up"), QStringLiteral("Pregnancy")}) {
        db.exec("DELETE FROM clinicalTimeline");
        timeline.type = type;
        // The 999 milliseconds would be lost if the date were moved to a day start.
        timeline.referenceDate = at(2, 17, 0, 999);
        DatabaseRecord::insert(db, ClinicalTimelineRecord(timeline));
        EXPECT_EQ(readBack(calendar).referenceDate, at(2, 17, 0, 999)) << type.toStdString();
    }
}

TEST_F(ClinicalTimelineRecordTest, TemplateModeFallsBackToMilestones)
{
    CustomTimelineTemplate original;
    original.id = QUuid::createUuid();
    original.name = QStringLiteral("Postpartum");
    original.mode = CustomTimelineDetails::Mode::recurring;
    original.recurrenceRule =
        CustomTimelineDetails::RecurrenceRule{2, CustomTimelineDetails::DateUnit::week, QStringLiteral("Visit"), QStringLiteral("bring labs")};
    original.createdAt = at(1, 8);
    original.updatedAt = at(1, 9, 0, 5);
    DatabaseRecord::insert(db, CustomTimelineTemplateRecord(original));
    const auto key = DatabaseUUIDKey(original.id);
    EXPECT_EQ(DatabaseRecord::fetchOne<CustomTimelineTemplateRecord>(db, key)->toDomain(), original);
    // The template sets no milestones, and the column still gets an empty array, not NULL.
    EXPECT_EQ(text("SELECT milestones FROM custom_timeline_templates"), "[]");

    // The same unknown code leaves a timeline without a mode, but a template falls back to
    // milestones. The original was recurring, so the result cannot be a leftover of the stored
    // value.
    db.exec("UPDATE custom_timeline_templates SET mode = 'Recurring'");
    EXPECT_EQ(DatabaseRecord::fetchOne<CustomTimelineTemplateRecord>(db, key)->toDomain().mode,
              CustomTimelineDetails::Mode::milestones);
}
