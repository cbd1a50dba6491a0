/*
 * Runs PatientRepositorySQLite under a Spanish locale and checks how patients are saved, listed,
 * searched, observed and deleted. Many tests turn on the visit summary: visits are inserted
 * straight into their table, and the repository must then report count, last date, type and
 * insurer from them whatever a saved patient carries. Others pin down the sort order, the literal
 * matching of search text, and what happens to rows that can't be decoded.
 */
#include "Repositories/PatientRepositorySQLite.h"
#include "Rows/ClinicalTimelineRecord.h"
#include "Rows/VisitRecord.h"

#include "ScopedTimeZone.h"
#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

#include <SQLiteCpp/Exception.h>

#include <QLocale>
#include <QStringList>

namespace mivra::test {
namespace {

class PatientRepositoryTest : public RepositoryTest
{
protected:
    std::unique_ptr<PatientRepositorySQLite> repository;

    void SetUp() override
    {
        // Connections pick up the locale when they open.
        QLocale::setDefault(QLocale(QStringLiteral("es_DO")));
        RepositoryTest::SetUp();
        repository = std::make_unique<PatientRepositorySQLite>(pool);
    }

    // The default locale belongs to the whole process, so leaving it set would change the
    // behaviour of tests that run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Passing false keeps `updatedAt` at day 1 instead of stamping it from the clock.
    Patient addPatient(const QString &name)
    {
        Patient patient = makePatient(name, at(1));
        repository->save(patient, false);
        return patient;
    }

    // Goes around the patient repository and touches only the visit table. A summary that changes
    // afterwards must therefore follow from the stored visits.
    Visit addVisit(const Visit &visit)
    {
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(visit)); });
        return visit;
    }

    // Keeps the order of the rows, so one comparison checks both the content and the sorting of a
    // result.
    static QStringList names(const QList<PatientListItem> &items)
    {
        QStringList result;
        for (const PatientListItem &item : items)
            result << item.name;
        return result;
    }

    static QStringList names(const QList<Patient> &patients)
    {
        QStringList result;
        for (const Patient &patient : patients)
            result << patient.name;
        return result;
    }
};

TEST_F(PatientRepositoryTest, SaveInsertsThenUpdatesOneRowAndKeepsOrStampsUpdatedAt)
{
    Patient patient = makePatient(QStringLiteral("Ana Pérez"), at(2, 8, 30, 250));
    repository->save(patient, false);
    patient.phone = QStringLiteral("809-555-0101");
    // The same id a second time updates the row, so the count stays at 1. The time keeps its
    // milliseconds because false turns the stamping off.
    repository->save(patient, false);

    EXPECT_EQ(repository->count(), 1);
    const std::optional<Patient> stored = repository->fetch(patient.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->phone, QStringLiteral("809-555-0101"));
    EXPECT_EQ(stored->updatedAt, at(2, 8, 30, 250));

    clock.advance(std::chrono::minutes(1));
    // Stamping is the default when the second argument is left out.
    repository->save(patient);
    EXPECT_EQ(repository->fetch(patient.id)->updatedAt, clock.now());
    EXPECT_FALSE(repository->fetch(QUuid::createUuid()));
}

