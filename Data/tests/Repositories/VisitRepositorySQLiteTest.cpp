/*
 * Tests visits together with what is derived from them: the summary columns on the patient row,
 * list and feed items, and the claim counts of a day. Patients and invoices are inserted straight
 * through their row types, while visits go through the repository, since saving one is what
 * updates the patient. The repository gets its time and calendar from the fixture, so tests move
 * the clock by assigning clockNow. Damaged or unknown rows are written with raw SQL, and
 * observations are read one value at a time.
 */
#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"

#include "Database/DatabaseRecord.h"
#include "Domain/Uuid.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Rows/InsuranceInvoiceRecord.h"
#include "Rows/PatientRecord.h"
#include "Rows/VisitRecord.h"

#include <QSet>

namespace mivra::test {
namespace {

// Four hours behind UTC. Days and ages are worked out in this zone, while at() gives UTC moments.
const QTimeZone kZone("America/Santo_Domingo");

class VisitRepositorySQLiteTest : public RepositoryTest
{
protected:
    QDateTime clockNow = at(20, 16); // 12:00 in Santo Domingo
    std::unique_ptr<VisitRepositorySQLite> repository;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The clock function reads the member each time it is called, so a later assignment to
        // clockNow takes effect without building a new repository.
        repository = std::make_unique<VisitRepositorySQLite>(
            pool, [this] { return clockNow; }, [] { return Calendar(kZone); });
    }

    // Inserts the row directly, without visits, so that the summary columns hold nothing until a
    // visit is saved. A visit needs such a row, as its patientId is checked as a foreign key.
    QUuid addPatient(const QString &name, std::optional<QDateTime> birthDate = std::nullopt)
    {
        Patient patient;
        patient.id = QUuid::createUuid();
        patient.name = name;
        patient.createdAt = at(1);
        patient.updatedAt = at(1);
        patient.birthDate = birthDate;
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, PatientRecord(patient)); });
        return patient.id;
    }

    // Reads the raw row because the summary columns are what the tests look at. The id must belong
    // to a stored patient, as the result is dereferenced unchecked.
    PatientRecord patientRow(const QUuid &id)
    {
        return pool->read([&](SQLite::Database &db) {
            return *DatabaseRecord::fetchOne<PatientRecord>(db, DatabaseUUIDKey(id));
        });
    }

    // Builds a visit without saving it. The creation and update times equal the date, and a caller
    // can pass its own id in place of the fresh one.
    static Visit visit(const QUuid &patientId, const QDateTime &date, std::optional<Insurer> insurer = std::nullopt,
                       VisitType type = VisitType::consultation, const QUuid &id = QUuid::createUuid())
    {
        Visit v;
        v.id = id;
        v.patientId = patientId;
        v.date = date;
        v.richNotes = RichText(QStringLiteral("notes"));
        v.visitType = type;
        v.insurer = insurer;
        v.createdAt = date;
        v.updatedAt = date;
        return v;
    }

    // Links an invoice to a stored visit. The status says whether it needs review, and the
    // submission status is separate and may be missing, so a test can combine the two freely.
    void addInvoice(const QUuid &visitId, InsuranceInvoiceStatus status,
                    std::optional<InsuranceClaimSubmissionStatus> submission = std::nullopt)
    {
        InsuranceInvoice invoice;
        invoice.id = QUuid::createUuid();
        invoice.filename = QStringLiteral("invoice.pdf");
        invoice.contentType = QStringLiteral("com.adobe.pdf");
        invoice.storagePath = QStringLiteral("invoice.pdf");
        invoice.attachedAt = at(1);
        invoice.updatedAt = at(1);
        invoice.status = status;
        invoice.submissionStatus = submission;
        invoice.linkedVisitId = visitId;
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, InsuranceInvoiceRecord(invoice)); });
    }

    // Rows the application never writes, arranged without the foreign-key check.
    void execUnchecked(const std::string &sql)
    {
        // SQLite ignores a change to foreign_keys inside a transaction, so the three statements
        // have to run outside one.
        pool->writeWithoutTransaction([&](SQLite::Database &db) {
            db.exec("PRAGMA foreign_keys = OFF");
            db.exec(sql);
            // Switched on again so that later writes on this connection are checked.
            db.exec("PRAGMA foreign_keys = ON");
        });
    }
};

