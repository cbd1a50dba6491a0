/*
 * Checks how a visit period becomes a date range, how a patient count becomes a sentence, and how
 * visits and patients are looked up in the database. The first two are table-driven and need no
 * storage, since they call static functions with a fixed calendar and moment. The query tests save
 * real rows through SQLite repositories and hand those to the code under test by way of an
 * `AppDependencyStore`. There `perform` is followed from period to range, to the visits found, to
 * the dialog and card text.
 */
#include "Shortcuts/PatientEntityQuery.h"
#include "Shortcuts/VisitEntityQuery.h"
#include "Shortcuts/VisitsInPeriodIntent.h"

#include "Domain/Uuid.h"
#include "Infrastructure/TranslationCatalogue.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "Repositories/VisitRepositorySQLite.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// One row of the calendar table. `start` and `end` are both set or both empty, empty meaning that
// no range may come back. `end` is exclusive, so a single day ends at the next day's midnight.
struct RangeCase {
    const char *name;
    VisitPeriod period;
    qint64 weeks;
    std::optional<QDate> reference;
    Qt::DayOfWeek firstDay;
    std::optional<QDate> start;
    std::optional<QDate> end;
};

class VisitPeriodRangeTest : public ::testing::TestWithParam<RangeCase> {};

// "Now" is Sunday 2026-03-15, 18:30 in New York, where summer time began that Sunday the 8th.
TEST_P(VisitPeriodRangeTest, RangesFollowTheCalendar)
{
    const RangeCase &c = GetParam();
    const Calendar calendar(QTimeZone("America/New_York"), c.firstDay);
    const QDateTime now = *calendar.moment(QDate(2026, 3, 15), QTime(18, 30));
    // The reference is put at noon, so a range that merely counted back from it, without cutting
    // to the start of a day, would fail.
    std::optional<QDateTime> reference;
    if (c.reference)
        reference = *calendar.moment(*c.reference, QTime(12, 0));
    const auto range = VisitsInPeriodIntent::dateRange(c.period, now, calendar, c.weeks, reference);
    // A mismatch has to stop the test here, because the lines below dereference `c.start` and
    // `c.end`, which are empty in the rows without a range.
    ASSERT_EQ(range.has_value(), c.start.has_value()) << c.name;
    if (!range)
        return;
    EXPECT_EQ(range->start, calendar.startOfDay(*c.start)) << c.name;
    EXPECT_EQ(range->end, calendar.startOfDay(*c.end)) << c.name;
    // Midnight is read in the calendar's own zone. The week from 8 to 15 March lasts 167 hours in
    // New York, so stepping back 7 times 24 hours from midnight on the 15th would land at 23:00 on
    // the 7th.
    EXPECT_EQ(range->start.toTimeZone(calendar.timeZone()).time(), QTime(0, 0)) << c.name;
}

const QDate mar15(2026, 3, 15);
const QDate mar8(2026, 3, 8);