TEST_F(PatientRepositoryTest, StoredSummaryFollowsTheVisitsWhateverASavedValueCarries)
{
    Patient patient = makePatient(QStringLiteral("Beatriz"), at(1));
    // These four summary fields describe visits that don't exist. Saving them must not bring them
    // into any of the reads below.
    patient.visitCount = 5;
    patient.lastVisitDate = at(4);
    patient.mostRecentInsurer = Insurer::senasa;
    patient.mostRecentVisitType = VisitType::emergency;
    repository->save(patient, false);

    // The size is asserted before each `front()`, which isn't allowed on an empty list. A failed
    // ASSERT leaves only this lambda, not the whole test.
    const auto expectNoVisits = [&] {
        ASSERT_EQ(repository->fetchAll().size(), 1);
        EXPECT_EQ(repository->fetchAll().front().visitCount, 0);
        const TolerantFetch<Patient> stored = repository->fetchAllTolerant();
        ASSERT_EQ(stored.items.size(), 1U);
        EXPECT_EQ(stored.items.front().visitCount, 0);
        EXPECT_FALSE(stored.items.front().lastVisitDate);
        EXPECT_FALSE(stored.items.front().mostRecentInsurer);
        EXPECT_FALSE(stored.items.front().mostRecentVisitType);
        EXPECT_FALSE(repository->fetchListItems().front().lastVisitDate);
    };
    expectNoVisits();

    // A value read before a visit was added, saved after it, keeps the visit in the summary.
    const Patient stale = *repository->fetch(patient.id);
    addVisit(makeVisit(patient.id, at(6), VisitType::consultation, Insurer::humano));
    Patient edited = stale;
    edited.phone = QStringLiteral("809-555-0102");
    // `edited` still carries a count of 0 from before the visit. Its new phone number is saved,
    // while the count stays 1.
    repository->save(edited, false);
    const TolerantFetch<Patient> stored = repository->fetchAllTolerant();
    ASSERT_EQ(stored.items.size(), 1U);
    EXPECT_EQ(stored.items.front().visitCount, 1);
    EXPECT_EQ(stored.items.front().phone, QStringLiteral("809-555-0102"));
    EXPECT_EQ(repository->fetchListItems().front().lastVisitDate, at(6));
    EXPECT_EQ(repository->fetchListItems().front().mostRecentInsurer, Insurer::humano);
}

TEST_F(PatientRepositoryTest, MomentsInTheHourTheLocalZoneSkipsReadBack)
{
    // 02:30 on 8 March 2026 does not exist on New York's wall clock; stored UTC text must not care.
    const ScopedTimeZone zone("America/New_York");
    // Built in UTC, where this moment does exist. Reading the stored text as local time would
    // shift it or make it invalid.
    const QDateTime skipped(QDate(2026, 3, 8), QTime(2, 30), QTimeZone::utc());
    const Patient patient = makePatient(QStringLiteral("Dalia"), skipped);
    repository->save(patient, false);
    addPatient(QStringLiteral("Elena"));
    addVisit(makeVisit(patient.id, skipped));

    const QList<Patient> all = repository->fetchAll();
    ASSERT_EQ(all.size(), 2);
    const QList<PatientListItem> items = repository->fetchListItems();
    ASSERT_EQ(names(items), (QStringList{QStringLiteral("Dalia"), QStringLiteral("Elena")}));
    EXPECT_EQ(items.front().lastVisitDate, skipped);
    // The visit date and the patient's own time must both come back as exactly the moment that was
    // saved.
    EXPECT_EQ(repository->fetch(patient.id)->updatedAt, skipped);
}

TEST_F(PatientRepositoryTest, NewestVisitBreaksDateTiesByIdAndInsurerSkipsVisitsWithout)
{
    const Patient patient = addPatient(QStringLiteral("Carla"));
    // The only visit with an insurer. Both visits of day 5 have none, so the summary mixes
    // sources: date and type come from day 5, the insurer from day 3.
    Visit older = makeVisit(patient.id, at(3), VisitType::consultation, Insurer::humano);
    Visit tieLow = makeVisit(patient.id, at(5), VisitType::outpatientProcedure);
    Visit tieHigh = makeVisit(patient.id, at(5), VisitType::emergency);
    // Two visits share day 5 and the higher id decides, so the type is emergency and not
    // outpatient procedure. The ids are fixed because random ones would leave the winner to
    // chance.
    tieLow.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    tieHigh.id = QUuid(QStringLiteral("ffffffff-0000-4000-8000-000000000001"));
    addVisit(older);
    addVisit(tieLow);
    addVisit(tieHigh);

    const std::optional<Patient> stored = repository->fetch(patient.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->visitCount, 3);
    EXPECT_EQ(stored->lastVisitDate, at(5));
    EXPECT_EQ(stored->mostRecentVisitType, VisitType::emergency);
    EXPECT_EQ(stored->mostRecentInsurer, Insurer::humano);

    const QList<PatientListItem> items = repository->fetchListItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front().lastVisitDate, at(5));
    EXPECT_EQ(items.front().mostRecentVisitType, VisitType::emergency);
    EXPECT_EQ(items.front().mostRecentInsurer, Insurer::humano);
}