TEST_F(VisitRepositorySQLiteTest, SaveKeepsThePatientsVisitSummaryInStep)
{
    const QUuid patient = addPatient(QStringLiteral("Ángel"));
    Visit older = visit(patient, at(10), Insurer::humano, VisitType::emergency);
    Visit newer = visit(patient, at(12), std::nullopt, VisitType::outpatientProcedure);
    repository->save(older);
    repository->save(newer);

    PatientRecord row = patientRow(patient);
    EXPECT_EQ(row.visitCount, 2);
    // Date and type both come from the visit of day 12, although the older one has an insurer and
    // it does not.
    EXPECT_EQ(row.lastVisitDate, at(12));
    EXPECT_EQ(row.mostRecentVisitType, QStringLiteral("outpatientProcedure"));
    // The newest visit has no insurer: the newest insured one answers.
    EXPECT_EQ(row.mostRecentInsurer, QStringLiteral("humano"));

    // A notes edit changes none of the four values: the patient row is left alone.
    const QDateTime stamped = row.updatedAt;
    // The clock moves on a minute, so a needless write to the patient row would show as a changed
    // updatedAt. The visit itself does get the new time.
    clockNow = clockNow.addSecs(60);
    newer.richNotes = RichText(QStringLiteral("changed"));
    repository->save(newer);
    EXPECT_EQ(patientRow(patient).updatedAt, stamped);
    EXPECT_EQ(repository->count(), 2);
    EXPECT_EQ(repository->fetch(newer.id)->richNotes.plainText(), QStringLiteral("changed"));
    EXPECT_EQ(repository->fetch(newer.id)->updatedAt, clockNow);
}

TEST_F(VisitRepositorySQLiteTest, SaveWithoutTouchingKeepsTheVisitsUpdatedAt)
{
    const QUuid patient = addPatient(QStringLiteral("alba"));
    Visit v = visit(patient, at(10));
    // A time unlike both the visit date and the clock, with milliseconds, so it can only come back
    // if it was stored as given.
    v.updatedAt = at(3, 7, 30, 125);
    repository->save(v, false);
    EXPECT_EQ(repository->fetch(v.id)->updatedAt, at(3, 7, 30, 125));
}

TEST_F(VisitRepositorySQLiteTest, MovingAVisitToAnotherPatientRefreshesBothSummaries)
{
    const QUuid first = addPatient(QStringLiteral("Beatriz"));
    const QUuid second = addPatient(QStringLiteral("Élodie"));
    Visit v = visit(first, at(10), Insurer::senasa);
    repository->save(v);
    v.patientId = second;
    // The visit passed in names only the new patient. The old one has to be found from the stored
    // row before it is overwritten, or its count would stay at 1.
    repository->save(v);

    const PatientRecord old = patientRow(first);
    EXPECT_EQ(old.visitCount, 0);
    EXPECT_FALSE(old.lastVisitDate);
    EXPECT_FALSE(old.mostRecentInsurer);
    EXPECT_EQ(patientRow(second).visitCount, 1);
    EXPECT_EQ(patientRow(second).mostRecentInsurer, QStringLiteral("senasa"));
}

