/*
 * Checks the custom timeline form from its inputs (dates, interval, milestones, templates) to what
 * it shows: generated dates, headline, chips, count, duration and refusals. The shared form starts
 * on 31 January 2024 at 09:15, the last day of a long month, so steps into shorter months have to
 * be clamped. It uses the fixture's calendar and template store, which lets a test seed the store
 * and make a fetch fail. A parameterised table covers the date arithmetic; several other tests
 * take one form through successive edits, so the order of their steps matters.
 */
#include "FollowUps/CustomTimelineFormModel.h"
#include "FollowUps/TemplatePickerModel.h"

#include "FollowUpTestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using CustomTimelineDetails::DateUnit;
using CustomTimelineDetails::Mode;

class CustomTimelineFormTest : public ::testing::Test
{
protected:
    test::FollowUpPractice fixture;
    // Has to stay below the fixture: members are built in declaration order, and this initialiser
    // reads from it.
    CustomTimelineFormModel form{fixture.day(2024, 1, 31, 9, 15), fixture.calendar, fixture.templates};

    QList<QDate> previewDays() const
    {
        // Days are taken in the fixture's calendar, so the expected dates do not depend on the
        // time zone of the machine running the test.
        QList<QDate> days;
        for (const QDateTime &date : form.draft().previewOccurrences(fixture.calendar))
            days.append(fixture.calendar.dayOf(date));
        return days;
    }
};

// The preview's dates: counted from the start (no month drift), the start's time of day kept,
// through the end as a moment, and at most 10,000.
struct RecurrenceCase {
    // Ends up in the test's name, where GoogleTest accepts only letters, digits and underscores.
    const char *name;
    QDate start;
    QDate end;
    qint64 every;
    DateUnit unit;
    QList<QDate> expected;
};

class RecurrenceTable : public CustomTimelineFormTest, public ::testing::WithParamInterface<RecurrenceCase>
{
};

TEST_P(RecurrenceTable, DatesCountFromTheStart)
{
    const RecurrenceCase &c = GetParam();
    form.setStartDate(*fixture.calendar.moment(c.start, QTime(9, 15)));
    form.setEndDate(*fixture.calendar.moment(c.end, QTime(9, 15)));
    form.setIntervalText(QString::number(c.every));
    // The unit is changed by stepping through the cycle, as the form offers it. A unit that the
    // cycle does not contain would keep this loop running forever.
    while (form.draft().recurUnit != c.unit)
        form.cycleRecurUnit();
    EXPECT_EQ(previewDays(), c.expected);
    // Read back in the calendar's zone, so the wall-clock time is compared whatever zone the
    // returned moment is expressed in.
    for (const QDateTime &date : form.draft().previewOccurrences(fixture.calendar))
        EXPECT_EQ(date.toTimeZone(fixture.calendar.timeZone()).time(), QTime(9, 15));
}