TEST_F(PatientRepositoryTest, UnknownInsurerCodeOnTheNewestVisitDiffersBetweenPatientAndListRow)
{
    const Patient patient = addPatient(QStringLiteral("Dario"));
    addVisit(makeVisit(patient.id, at(3), VisitType::consultation, Insurer::arsFuturo));
    const Visit newest = addVisit(makeVisit(patient.id, at(6), VisitType::consultation, Insurer::humano));
    // The enum has no value for this code, so it can only be put there with SQL.
    exec("UPDATE visitRecord SET insurer = 'arsRetired' WHERE id = '" + newest.id.toString(QUuid::WithoutBraces).toStdString()
         + "'");

    // The fetched patient passes over the unreadable code and takes the insurer of the day 3
    // visit. The list row stays with the newest visit's code and, unable to read it, shows no
    // insurer.
    EXPECT_EQ(repository->fetch(patient.id)->mostRecentInsurer, Insurer::arsFuturo);
    EXPECT_EQ(repository->fetchListItems().front().mostRecentInsurer, std::nullopt);
    // The stored copy in the row is the list's.
    EXPECT_EQ(repository->fetchAllTolerant().items.front().mostRecentInsurer, std::nullopt);
}

TEST_F(PatientRepositoryTest, ListSortsInTheUsersLanguageWhileNameMatchSortsByAsciiCase)
{
    for (const char *name : {"Beto", "Élodie", "Ángel", "ana", "alba", "Beatriz"})
        addPatient(QString::fromUtf8(name));

    // Accented letters sort beside their plain forms here, so Ángel comes between ana and Beatriz.
    EXPECT_EQ(names(repository->fetchListItems()),
              (QStringList{QStringLiteral("alba"), QStringLiteral("ana"), QStringLiteral("Ángel"),
                           QStringLiteral("Beatriz"), QStringLiteral("Beto"), QStringLiteral("Élodie")}));
    // An empty name matches everyone. This order ignores case only for ASCII letters, and accented
    // capitals come after all of them, which puts Ángel and Élodie last.
    EXPECT_EQ(names(repository->fetchByName(QString())),
              (QStringList{QStringLiteral("alba"), QStringLiteral("ana"), QStringLiteral("Beatriz"),
                           QStringLiteral("Beto"), QStringLiteral("Ángel"), QStringLiteral("Élodie")}));
}

TEST_F(PatientRepositoryTest, LatestSeenRowsAreThoseOfTheWholeListWithoutReadingIt)
{
    // Beto, Élodie and Carla share day 6, Gema has day 5, Ana 4 and Dario 2. Fabio has no visit at
    // all.
    const std::pair<const char *, std::optional<int>> seen[] = {
        {"Ana", 4}, {"Beto", 6}, {"Élodie", 6}, {"Dario", 2}, {"Carla", 6}, {"Fabio", std::nullopt}, {"Gema", 5}};
    for (const auto &[name, day] : seen) {
        const Patient patient = addPatient(QString::fromUtf8(name));
        if (day)
            addVisit(makeVisit(patient.id, at(*day), VisitType::consultation));
    }

    // Three patients share the latest day: a limit inside them keeps the first in name order.
    EXPECT_EQ(names(repository->fetchLatestSeenListItems(2)), (QStringList{QStringLiteral("Beto"), QStringLiteral("Carla")}));
    // Compares each limit with the same choice made from the complete list. Limits 1 and 2 cut
    // into the tie on day 6, 3 ends exactly after it, and 10 asks for more than the seven patients
    // there are.
    for (const qsizetype limit : {0, 1, 2, 3, 4, 6, 10})
        EXPECT_EQ(repository->fetchLatestSeenListItems(limit), latestSeen(repository->fetchListItems(), limit))
            << "limit " << limit;
}