TEST_F(VisitRepositorySQLiteTest, DeletingTheOnlyVisitClearsTheSummaryAndUnknownIdsChangeNothing)
{
    const QUuid patient = addPatient(QStringLiteral("Ángel"));
    const Visit v = visit(patient, at(10), Insurer::humano);
    repository->save(v);
    clockNow = clockNow.addSecs(300);
    // The clock has already moved here, but an id without a visit deletes nothing.
    repository->deleteVisit(QUuid::createUuid());
    EXPECT_EQ(repository->count(), 1);

    repository->deleteVisit(v.id);
    const PatientRecord row = patientRow(patient);
    EXPECT_EQ(row.visitCount, 0);
    EXPECT_FALSE(row.lastVisitDate);
    EXPECT_FALSE(row.mostRecentInsurer);
    EXPECT_FALSE(row.mostRecentVisitType);
    // Clearing the summary changes the patient row, so it is stamped with the current time, five
    // minutes after the save.
    EXPECT_EQ(row.updatedAt, clockNow);
    EXPECT_EQ(repository->count(), 0);
}

TEST_F(VisitRepositorySQLiteTest, ListingsOrderAndFilter)
{
    const QUuid a = addPatient(QStringLiteral("Ángel"));
    const QUuid b = addPatient(QStringLiteral("alba"));
    repository->save(visit(a, at(10)));
    repository->save(visit(b, at(11)));
    repository->save(visit(a, at(12)));

    auto dates = [](const auto &list) {
        QList<QDateTime> result;
        for (const auto &item : list)
            result.append(item.date);
        return result;
    };
    EXPECT_EQ(dates(repository->fetchByPatientId(a)), (QList<QDateTime>{at(12), at(10)}));
    EXPECT_EQ(dates(repository->fetchAll()), (QList<QDateTime>{at(12), at(11), at(10)}));
    // One item after skipping one: of days 12, 11 and 10 that is day 11.
    EXPECT_EQ(dates(repository->fetch(1, 1)), (QList<QDateTime>{at(11)}));
    // The limit applies to the merged list and not to each patient. Two of the three visits come
    // back, the newest first, whatever the order of the ids.
    EXPECT_EQ(dates(repository->fetchByPatientIds({b, a}, 2)), (QList<QDateTime>{at(12), at(11)}));
    EXPECT_EQ(dates(repository->fetchListItems(2, 0)), (QList<QDateTime>{at(12), at(11)}));
    // No ids means no visits, not a missing filter that would return all of them.
    EXPECT_TRUE(repository->fetchByPatientIds({}).isEmpty());
    EXPECT_TRUE(repository->fetchListItemsByPatientIds({}, 10).isEmpty());

    const QList<VisitListItem> ofB = repository->fetchListItemsByPatientIds({b}, 10);
    ASSERT_EQ(ofB.size(), 1);
    EXPECT_EQ(ofB.first().patientName, QStringLiteral("alba"));

    // Half-open ranges, oldest first.
    EXPECT_EQ(dates(repository->fetchByDateIn(at(10), at(12))), (QList<QDateTime>{at(10), at(11)}));
    EXPECT_EQ(dates(repository->fetchListItemsByDateIn(at(10), at(12))), (QList<QDateTime>{at(10), at(11)}));
}

TEST_F(VisitRepositorySQLiteTest, RowsWithoutAPatientOrWithUnknownCodes)
{
    const QUuid orphanPatient = QUuid::createUuid();
    const QUuid visitId = QUuid::createUuid();
    // The patient does not exist, and neither the visit type nor the insurer is a known code.
    execUnchecked("INSERT INTO visitRecord (id, patientId, date, notes, visitType, insurer, createdAt, updatedAt) "
                  "VALUES ('" + Uuid::toDatabaseText(visitId).toStdString() + "', '"
                  + Uuid::toDatabaseText(orphanPatient).toStdString()
                  + "', '2026-09-10 09:00:00.000', 'plain', 'homeVisit', 'unknownInsurer', "
                    "'2026-09-10 09:00:00.000', '2026-09-10 09:00:00.000')");

    const std::optional<Visit> read = repository->fetch(visitId);
    ASSERT_TRUE(read);
    // An unknown visit type reads as a consultation and an unknown insurer as none, so the visit
    // stays readable.
    EXPECT_EQ(read->visitType, VisitType::consultation);
    EXPECT_FALSE(read->insurer);
    EXPECT_EQ(read->richNotes.plainText(), QStringLiteral("plain"));
    EXPECT_EQ(repository->fetchAll().size(), 1);
    // List and feed items carry the patient's name, so a visit without a patient row is left out
    // of both, although fetchAll() returns it.
    EXPECT_TRUE(repository->fetchListItems(10, 0).isEmpty());
    EXPECT_TRUE(repository->fetchFeed(std::nullopt, 10).isEmpty());
}

