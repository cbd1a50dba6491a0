/*
 * Checks the form that turns what a doctor enters for a dating method into a due date, a
 * gestational age, a trimester and finally a timeline. Entries of the different methods share one
 * draft, keyed by field, and the selected method decides which of them feed the preview. The tests
 * set fields through the form, read the preview texts back, and where it matters build the
 * timeline from the same draft to see that both agree. The clock is the fixture's, so ages are
 * counted to a known day.
 */
#include "FollowUps/PregnancyFacts.h"
#include "FollowUps/PregnancyFormModel.h"

#include "Domain/ClinicalDateMath.h"
#include "Domain/ClinicalTimelineType.h"
#include "Clinical/PregnancyTimelineProvider.h"
#include "FollowUpTestSupport.h"
#include "Infrastructure/TranslationCatalogue.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

// The four dating methods against known due dates and gestational ages, seen on 12 March 2026.
struct DatingCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char *name;
    // The method's text form. It serves for selecting the method and, after "pregnancy_", as the
    // expected type of the timeline.
    const char *method;
    // Field keys with their values as text, dates included, because the draft keeps its fields as
    // text.
    QList<std::pair<const char *, const char *>> values;
    // The day from which the pregnancy is counted: the last period itself, or the day the other
    // methods work back to.
    QDate reference;
    const char *dueDate;
    const char *age;
};

// Runs the same checks for each dating method. The form comes after the fixture because it is
// built from the fixture's patient, clock and calendar.
class PregnancyDatingTable : public ::testing::TestWithParam<DatingCase>
{
protected:
    test::FollowUpPractice fixture;
    PregnancyFormModel form{fixture.practice.maria.id, fixture.clock(), fixture.calendar};
};

TEST_P(PregnancyDatingTable, DatesThePregnancy)
{
    const DatingCase &c = GetParam();
    form.selectMethod(QLatin1String(c.method));
    for (const auto &[key, value] : c.values)
        form.setOption(QLatin1String(key), QLatin1String(value));
    ASSERT_TRUE(form.hasPreview());
    EXPECT_EQ(form.dueDateText(), QLatin1String(c.dueDate));
    EXPECT_EQ(form.gestationalAgeText(), QLatin1String(c.age));
    // Holds for the whole table, whose oldest pregnancy is 10 weeks. A later case would need a
    // trimester of its own.
    EXPECT_EQ(form.trimesterText(), QStringLiteral("T1"));

    const auto method = *fromText<PregnancyDatingMethod>(QString::fromLatin1(c.method));
    // The method is passed in explicitly, so the timeline does not depend on which one is
    // selected. The result is empty when the method cannot date the pregnancy, hence the check
    // before it is read.
    const auto timeline = form.draft().timeline(method, fixture.practice.maria.id, fixture.now(), fixture.calendar);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->type, QStringLiteral("pregnancy_") + QLatin1String(c.method));
    EXPECT_EQ(fixture.calendar.dayOf(timeline->referenceDate), c.reference);
}

// The due date is 280 days after the reference day: 1 January leads to 8 October, and the known
// due date runs the same sum backwards. A sonogram subtracts its age, so 12 March less 8 weeks 3
// days (59 days) is 12 January; missing days count as zero. A transfer subtracts 14 days plus the
// embryo's age: 1 February less 19 days is 13 January for day5, less 17 days is 15 January for
// day3. Ages are then counted up to 12 March, for example 1 to 12 March is 1w 4d.
INSTANTIATE_TEST_SUITE_P(
    Methods, PregnancyDatingTable,
    ::testing::Values(
        DatingCase{"LastPeriod", "lmp", {{"lmp_date", "2026-01-01"}}, {2026, 1, 1}, "Oct 8, 2026", "10w 0d"},
        DatingCase{"Sonogram", "ultrasound", {{"us_date", "2026-03-12"}, {"us_ga_weeks", "8"}, {"us_ga_days", "3"}},
                   {2026, 1, 12}, "Oct 19, 2026", "8w 3d"},
        DatingCase{"SonogramWithoutDays", "ultrasound", {{"us_date", "2026-03-01"}, {"us_ga_weeks", "00"}},
                   {2026, 3, 1}, "Dec 6, 2026", "1w 4d"},
        DatingCase{"TransferDay5", "ivf", {{"ivf_transfer_date", "2026-02-01"}, {"ivf_embryo_type", "day5"}},
                   {2026, 1, 13}, "Oct 20, 2026", "8w 2d"},
        DatingCase{"TransferDay3", "ivf", {{"ivf_transfer_date", "2026-02-01"}, {"ivf_embryo_type", "day3"}},
                   {2026, 1, 15}, "Oct 22, 2026", "8w 0d"},
        DatingCase{"KnownDueDate", "known_edd", {{"edd_date", "2026-10-08"}}, {2026, 1, 1}, "Oct 8, 2026", "10w 0d"}),
    [](const auto &info) { return std::string(info.param.name); });