TEST_F(PatientRepositoryTest, ObservedListRowsFollowPatientsAndTheirVisits)
{
    addPatient(QStringLiteral("Beto"));
    ObservedValues<QList<PatientListItem>> everyone;
    ObservedValues<QList<PatientListItem>> matching;
    // Empty text observes the whole list; "al" observes only the names that contain it.
    const RepositoryObservation all = repository->observeListItems(QString(), everyone.sink());
    const RepositoryObservation filtered = repository->observeListItems(QStringLiteral("al"), matching.sink());
    const auto nextNames = [](ObservedValues<QList<PatientListItem>> &values) {
        return names(values.next().value_or(QList<PatientListItem>{}));
    };
    // The first value is the state at the start of the observation, before anything changes.
    EXPECT_EQ(nextNames(everyone), QStringList{QStringLiteral("Beto")});
    EXPECT_EQ(nextNames(matching), QStringList{});

    const Patient alba = addPatient(QStringLiteral("alba"));
    EXPECT_EQ(nextNames(everyone), (QStringList{QStringLiteral("alba"), QStringLiteral("Beto")}));
    EXPECT_EQ(nextNames(matching), QStringList{QStringLiteral("alba")});

    // A visit changes the row's summary.
    addVisit(makeVisit(alba.id, at(7), VisitType::emergency, Insurer::humano));
    // Skips lists in which the visit hasn't arrived yet. The check for an empty list comes before
    // `front()`, which needs an element.
    const std::optional<QList<PatientListItem>> rows = matching.nextMatching(
        [](const QList<PatientListItem> &items) { return !items.isEmpty() && items.front().lastVisitDate; });
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->front().lastVisitDate, at(7));
    EXPECT_EQ(rows->front().mostRecentInsurer, Insurer::humano);
}

// One patient observed: her stored state, her rename, then none once she is deleted (a record open
// on screen learns of a deletion made elsewhere).
TEST_F(PatientRepositoryTest, AnObservedPatientFollowsHerRenameAndDeletion)
{
    Patient ana = addPatient(QStringLiteral("Ana"));
    addPatient(QStringLiteral("Beto"));
    ObservedValues<std::optional<Patient>> observed;
    const RepositoryObservation observation = repository->observe(ana.id, observed.sink());
    // Two layers of optional: the outer one says whether a value arrived, the inner one whether
    // the patient exists. Both are checked before the name is read.
    const std::optional<std::optional<Patient>> first = observed.next();
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->name, QStringLiteral("Ana"));

    ana.name = QStringLiteral("Ana María");
    repository->update(ana);
    EXPECT_TRUE(observed.nextMatching([](const std::optional<Patient> &patient) {
        return patient && patient->name == QStringLiteral("Ana María");
    }));
    // After the deletion the observer receives an empty inner optional; a missing delivery would
    // make nextMatching fail instead.
    repository->deleteWithDependants(ana.id);
    EXPECT_TRUE(observed.nextMatching([](const std::optional<Patient> &patient) { return !patient; }));
}

struct SearchCase {
    const char *text;
    QStringList expected;
};