TEST_F(VisitRepositorySQLiteTest, TolerantFetchSetsAsideRowsThatDoNotDecode)
{
    const QUuid patient = addPatient(QStringLiteral("Beatriz"));
    repository->save(visit(patient, at(10)));
    // The patient exists and the dates are valid, so the id is the one column that cannot be
    // decoded.
    execUnchecked("INSERT INTO visitRecord (id, patientId, date, notes, visitType, createdAt, updatedAt) "
                  "VALUES ('not-a-uuid', '" + Uuid::toDatabaseText(patient).toStdString()
                  + "', '2026-09-11 09:00:00.000', '', 'consultation', '2026-09-11 09:00:00.000', "
                    "'2026-09-11 09:00:00.000')");

    const TolerantFetch<Visit> fetched = repository->fetchAllTolerant();
    EXPECT_EQ(fetched.items.size(), 1u);
    ASSERT_EQ(fetched.undecodable.size(), 1u);
    EXPECT_EQ(fetched.undecodable.front().error.column(), QStringLiteral("id"));
    // The strict read throws because of the one bad row, where the tolerant one returns the good
    // visit and names the failing column.
    EXPECT_THROW(repository->fetchAll(), RowDecodingError);

    // Several patients at once: only theirs, the damaged row set aside as well.
    const QUuid other = addPatient(QStringLiteral("Carmen"));
    // Has a visit of her own, which would make three items if the filter by patient did not hold.
    const QUuid notAsked = addPatient(QStringLiteral("Dolores"));
    repository->save(visit(other, at(11)));
    repository->save(visit(notAsked, at(12)));
    const TolerantFetch<Visit> group = repository->fetchByPatientIdsTolerant({patient, other});
    QSet<QUuid> patients;
    for (const Visit &v : group.items)
        patients.insert(v.patientId);
    EXPECT_EQ(group.items.size(), 2u);
    EXPECT_EQ(patients, (QSet<QUuid>{patient, other}));
    EXPECT_EQ(group.undecodable.size(), 1u);
    EXPECT_TRUE(repository->fetchByPatientIdsTolerant({}).items.empty());
}

TEST_F(VisitRepositorySQLiteTest, FeedPagesLoseNoVisitThatSharesTheBoundaryMoment)
{
    const QUuid patient = addPatient(QStringLiteral("Élodie"));
    QSet<QUuid> saved;
    // Three visits share day 11 and a page holds two, so a page boundary falls between equal
    // dates. The pages are 12 and 11, then 11 and 11, then 10, then an empty one that ends the
    // loop. A cursor made of the date alone would skip the two left at day 11.
    for (const QDateTime &date : {at(12), at(11), at(11), at(11), at(10)}) {
        const Visit v = visit(patient, date);
        repository->save(v);
        saved.insert(v.id);
    }

    QList<VisitFeedItem> seen = repository->fetchFeed(std::nullopt, 2);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.first().date, at(12));
    for (;;) {
        const VisitFeedItem &last = seen.last();
        // The date and id of the last item form the cursor. The reference into the list is used up
        // before append(), which may move the items, and is taken anew on the next pass.
        const QList<VisitFeedItem> page = repository->fetchFeed(last.date, 2, last.id);
        if (page.isEmpty())
            break;
        seen.append(page);
    }
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        ids.insert(seen[i].id);
        if (i > 0) {
            EXPECT_LE(seen[i].date, seen[i - 1].date);
        }
    }
    // Five items and a set equal to the saved ids together show that no visit is missing and none
    // came twice.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(ids, saved);

    // Without an id, a page holds only visits strictly before the moment.
    const QList<VisitFeedItem> before = repository->fetchFeed(at(11), 10);
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before.first().date, at(10));
}