// A form with nothing entered. It starts on the last-period method, so tests that only set
// lmp_date get a preview without selecting anything.
class PregnancyFormTest : public ::testing::Test
{
protected:
    test::FollowUpPractice fixture;
    PregnancyFormModel form{fixture.practice.maria.id, fixture.clock(), fixture.calendar};
};

// Number fields keep at most two ASCII digits: a numeral of another script would otherwise pass
// and date the pregnancy from a number the doctor never typed.
TEST_F(PregnancyFormTest, NumberFieldsKeepTwoAsciiDigits)
{
    // Other characters are dropped before the cut to two digits, so "a1b2c3" keeps "12". Days are
    // also capped at 6, the most that fits beside whole weeks: both "9" and "12" become "6". A
    // leading zero stays, so "06" is not rewritten under the typist. The escapes are Arabic-Indic
    // digits, which Qt's general digit test would accept.
    const struct {
        const char *key;
        const char *typed;
        const char *kept;
    } cases[] = {
        {"us_ga_weeks", "a1b2c3", "12"}, {"us_ga_weeks", "345", "34"}, {"us_ga_days", "9", "6"},
        {"us_ga_days", "12", "6"},       {"us_ga_days", "06", "06"},   {"us_ga_weeks", "\u0667", ""},
        {"us_ga_weeks", "\u0661\u0662", ""}, {"us_ga_days", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(form.setNumber(QLatin1String(c.key), QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    EXPECT_TRUE(form.draft().fieldValues.contains(QStringLiteral("us_ga_days"))); // cleared, not removed
}

// The sonogram's date is set first, so the weeks alone decide the outcome: 46 gives no preview and
// 45 does, which makes 45 the highest accepted week.
TEST_F(PregnancyFormTest, WeeksOutsideTheSonogramRangeGiveNoPreview)
{
    form.selectMethod(QStringLiteral("ultrasound"));
    form.setDate(QStringLiteral("us_date"), fixture.day(2026, 3, 1));
    form.setNumber(QStringLiteral("us_ga_weeks"), QStringLiteral("46"));
    EXPECT_FALSE(form.hasPreview());
    form.setNumber(QStringLiteral("us_ga_weeks"), QStringLiteral("45"));
    EXPECT_TRUE(form.hasPreview());
}

// A last period, sonogram or transfer after today is refused with a warning on its field; a due
// date lies ahead by nature.
TEST_F(PregnancyFormTest, FutureDatesThatMustLieBehindAreRefused)
{
    // Only one day after the fixture's 12 March, so a check that is off by a day would show here.
    const QDateTime tomorrow = fixture.day(2026, 3, 13, 8);
    for (const auto &[method, key] : {std::pair{"lmp", "lmp_date"}, std::pair{"ultrasound", "us_date"},
                                      std::pair{"ivf", "ivf_transfer_date"}}) {
        form.selectMethod(QLatin1String(method));
        // Needed by the sonogram alone and harmless for the others. Without it the sonogram would
        // be incomplete for lack of weeks, and the refusal would say nothing about the date.
        form.setNumber(QStringLiteral("us_ga_weeks"), QStringLiteral("8"));
        form.setDate(QLatin1String(key), tomorrow);
        EXPECT_FALSE(form.hasPreview()) << method;
        EXPECT_FALSE(form.isComplete(*fromText<PregnancyDatingMethod>(QString::fromLatin1(method)))) << method;
        // A missing field or warning reads as an empty string through this chain, so the
        // expectation fails then too instead of passing by accident.
        EXPECT_FALSE(form.values().value(QLatin1String(key)).toMap().value(QStringLiteral("warning")).toString().isEmpty())
            << method;
        form.setDate(QLatin1String(key), fixture.now()); // today is fine
        EXPECT_TRUE(form.hasPreview()) << method;
    }
    form.selectMethod(QStringLiteral("known_edd"));
    form.setDate(QStringLiteral("edd_date"), fixture.day(2026, 10, 8));
    EXPECT_TRUE(form.hasPreview());
}

// The draft is shared by the methods, so a method must look at its own fields only. The last
// period is complete here, while the sonogram has a date but no weeks and must not borrow
// anything.
TEST_F(PregnancyFormTest, EntriesOfOtherMethodsNeitherCompleteNorDateAMethod)
{
    form.setDate(QStringLiteral("lmp_date"), fixture.day(2026, 1, 1));
    // A sonogram date alone does not complete the sonogram, whatever other methods hold.
    form.setDate(QStringLiteral("us_date"), fixture.day(2026, 3, 1));
    EXPECT_EQ(form.completeMethods(), QList<PregnancyDatingMethod>{PregnancyDatingMethod::lastMenstrualPeriod});
    // Both dates are in the draft, yet the inputs of the last-period method hold only its own key.
    EXPECT_EQ(form.draft().inputsFor(PregnancyDatingMethod::lastMenstrualPeriod).keys(), QStringList{"lmp_date"});

    form.selectMethod(QStringLiteral("ivf"));
    // Fills in day5 only while the field has no value. The second call, after day3 was chosen,
    // must leave that choice alone, or showing the field again would undo it.
    form.ensureDefault(QStringLiteral("ivf_embryo_type"));
    EXPECT_EQ(form.draft().fieldValues.value(QStringLiteral("ivf_embryo_type")), QStringLiteral("day5"));
    form.setOption(QStringLiteral("ivf_embryo_type"), QStringLiteral("day3"));
    form.ensureDefault(QStringLiteral("ivf_embryo_type"));
    EXPECT_EQ(form.draft().fieldValues.value(QStringLiteral("ivf_embryo_type")), QStringLiteral("day3"));
    form.selectMethod(QStringLiteral("lmp"));
    EXPECT_EQ(form.values().value(QStringLiteral("lmp_date")).toMap().value(QStringLiteral("text")), QStringLiteral("2026-01-01"));
}

// A milestone stays in the list until its period is over, not just until it begins. At 12 weeks
// the first ultrasound is still listed, at 20 weeks the first two are gone and the anatomy scan
// leads, and at 41 weeks nothing is left. The list never exceeds three names.
TEST_F(PregnancyFormTest, PreviewShowsTheNextThreeMilestones)
{
    const struct {
        int weeksAgo;
        const char *age;
        const char *trimester;
        QStringList upcoming;
    } cases[] = {
        {0, "0w 0d", "T1", {"First Prenatal Ultrasound", "First Trimester Screening", "Anatomy Scan"}},
        {12, "12w 0d", "T1", {"First Prenatal Ultrasound", "First Trimester Screening", "Anatomy Scan"}},
        {20, "20w 0d", "T2", {"Anatomy Scan", "Glucose Challenge Test", "Group B Strep Test"}},
        {41, "41w 0d", "T3", {}},
    };
    for (const auto &c : cases) {
        form.setDate(QStringLiteral("lmp_date"), *fixture.calendar.addWeeks(fixture.now(), -c.weeksAgo));
        EXPECT_EQ(form.gestationalAgeText(), QLatin1String(c.age));
        EXPECT_EQ(form.trimesterText(), QLatin1String(c.trimester));
        EXPECT_EQ(form.upcomingMilestones(), c.upcoming) << c.weeksAgo;
    }
}

// The sheet's preview writes the gestational age as the card and the agenda do, in either language.
TEST_F(PregnancyFormTest, PreviewWritesTheAgeAsTheCardDoes)
{
    // Restores the language when the test ends, even when an ASSERT returns early. The catalogue
    // is installed for the whole process, so later tests would otherwise read Spanish texts.
    const struct English {
        ~English() { TranslationCatalogue::uninstall(); }
    } backToEnglish;
    const struct {
        QLocale language;
        const char *age;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "24w 3d"},
        {QLocale(QLocale::Spanish, QLocale::DominicanRepublic), "24s 3d"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(TranslationCatalogue::install(c.language));
        form.selectMethod(QStringLiteral("lmp"));
        // 24 * 7 + 3 = 171 days back, which is 24 weeks and 3 days; only the letter for weeks
        // differs between the languages.
        form.setDate(QStringLiteral("lmp_date"), fixture.now().addDays(-(24 * 7 + 3)));
        EXPECT_EQ(form.gestationalAgeText(), QLatin1String(c.age)) << c.age;
        const auto timeline = form.draft().timeline(PregnancyDatingMethod::lastMenstrualPeriod, fixture.practice.maria.id,
                                                    fixture.now(), fixture.calendar);
        ASSERT_TRUE(timeline);
        // The provider works out the label from the finished timeline, the form from its draft, so
        // this catches the two drifting apart in value as well as in wording.
        EXPECT_EQ(PregnancyTimelineProvider().progressLabel(*timeline, fixture.now()), QLatin1String(c.age));
    }
}

} // namespace
} // namespace mivra