// `weeksBefore` covers whole weeks and leaves out the week of its reference. 4 February 2026 is a
// Wednesday in the week of Monday the 2nd, so three weeks run from 12 January up to the 2nd.
// "today" carries a reference only to show that it is ignored, while "specific day" without one
// falls back to now. The largest qint64 must give no range rather than overflow.
INSTANTIATE_TEST_SUITE_P(
    Periods, VisitPeriodRangeTest,
    ::testing::Values(
        RangeCase{"today", VisitPeriod::today, 1, QDate(2025, 1, 1), Qt::Monday, mar15, QDate(2026, 3, 16)},
        RangeCase{"yesterday", VisitPeriod::yesterday, 1, std::nullopt, Qt::Monday, QDate(2026, 3, 14), mar15},
        // A Sunday in a Monday-first week belongs to the week that began six days earlier.
        RangeCase{"this week, Monday first", VisitPeriod::thisWeek, 1, std::nullopt, Qt::Monday, QDate(2026, 3, 9), QDate(2026, 3, 16)},
        RangeCase{"this week, Sunday first", VisitPeriod::thisWeek, 1, std::nullopt, Qt::Sunday, mar15, QDate(2026, 3, 22)},
        // Holds the summer-time change: still midnight to midnight.
        RangeCase{"last week, Sunday first", VisitPeriod::lastWeek, 1, std::nullopt, Qt::Sunday, mar8, mar15},
        RangeCase{"last week, Monday first", VisitPeriod::lastWeek, 1, std::nullopt, Qt::Monday, QDate(2026, 3, 2), QDate(2026, 3, 9)},
        RangeCase{"one week before now", VisitPeriod::weeksBefore, 1, std::nullopt, Qt::Monday, QDate(2026, 3, 2), QDate(2026, 3, 9)},
        RangeCase{"three weeks before a date", VisitPeriod::weeksBefore, 3, QDate(2026, 2, 4), Qt::Monday, QDate(2026, 1, 12), QDate(2026, 2, 2)},
        RangeCase{"no weeks", VisitPeriod::weeksBefore, 0, std::nullopt, Qt::Monday, std::nullopt, std::nullopt},
        RangeCase{"negative weeks", VisitPeriod::weeksBefore, -2, std::nullopt, Qt::Monday, std::nullopt, std::nullopt},
        RangeCase{"absurd weeks", VisitPeriod::weeksBefore, std::numeric_limits<qint64>::max(), std::nullopt, Qt::Monday, std::nullopt, std::nullopt},
        RangeCase{"specific day", VisitPeriod::specificDay, 1, QDate(2026, 3, 8), Qt::Monday, mar8, QDate(2026, 3, 9)},
        RangeCase{"specific day without date", VisitPeriod::specificDay, 1, std::nullopt, Qt::Monday, mar15, QDate(2026, 3, 16)}));

struct SentenceCase {
    // Becomes part of the test's name through the lambda below, so keep it unique and limited to
    // letters, digits and underscores.
    const char *name;
    QLocale::Language language;
    VisitPeriod period;
    qint64 patients;
    const char *expected;
};

class CountSentenceTest : public ::testing::TestWithParam<SentenceCase>
{
protected:
    // The catalogue is installed through a static call and would outlast the test. Other tests
    // here compare with English text and would then depend on the order they run in.
    void TearDown() override { TranslationCatalogue::uninstall(); }
};

TEST_P(CountSentenceTest, SingularForExactlyOnePatient)
{
    const SentenceCase &c = GetParam();
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(c.language)));
    // The expected text holds accented letters as UTF-8 bytes, hence the explicit decoding.
    EXPECT_EQ(VisitsInPeriodIntent::countSentence(c.period, c.patients), QString::fromUtf8(c.expected));
}