TEST_F(VisitRepositorySQLiteTest, FeedItemsCarryTheAgeAtTheVisit)
{
    // Midnight in the calendar's zone, so the birthday begins at the start of 15 June there.
    const QDateTime birth = QDateTime(QDate(2000, 6, 15), QTime(0, 0), kZone);
    const QUuid born = addPatient(QStringLiteral("Ángel"), birth);
    const QUuid unknown = addPatient(QStringLiteral("alba"));
    // Born after the visit of 2025, which must give no age rather than a negative one or zero.
    const QUuid mistyped = addPatient(QStringLiteral("Rosa"), QDateTime(QDate(2028, 1, 1), QTime(0, 0), kZone));
    repository->save(visit(mistyped, QDateTime(QDate(2025, 6, 1), QTime(10, 0), kZone)));
    Visit dayBefore = visit(born, QDateTime(QDate(2025, 6, 14), QTime(10, 0), kZone), Insurer::arsFuturo);
    Visit birthday = visit(born, QDateTime(QDate(2025, 6, 15), QTime(10, 0), kZone));
    Visit noBirthDate = visit(unknown, QDateTime(QDate(2025, 6, 16), QTime(10, 0), kZone));
    repository->save(dayBefore);
    repository->save(birthday);
    repository->save(noBirthDate);

    const QList<VisitFeedItem> feed = repository->fetchFeed(std::nullopt, 10);
    ASSERT_EQ(feed.size(), 4);
    // Newest first, the feed runs 16, 15, 14 and 1 June. The visit on the birthday gives 25 and
    // the one a day earlier 24, while a missing birth date gives no age.
    EXPECT_EQ(feed[3].ageAtVisit, std::nullopt) << "born after the visit gave " << feed[3].ageAtVisit.value_or(0);
    EXPECT_FALSE(feed[0].ageAtVisit);
    EXPECT_EQ(feed[1].ageAtVisit, 25);
    EXPECT_EQ(feed[2].ageAtVisit, 24);
    EXPECT_EQ(feed[2].insurer, Insurer::arsFuturo);
    EXPECT_EQ(feed[2].patientName, QStringLiteral("Ángel"));
    // The feed hands over the notes in their stored form, without decoding them into rich text.
    EXPECT_EQ(feed[2].encodedNotes, dayBefore.richNotes.toStoredText());
}

TEST_F(VisitRepositorySQLiteTest, ObservingAPatientYieldsAtOnceAndAfterEachChange)
{
    const QUuid patient = addPatient(QStringLiteral("Beatriz"));
    const QUuid other = addPatient(QStringLiteral("alba"));
    ObservedValues<QList<Visit>> visits;
    const RepositoryObservation observation = repository->observe(patient, visits.sink());
    // If no value arrives, a list of three stands in for it. An empty list would look like a valid
    // result here, while 3 is never expected.
    const auto size = [&visits] { return visits.next().value_or(QList<Visit>{Visit{}, Visit{}, Visit{}}).size(); };
    EXPECT_EQ(size(), 0);
    const Visit v = visit(patient, at(10));
    repository->save(v);
    EXPECT_EQ(size(), 1);
    repository->save(visit(other, at(11))); // same table: yields again, unchanged
    EXPECT_EQ(size(), 1);
    repository->deleteVisit(v.id);
    EXPECT_EQ(size(), 0);
}