// GoogleTest finds this function through the namespace of SearchCase and shows the search text in
// its messages. Without it the value would be printed as raw bytes.
void PrintTo(const SearchCase &value, std::ostream *os)
{
    *os << '"' << value.text << '"';
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in a second time.
class PatientSearchTest : public PatientRepositoryTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(PatientSearchTest, MatchesContainedTextLiterallyIgnoringAsciiCaseOnly)
{
    for (const char *name : {"Sabo", "KABA", "Álvaro", "Tomás", "50% Ruiz", "Ana_B"})
        addPatient(QString::fromUtf8(name));
    EXPECT_EQ(names(repository->search(QString::fromUtf8(GetParam().text))), GetParam().expected);
}

// "%" and "_" find only the names that contain them, so they don't act as LIKE wildcards, and a
// backslash finds nothing because no name has one. "ab" matches KABA as ASCII case is ignored, but
// "á" finds Tomás and not Álvaro, whose Á is another character. Empty text returns everyone in the
// order of the language.
INSTANTIATE_TEST_SUITE_P(
    Texts, PatientSearchTest,
    ::testing::Values(SearchCase{"ab", {QStringLiteral("KABA"), QStringLiteral("Sabo")}},
                      SearchCase{"", {QStringLiteral("50% Ruiz"), QStringLiteral("Álvaro"), QStringLiteral("Ana_B"),
                                      QStringLiteral("KABA"), QStringLiteral("Sabo"), QStringLiteral("Tomás")}},
                      SearchCase{"%", {QStringLiteral("50% Ruiz")}},
                      SearchCase{"_", {QStringLiteral("Ana_B")}},
                      SearchCase{"\\", {}},
                      SearchCase{"á", {QStringLiteral("Tomás")}}));

// Kara and Kari begin with "ka"; Anka Ri and Toka only contain it and follow in name order. A
// limit of 3 therefore drops Toka, and 2 leaves just the prefix matches.
TEST_F(PatientRepositoryTest, RankedSuggestionsPutPrefixMatchesFirstUpToTheLimit)
{
    for (const char *name : {"Toka", "Kari", "Anka Ri", "Kara"})
        addPatient(QString::fromUtf8(name));

    EXPECT_EQ(names(repository->search(QStringLiteral("ka"), 3)),
              (QStringList{QStringLiteral("Kara"), QStringLiteral("Kari"), QStringLiteral("Anka Ri")}));
    EXPECT_EQ(names(repository->search(QStringLiteral("ka"), 2)),
              (QStringList{QStringLiteral("Kara"), QStringLiteral("Kari")}));
    EXPECT_TRUE(repository->search(QStringLiteral("ka"), 0).isEmpty());
    // SQLite reads a negative LIMIT as no limit, so passing -1 straight through would return all
    // four names.
    EXPECT_TRUE(repository->search(QStringLiteral("ka"), -1).isEmpty());
}

TEST_F(PatientRepositoryTest, FetchByIdsReturnsOnlyThePatientsFound)
{
    const Patient patient = addPatient(QStringLiteral("Elena"));
    addVisit(makeVisit(patient.id, at(4)));
    EXPECT_TRUE(repository->fetchByIds({}).isEmpty());
    // The unknown id is left out without an error, so the result can be shorter than the list of
    // ids. The patient found carries her visit count.
    const QList<Patient> found = repository->fetchByIds({patient.id, QUuid::createUuid()});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().visitCount, 1);
}

TEST_F(PatientRepositoryTest, DeleteTakesTheRowsThatTheSchemaCascades)
{
    const Patient patient = addPatient(QStringLiteral("Fabiola"));
    const Patient other = addPatient(QStringLiteral("Gema"));
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = patient.id;
    timeline.type = QStringLiteral("pregnancy");
    timeline.referenceDate = at(1);
    timeline.createdAt = at(1);
    timeline.updatedAt = at(1);
    // Stored so that there is a dependent row. deletePatient is told only the patient's id, and
    // the timeline must be gone afterwards.
    pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, ClinicalTimelineRecord(timeline)); });

    repository->deletePatient(patient.id);
    // Deleting an unknown id is harmless: Gema remains and the count is 1.
    repository->deletePatient(QUuid::createUuid());
    EXPECT_EQ(repository->count(), 1);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM clinicalTimeline"), 0);

    repository->deleteAll();
    EXPECT_EQ(repository->count(), 0);
    EXPECT_FALSE(repository->fetch(other.id));
}

TEST_F(PatientRepositoryTest, TolerantFetchSetsAsideARowWithAnUnreadableId)
{
    addPatient(QStringLiteral("Hilda"));
    // Inserted with SQL because the repository takes a QUuid and could not write this id. The
    // other columns are valid, which leaves the id as the only reason for the failure.
    exec("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) "
         "VALUES ('not-a-uuid', 'Broken', '2026-09-01 09:00:00.000', '2026-09-01 09:00:00.000', 0)");

    const TolerantFetch<Patient> fetched = repository->fetchAllTolerant();
    ASSERT_EQ(fetched.items.size(), 1U);
    EXPECT_EQ(fetched.items.front().name, QStringLiteral("Hilda"));
    EXPECT_EQ(fetched.undecodable.size(), 1U);
    // The strict read gives up on the same table: one unreadable row makes fetchAll throw, while
    // the tolerant read returns Hilda and reports the other row separately.
    EXPECT_THROW(repository->fetchAll(), RowDecodingError);
}

} // namespace
} // namespace mivra::test