// The start itself is not a control; the first falls one interval later. From 31 January, two
// months give 31 March, where stepping on from 29 February would give 29 March. From 29 February,
// twelve months give the 28th in common years and the 29th again in 2028. Thirty days after 31
// January is 1 March in this leap year, so an end on 29 February, the 29th day, leaves the last
// case empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecurrenceTable,
    ::testing::Values(
        RecurrenceCase{"YearlyFrom29February", {2024, 2, 29}, {2028, 2, 29}, 12, DateUnit::month,
                       {{2025, 2, 28}, {2026, 2, 28}, {2027, 2, 28}, {2028, 2, 29}}},
        RecurrenceCase{"MonthlyFromThe31st", {2024, 1, 31}, {2024, 6, 30}, 1, DateUnit::month,
                       {{2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}, {2024, 5, 31}, {2024, 6, 30}}},
        RecurrenceCase{"Every30Days", {2024, 1, 31}, {2024, 4, 30}, 30, DateUnit::day,
                       {{2024, 3, 1}, {2024, 3, 31}, {2024, 4, 30}}},
        RecurrenceCase{"EveryTwoWeeks", {2024, 1, 31}, {2024, 3, 1}, 2, DateUnit::week,
                       {{2024, 2, 14}, {2024, 2, 28}}},
        RecurrenceCase{"EndBeforeOneInterval", {2024, 1, 31}, {2024, 2, 29}, 30, DateUnit::day, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CustomTimelineFormTest, PreviewHeadlineChipsAndCountFollowTheDates)
{
    form.selectMode(QStringLiteral("recurring"));
    EXPECT_EQ(form.previewHeadline(), QStringLiteral("MISSING END DATE"));
    EXPECT_EQ(form.durationText(), QStringLiteral("Open-ended"));
    EXPECT_EQ(form.countValue(), QStringLiteral("0"));

    form.setIntervalText(QStringLiteral("1"));
    form.setEndDate(fixture.day(2024, 2, 1, 9, 15)); // exactly one day
    EXPECT_EQ(form.previewHeadline(), QStringLiteral("GENERATES 1 CONTROL"));
    EXPECT_EQ(form.previewChips().size(), 1);

    // The end date's day but earlier than the start's time: that day's control is not included.
    form.setEndDate(fixture.day(2024, 2, 13, 9, 0));
    // The thirteenth daily control falls on 13 February at 09:15, so an end at 09:00 leaves twelve
    // and an end at 09:15, the bound being inclusive, gives thirteen.
    EXPECT_EQ(form.previewChips().size(), 12);
    form.setEndDate(fixture.day(2024, 2, 13, 9, 15));
    EXPECT_EQ(form.previewChips().size(), 13);
    // Twelve dates get a chip of their own and one last chip counts the rest: 13 - 12 = 1.
    EXPECT_EQ(form.previewChips().last(), QStringLiteral("+1 more"));

    // Daily for thirty years: cut at 10,000.
    form.setEndDate(fixture.day(2054, 1, 31));
    EXPECT_EQ(form.previewHeadline(), QStringLiteral("GENERATES 10000 CONTROLS"));
    EXPECT_EQ(form.countValue(), QStringLiteral("10000"));
    // Counted from the capped total, 10000 - 12, not from the nearly 11,000 days in the range.
    EXPECT_EQ(form.previewChips().last(), QStringLiteral("+9988 more"));

    // With the end on the start no interval fits, which has a headline of its own, distinct from
    // the one for a missing end.
    form.setEndDate(form.startDate());
    EXPECT_EQ(form.previewHeadline(), QStringLiteral("NO CONTROLS IN RANGE"));
    EXPECT_EQ(form.durationText(), QStringLiteral("\u2013"));
}

TEST_F(CustomTimelineFormTest, DurationReadsDaysThenWholeWeeks)
{
    // The text changes from days to weeks at 14, and weeks round down: 20 days are still 2 weeks,
    // 21 are 3.
    const struct {
        int days;
        const char *text;
    } cases[] = {{13, "13 d"}, {14, "2 wk"}, {20, "2 wk"}, {21, "3 wk"}, {1, "1 d"}};
    for (const auto &c : cases) {
        form.setEndDate(*fixture.calendar.addDays(form.startDate(), c.days));
        EXPECT_EQ(form.durationText(), QLatin1String(c.text)) << c.days;
    }
    // One hour is less than a whole day, so it reads as a dash, like no duration at all.
    form.setEndDate(form.startDate().addSecs(3600)); // later the same day
    EXPECT_EQ(form.durationText(), QStringLiteral("\u2013"));
}

// Typed counts keep their ASCII digits; anything that is no plain number leaves the value.
TEST_F(CustomTimelineFormTest, IntervalAndOffsetTextsKeepOnlyPlainNumbers)
{
    // A typed 0 is raised to 1 as an interval but stands as an offset. Other characters are
    // dropped, so "1a2" gives 12 and "-5" gives 5. The twenty-digit number does not fit a qint64,
    // and the last two are a non-ASCII digit and a fraction sign; these leave the old value.
    const struct {
        const char *typed;
        qint64 interval; // starting from 30
        qint64 offset;   // starting from 14
    } cases[] = {
        {"0", 1, 0},   {"", 30, 14},     {"1a2", 12, 12}, {"abc", 30, 14},
        {"-5", 5, 5},  {"99999999999999999999", 30, 14}, {"\u0667", 30, 14}, {"\u00bd", 30, 14},
    };
    for (const auto &c : cases) {
        // Each case needs an untouched form: ignored input must show the defaults 30 and 14, not
        // what the case before left.
        CustomTimelineFormModel fresh{fixture.now(), fixture.calendar, fixture.templates};
        fresh.setIntervalText(QString::fromUtf8(c.typed));
        fresh.milestones()->setOffsetText(0, QString::fromUtf8(c.typed));
        EXPECT_EQ(fresh.draft().recurEvery, c.interval) << c.typed;
        EXPECT_EQ(fresh.draft().milestones.first().offset, c.offset) << c.typed;
    }
}

TEST_F(CustomTimelineFormTest, MilestoneRowsFollowOffsetUnitAndStart)
{
    MilestoneListModel *rows = form.milestones();
    // Watches the model through all the edits below and aborts the test if its signals and its
    // rows disagree.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A plain index is not kept up to date when rows come and go, so it is used only before the
    // additions and removals below.
    const QModelIndex first = rows->index(0);
    EXPECT_EQ(rows->data(first, MilestoneListModel::SpineLabelRole), QStringLiteral("DAY 14"));
    EXPECT_EQ(rows->data(first, MilestoneListModel::DateTextRole), QStringLiteral("Feb 14, 2024"));

    rows->cycleUnit(0);
    EXPECT_EQ(rows->data(first, MilestoneListModel::SpineLabelRole), QStringLiteral("WK 14"));
    rows->setOffsetText(0, QStringLiteral("1"));
    // The unit goes from days to weeks to months and back to days. One month after 31 January is
    // clamped to 29 February.
    rows->cycleUnit(0);
    EXPECT_EQ(rows->data(first, MilestoneListModel::DateTextRole), QStringLiteral("Feb 29, 2024"));
    rows->cycleUnit(0);
    EXPECT_EQ(rows->data(first, MilestoneListModel::UnitLabelRole), QStringLiteral("days"));

    form.setStartDate(fixture.day(2024, 3, 1));
    // The offset is still 1 day, so moving the start alone has to move the row's date.
    EXPECT_EQ(rows->data(first, MilestoneListModel::DateTextRole), QStringLiteral("Mar 2, 2024"));

    form.addMilestone();
    form.addMilestone();
    EXPECT_NE(form.draft().milestones.at(1).id, form.draft().milestones.at(2).id);
    // The default row and the two added ones make three, each removed from the front; the form may
    // end up with no milestones.
    form.removeMilestone(0);
    form.removeMilestone(0);
    form.removeMilestone(0);
    EXPECT_EQ(form.milestoneCount(), 0);
    EXPECT_EQ(form.countValue(), QStringLiteral("0"));
}

TEST_F(CustomTimelineFormTest, TemplateFillsTheFormButNotItsDates)
{
    // The end date and the save switch are set beforehand to tell apart what a template leaves
    // alone, the dates, from what it resets, the switch.
    form.setEndDate(fixture.day(2024, 5, 1));
    form.setSaveAsTemplate(true);
    const QDateTime start = form.startDate();
    CustomTimelineTemplate saved;
    saved.name = QStringLiteral("Control de hipertensión");
    saved.mode = Mode::recurring;
    saved.recurrenceRule = CustomTimelineDetails::RecurrenceRule{2, DateUnit::week, QStringLiteral("Presión"), std::nullopt};
    form.applyTemplate(saved);

    EXPECT_EQ(form.name(), saved.name);
    EXPECT_EQ(form.mode(), QStringLiteral("recurring"));
    EXPECT_EQ(form.milestoneCount(), 1); // one default milestone for a template without any
    EXPECT_EQ(form.draft().milestones.first().offset, 14);
    EXPECT_EQ(form.draft().recurEvery, 2);
    EXPECT_EQ(form.recurTitle(), QStringLiteral("Presión"));
    EXPECT_EQ(form.recurDescription(), QString());
    EXPECT_FALSE(form.saveAsTemplate());
    EXPECT_EQ(form.startDate(), start);
    EXPECT_TRUE(form.draft().endDate.has_value());
}

TEST_F(CustomTimelineFormTest, AnEndBeforeTheStartOrAnIntervalBelowOneIsRefused)
{
    EXPECT_TRUE(form.problem().isEmpty());
    form.setEndDate(form.startDate().addDays(-1));
    EXPECT_FALSE(form.problem().isEmpty());
    form.clearEndDate();
    EXPECT_TRUE(form.problem().isEmpty());

    form.addEndDate();
    EXPECT_EQ(fixture.calendar.dayOf(*form.draft().endDate), QDate(2024, 2, 29)); // a month after 31 January

    // The interval of 0 comes in through a template because a typed 0 becomes 1 and would never
    // reach the check.
    CustomTimelineTemplate broken;
    broken.name = QStringLiteral("x");
    broken.mode = Mode::recurring;
    broken.recurrenceRule = CustomTimelineDetails::RecurrenceRule{0, DateUnit::day, {}, std::nullopt};
    form.applyTemplate(broken);
    EXPECT_FALSE(form.problem().isEmpty());
    form.selectMode(QStringLiteral("milestones")); // the interval is not used in this mode
    EXPECT_TRUE(form.problem().isEmpty());
}

TEST_F(CustomTimelineFormTest, TemplatePickerListsTheStoreAndRetriesAfterAFailure)
{
    CustomTimelineTemplate saved;
    saved.id = QUuid::createUuid();
    saved.name = QStringLiteral("Posparto");
    saved.createdAt = saved.updatedAt = fixture.now();
    saved.milestones = {{QUuid::createUuid(), 7, DateUnit::day, QStringLiteral("Herida"), std::nullopt}};
    fixture.templates->save(saved, true);

    auto *picker = form.makeTemplatePicker(&form);
    // Only one fetch fails, so the first load ends in "failed" and the second, on the same picker,
    // succeeds.
    fixture.templates->failingFetches = 1;
    picker->load();
    ASSERT_TRUE(test::waitUntil([&] { return picker->state() == u"failed"; }));
    EXPECT_TRUE(picker->templates().isEmpty());
    picker->load(); // "Try again"
    ASSERT_TRUE(test::waitUntil([&] { return picker->state() == u"loaded"; })) << picker->state().toStdString();
    ASSERT_EQ(picker->templates().size(), 1);
    EXPECT_EQ(picker->templates().first().toMap().value(QStringLiteral("subtitle")), QStringLiteral("1 milestone"));

    picker->select(0);
    EXPECT_EQ(form.name(), QStringLiteral("Posparto"));
    EXPECT_EQ(form.draft().milestones.first().title, QStringLiteral("Herida"));
    // The milestone is copied under a new id, so the form's row and the template's stay distinct.
    EXPECT_NE(form.draft().milestones.first().id, saved.milestones.first().id);
}

} // namespace
} // namespace mivra