TEST_F(VisitRepositorySQLiteTest, ObservedFeedRangeTakesNewVisitsAndEditsButNoOlderPage)
{
    const QUuid patient = addPatient(QStringLiteral("Élodie"));
    for (const QDateTime &date : {at(12), at(11), at(11), at(11), at(10)})
        repository->save(visit(patient, date));
    const QList<VisitFeedItem> firstPage = repository->fetchFeed(std::nullopt, 2);
    ASSERT_EQ(firstPage.size(), 2);
    // Refers into firstPage, which is constant and outlives its use below.
    const VisitFeedItem &oldestLoaded = firstPage.last();
    // A missing value becomes an empty list, which equals none of the expected ones.
    const auto idsOf = [](const std::optional<QList<VisitFeedItem>> &items) {
        QList<QUuid> ids;
        for (const VisitFeedItem &item : items.value_or(QList<VisitFeedItem>{}))
            ids << item.id;
        return ids;
    };

    // Before anything is loaded, the first page.
    ObservedValues<QList<VisitFeedItem>> firstPageObserved;
    const RepositoryObservation pageObservation =
        repository->observeFeed(std::nullopt, std::nullopt, 2, firstPageObserved.sink());
    EXPECT_EQ(idsOf(firstPageObserved.next()), idsOf(firstPage));

    // The loaded range ends at its oldest item, even among visits that share its moment.
    ObservedValues<QList<VisitFeedItem>> range;
    const RepositoryObservation observation =
        repository->observeFeed(oldestLoaded.date, oldestLoaded.id, 2, range.sink());
    EXPECT_EQ(idsOf(range.next()), idsOf(firstPage));

    const Visit newest = visit(patient, at(13));
    repository->save(newest);
    EXPECT_EQ(idsOf(range.next()), (QList<QUuid>{newest.id, firstPage[0].id, firstPage[1].id}));

    // The feed item holds only part of a visit, so the whole one is fetched before saving. It is
    // also the item that bounds the range, and it stays inside because its date and id do not
    // change.
    Visit edited = *repository->fetch(firstPage[1].id);
    edited.insurer = Insurer::humano;
    repository->save(edited);
    const std::optional<QList<VisitFeedItem>> afterEdit = range.next();
    // The size is checked before at(2) is used, which needs a third item.
    ASSERT_TRUE(afterEdit && afterEdit->size() == 3);
    EXPECT_EQ(afterEdit->at(2).insurer, Insurer::humano);

    repository->save(visit(patient, at(9))); // an older page's visit stays out
    EXPECT_EQ(idsOf(range.next()), (QList<QUuid>{newest.id, firstPage[0].id, firstPage[1].id}));
}