// Zero takes the plural in both languages, and in Spanish the verb changes along with the noun. 21
// catches a rule that looks only at the last digit.
INSTANTIATE_TEST_SUITE_P(
    EnglishAndSpanish, CountSentenceTest,
    ::testing::Values(
        SentenceCase{"englishOne", QLocale::English, VisitPeriod::thisWeek, 1, "1 patient visited this week"},
        SentenceCase{"englishNone", QLocale::English, VisitPeriod::thisWeek, 0, "0 patients visited this week"},
        SentenceCase{"englishMany", QLocale::English, VisitPeriod::today, 21, "21 patients visited today"},
        SentenceCase{"spanishOne", QLocale::Spanish, VisitPeriod::thisWeek, 1, "1 paciente consultó esta semana"},
        SentenceCase{"spanishOneOnADay", QLocale::Spanish, VisitPeriod::specificDay, 1, "1 paciente consultó ese día"},
        SentenceCase{"spanishNone", QLocale::Spanish, VisitPeriod::lastWeek, 0, "0 pacientes consultaron la semana pasada"},
        SentenceCase{"spanishMany", QLocale::Spanish, VisitPeriod::thisWeek, 2, "2 pacientes consultaron esta semana"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VisitPeriodTest, ParsesExactlyTheCaseNames)
{
    EXPECT_EQ(fromText<VisitPeriod>(QStringLiteral("weeksBefore")), VisitPeriod::weeksBefore);
    // Parsing is case-sensitive: `today` is the case name, "Today" is not.
    EXPECT_FALSE(fromText<VisitPeriod>(QStringLiteral("Today")));
    EXPECT_EQ(displayText(VisitPeriod::lastWeek), QStringLiteral("Last week"));
}

// Gives each query test real repositories on the base fixture's `pool`, plus helpers that save a
// row and return the value they saved, so that its id can be compared later.
class ShortcutQueryTest : public test::RepositoryTest
{
protected:
    std::shared_ptr<PatientRepositorySQLite> patients;
    std::shared_ptr<VisitRepositorySQLite> visits;
    AppDependencyStore store;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        patients = std::make_shared<PatientRepositorySQLite>(pool);
        visits = std::make_shared<VisitRepositorySQLite>(pool);
        // Both closures capture `this` and read the members only when called, so a copy of the
        // store must not be used after the fixture is gone.
        store = {[this] { return std::static_pointer_cast<PatientRepository>(patients); },
                 [this] { return std::static_pointer_cast<VisitRepository>(visits); }};
    }

    Patient patient(const QString &name)
    {
        Patient p = test::makePatient(name, at(1));
        patients->save(p, false);
        return p;
    }

    Visit visit(const Patient &p, const QDateTime &date, VisitType type = VisitType::consultation)
    {
        Visit v = test::makeVisit(p.id, date, type);
        visits->save(v, false);
        return v;
    }
};

TEST_F(ShortcutQueryTest, CountsPatientsOnceAndListsEveryVisit)
{
    // 10 September 2026 is a Thursday, so with Monday first this week runs from the 7th up to the
    // 14th and holds all four visits.
    const Calendar calendar(QTimeZone("America/Santo_Domingo"), Qt::Monday);
    const QDateTime now = *calendar.moment(QDate(2026, 9, 10), QTime(17, 0));
    const Patient ana = patient(QStringLiteral("Ana"));
    const Patient berta = patient(QStringLiteral("Berta"));
    const Visit first = visit(ana, *calendar.moment(QDate(2026, 9, 8), QTime(9, 0)));
    const Visit second = visit(ana, *calendar.moment(QDate(2026, 9, 10), QTime(0, 0)), VisitType::outpatientProcedure);
    const Visit third = visit(berta, *calendar.moment(QDate(2026, 9, 9), QTime(11, 0)));
    visit(berta, *calendar.moment(QDate(2026, 9, 11), QTime(0, 0))); // tomorrow: not this day

    const VisitsInPeriodIntent intent(store);
    const auto week = intent.perform(VisitPeriod::thisWeek, 1, std::nullopt, now, calendar);
    ASSERT_EQ(week.visits.size(), 4); // the 11th is still this week
    const auto today = intent.perform(VisitPeriod::today, 1, std::nullopt, now, calendar);
    ASSERT_EQ(today.visits.size(), 1);
    EXPECT_EQ(today.visits.first().id(), second.id); // midnight belongs to its own day
    EXPECT_EQ(today.visits.first().visitTypeName(), QStringLiteral("outpatientProcedure"));
    EXPECT_EQ(today.dialog, QStringLiteral("1 patient visited today"));

    // The reference, Wednesday the 16th, lies in the week of the 14th. One week before it is again
    // the 7th to the 14th: four visits, but only two patients in the dialog.
    const auto upToToday = intent.perform(VisitPeriod::weeksBefore, 1, *calendar.moment(QDate(2026, 9, 16), QTime(8, 0)),
                                          now, calendar);
    EXPECT_EQ(upToToday.visits.size(), 4);
    EXPECT_EQ(upToToday.dialog, QStringLiteral("2 patients visited in that period"));
    EXPECT_EQ(upToToday.supportingText, QStringLiteral("Here are the visits."));
    EXPECT_EQ(upToToday.visits.first().id(), first.id);
    // The visit of the 9th was saved last yet comes second, so the list follows the visit dates
    // and not the order of saving.
    EXPECT_EQ(upToToday.visits.at(1).id(), third.id);
    EXPECT_TRUE(upToToday.card.startsWith(QStringLiteral("Ana \u00b7 ")));
    EXPECT_TRUE(upToToday.card.contains(QStringLiteral("Outpatient Procedure")));

    // Yesterday is 31 December 2025 here, before every saved visit. An empty period still gets a
    // counted sentence, and the card shows a fallback text.
    const auto none = intent.perform(VisitPeriod::yesterday, 1, std::nullopt, *calendar.moment(QDate(2026, 1, 1), QTime(8, 0)), calendar);
    EXPECT_TRUE(none.visits.isEmpty());
    EXPECT_EQ(none.dialog, QStringLiteral("0 patients visited yesterday"));
    EXPECT_EQ(none.card, QStringLiteral("No visits\nNo visits match this period."));
}

TEST_F(ShortcutQueryTest, APeriodWithoutDatesReadsNothing)
{
    // The visit provider fails the test when called: zero weeks has no range, so `perform` must
    // answer before it asks for a repository.
    const VisitsInPeriodIntent intent({nullptr, [] () -> std::shared_ptr<VisitRepository> {
                                           ADD_FAILURE() << "the repository was asked";
                                           return nullptr;
                                       }});
    const auto result = intent.perform(VisitPeriod::weeksBefore, 0);
    EXPECT_EQ(result.dialog, QStringLiteral("There was a problem understanding that period."));
    // Together with its own dialog, the missing supporting text tells a period that was not
    // understood from one without visits.
    EXPECT_FALSE(result.supportingText);
    EXPECT_TRUE(result.visits.isEmpty());
}

TEST_F(ShortcutQueryTest, EntityQueries)
{
    const Patient ana = patient(QStringLiteral("Ana"));
    // Each of these names contains "ana". With Ana herself 26 patients match, enough to reach the
    // text search's limit of 20, while the suggestions below still return all 26 left once Gone is
    // deleted.
    for (int i = 0; i < 25; ++i)
        patient(QStringLiteral("Mariana %1").arg(i));
    const Visit first = visit(ana, at(3));
    Patient gone = patient(QStringLiteral("Gone"));
    const Visit orphan = visit(gone, at(4));
    // A visit whose patient row is missing, as a damaged or half-synchronised database can hold.
    pool->writeWithoutTransaction([&](SQLite::Database &db) {
        db.exec("PRAGMA foreign_keys = OFF");
        db.exec("DELETE FROM patientRecord WHERE id = '" + Uuid::toDatabaseText(gone.id).toStdString() + "'");
        db.exec("PRAGMA foreign_keys = ON");
    });

    const PatientEntityQuery patientQuery(store);
    EXPECT_TRUE(patientQuery.entities(QList<QUuid>{}).isEmpty());
    EXPECT_EQ(patientQuery.entities(QList<QUuid>{ana.id, QUuid::createUuid()}).size(), 1);
    EXPECT_EQ(patientQuery.suggestedEntities().size(), 26);
    EXPECT_EQ(patientQuery.entities(QStringLiteral("ana")).size(), 20);

    Patient renamed = ana;
    renamed.name = QStringLiteral("Ana María");
    // Entities compare by identity: a renamed patient is still the same entity.
    EXPECT_EQ(PatientEntity(ana), PatientEntity(renamed));

    // The unknown id in the middle is dropped and the other two come back in the order asked. The
    // orphan stays in the result with an empty patient name.
    const QList<VisitEntity> found = VisitEntityQuery(store).entities({orphan.id, QUuid::createUuid(), first.id});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].id(), orphan.id);
    EXPECT_EQ(found[0].patientName(), QString());
    EXPECT_EQ(found[1].patientName(), QStringLiteral("Ana"));
}

} // namespace