// Day summaries: the clock stands at 12:00 on 20 September in Santo Domingo.
TEST_F(VisitRepositorySQLiteTest, DaySummariesCountVisitsRemainingAndClaimsToReview)
{
    const QUuid patient = addPatient(QStringLiteral("Ángel"));
    // Whole hours in the clinic's zone. The 20th at 23:00 is already 03:00 on the 21st in UTC, so
    // days cut in UTC would go wrong.
    auto local = [](int day, int hour) { return QDateTime(QDate(2026, 9, day), QTime(hour, 0), kZone); };
    const Visit morning = visit(patient, local(20, 9));
    const Visit evening = visit(patient, local(20, 17));
    const Visit yesterdayMorning = visit(patient, local(19, 9));
    const Visit yesterdayEvening = visit(patient, local(19, 17));
    // The first moment of the 21st, which must not be counted on the 20th.
    const Visit nextDayStart = visit(patient, local(21, 0));
    for (const Visit &v : {morning, evening, yesterdayMorning, yesterdayEvening, nextDayStart})
        repository->save(v);
    addInvoice(morning.id, InsuranceInvoiceStatus::needsReview, InsuranceClaimSubmissionStatus::sent);
    addInvoice(morning.id, InsuranceInvoiceStatus::needsReview, InsuranceClaimSubmissionStatus::paid);
    addInvoice(evening.id, InsuranceInvoiceStatus::processed, InsuranceClaimSubmissionStatus::paid);
    addInvoice(evening.id, InsuranceInvoiceStatus::processed, InsuranceClaimSubmissionStatus::rejected);

    // Given out of order, several on one day, and a day without visits.
    const QList<VisitDaySummary> summaries =
        repository->fetchDaySummaries({local(20, 23), local(19, 1), local(20, 0), local(20, 8), local(18, 12)});
    ASSERT_EQ(summaries.size(), 3);
    // After the day's start come the visits, those still to come and those with a claim to review.
    // A day without visits is not dropped but has zeros.
    EXPECT_EQ(summaries[0], (VisitDaySummary{local(18, 0), 0, 0, 0}));
    EXPECT_EQ(summaries[1], (VisitDaySummary{local(19, 0), 2, 0, 0}));
    // Two invoices of one visit need review: the visit counts once. The next day's first moment
    // belongs to the next day only.
    EXPECT_EQ(summaries[2], (VisitDaySummary{local(20, 0), 2, 1, 1}));

    EXPECT_TRUE(repository->fetchDaySummaries({}).isEmpty());

    ObservedValues<VisitClaimFacts> observed;
    const RepositoryObservation observation = repository->observeDaySummaries({local(20, 12)}, observed.sink());
    std::optional<VisitClaimFacts> facts = observed.next();
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->slotsByVisit.size(), 2);
    // A slot holds whether any invoice needs review and one submission status for the visit. Of
    // sent and paid it is paid here, and of paid and rejected, below, it is rejected.
    EXPECT_EQ(facts->slotsByVisit.value(morning.id), (VisitClaimSlot{true, InsuranceClaimSubmissionStatus::paid}));
    EXPECT_EQ(facts->slotsByVisit.value(evening.id), (VisitClaimSlot{false, InsuranceClaimSubmissionStatus::rejected}));

    // A new visit without invoices arrives with an empty slot; now has moved past the evening.
    clockNow = local(20, 18).toUTC();
    const Visit late = visit(patient, local(20, 19));
    repository->save(late);
    facts = observed.next();
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->slotsByVisit.value(late.id), VisitClaimSlot{});
    // value() returns an empty slot for a key that is absent too, so only contains() shows that
    // the visit is really there.
    EXPECT_TRUE(facts->slotsByVisit.contains(late.id));
    // Three visits by now. At 18:00 the one at 17:00 is past, so only the new one at 19:00
    // remains.
    EXPECT_EQ(facts->daySummaries.first(), (VisitDaySummary{local(20, 0), 3, 1, 1}));
}

TEST_F(VisitRepositorySQLiteTest, AnInvoiceStatusOfANewerVersionCountsAsNeedingReview)
{
    const QUuid patient = addPatient(QStringLiteral("alba"));
    const Visit v = visit(patient, QDateTime(QDate(2026, 9, 18), QTime(10, 0), kZone));
    repository->save(v);
    addInvoice(v.id, InsuranceInvoiceStatus::processed);
    // The table holds just this one invoice, so no condition is needed. The status is not one the
    // code knows, and although the claim was processed before, it now counts as needing review
    // rather than being ignored.
    exec("UPDATE insurance_invoices SET status = 'awaitingSignature'");
    const QList<VisitDaySummary> summaries = repository->fetchDaySummaries({v.date});
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries.first().claimsNeedingReviewCount, 1);
}

TEST_F(VisitRepositorySQLiteTest, ObservingNoDaysYieldsOneEmptyValueAndEnds)
{
    QList<VisitClaimFacts> values;
    bool ended = false;
    // The value and the end are checked straight after the call, without waiting, so both
    // callbacks must have run before it returns. With no days there is nothing to watch, and the
    // observation comes back already inactive.
    const RepositoryObservation observation = repository->observeDaySummaries(
        {}, [&](const VisitClaimFacts &value) { values.append(value); }, nullptr, [&] { ended = true; });
    EXPECT_EQ(values, QList<VisitClaimFacts>{VisitClaimFacts{}});
    EXPECT_TRUE(ended);
    EXPECT_FALSE(observation->isActive());
}

} // namespace
} // namespace mivra::test
