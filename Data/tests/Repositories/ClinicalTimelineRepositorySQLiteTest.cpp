/*
 * Checks how ClinicalTimelineRepositorySQLite stores, lists, completes and observes the timelines
 * of two patients. A timeline counts as open while it has no completion time, and the list, count
 * and observer tests all turn on that one field. Rows are created through a helper with chosen
 * creation dates, so expected orders can be written out by hand. Where the stored form matters,
 * the tests go past the repository and read or damage columns with plain SQL.
 */
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"

#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

namespace mivra::test {
namespace {

class ClinicalTimelineRepositoryTest : public RepositoryTest
{
protected:
    std::unique_ptr<ClinicalTimelineRepositorySQLite> repository;
    Patient patient;
    Patient other;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_unique<ClinicalTimelineRepositorySQLite>(pool);
        PatientRepositorySQLite patients(pool);
        patient = makePatient(QStringLiteral("Ana"), at(1));
        other = makePatient(QStringLiteral("Beto"), at(1));
        patients.save(patient, false);
        patients.save(other, false);
    }

    // Creates an open timeline unless a completion time is given. Saving with false keeps
    // updatedAt equal to createdAt, so the returned copy has the times that were stored.
    ClinicalTimeline add(const Patient &owner, const QDateTime &createdAt, std::optional<QDateTime> completedAt = {})
    {
        ClinicalTimeline timeline;
        timeline.id = QUuid::createUuid();
        timeline.patientId = owner.id;
        timeline.type = QStringLiteral("followUp");
        timeline.referenceDate = createdAt;
        timeline.targetDate = createdAt.addDays(30);
        timeline.completedAt = completedAt;
        timeline.createdAt = createdAt;
        timeline.updatedAt = createdAt;
        timeline.note = QStringLiteral("control");
        timeline.reminderCategory = ReminderCategory::control;
        repository->save(timeline, false);
        return timeline;
    }

    // Reduces a list to its ids while keeping the order, so one comparison checks both which
    // timelines came back and their sequence.
    static QList<QUuid> ids(const QList<ClinicalTimeline> &timelines)
    {
        QList<QUuid> result;
        for (const ClinicalTimeline &timeline : timelines)
            result << timeline.id;
        return result;
    }
};

TEST_F(ClinicalTimelineRepositoryTest, OpenListsLeaveOutCompletedTimelinesOldestFirst)
{
    // Rows are inserted with days 5, 3, 4 and 2, so a list in insertion order would fail. By
    // creation date the full order is 2, 3, 4, 5; the open lists drop day 4, and the per-patient
    // lists drop day 2.
    const ClinicalTimeline newer = add(patient, at(5));
    const ClinicalTimeline older = add(patient, at(3));
    const ClinicalTimeline done = add(patient, at(4), at(6));
    const ClinicalTimeline elsewhere = add(other, at(2));

    EXPECT_EQ(ids(repository->fetchOpen(patient.id)), (QList<QUuid>{older.id, newer.id}));
    EXPECT_EQ(ids(repository->fetchByPatientId(patient.id)), (QList<QUuid>{older.id, done.id, newer.id}));
    EXPECT_EQ(ids(repository->fetchAllOpen()), (QList<QUuid>{elsewhere.id, older.id, newer.id}));
    EXPECT_EQ(ids(repository->fetchAll()), (QList<QUuid>{elsewhere.id, older.id, done.id, newer.id}));
}

TEST_F(ClinicalTimelineRepositoryTest, SaveUpdatesTheSameRowAndKeepsOrStampsUpdatedAt)
{
    ClinicalTimeline timeline = add(patient, at(3));
    timeline.note = QStringLiteral("second");
    // Saving a stored id again updates the row instead of failing, and the false argument keeps
    // the old updatedAt even though the note changed.
    repository->save(timeline, false);
    ASSERT_EQ(repository->fetchAll().size(), 1);
    EXPECT_EQ(repository->fetchAll().front().updatedAt, at(3));

    clock.advance(std::chrono::minutes(1));
    // Without the second argument save stamps the current time. The clock was moved first so that
    // this stamp is a new one.
    repository->save(timeline);
    EXPECT_EQ(repository->fetchAll().front().updatedAt, clock.now());
    EXPECT_EQ(repository->fetchAll().front().note, QStringLiteral("second"));
}

TEST_F(ClinicalTimelineRepositoryTest, CompletingAndReopeningMoveTheOpenCount)
{
    const ClinicalTimeline first = add(patient, at(3));
    add(patient, at(4));
    // The receivers are declared before their observations. Locals are destroyed in reverse order,
    // so each observation ends before the object it delivers to.
    ObservedValues<qint64> counts;
    const auto observation = repository->observeOpenCount(counts.sink());
    ObservedValues<QList<ClinicalTimeline>> open;
    const auto openObservation = repository->observeOpen(patient.id, open.sink());
    // Takes one delivery per call. A delivery that never comes reads as size 0, which fails here
    // because all the expected sizes are 1 or 2.
    const auto openCount = [&open] { return open.next().value_or(QList<ClinicalTimeline>{}).size(); };
    // The first value arrives on subscribing, before any change, and has to be taken so that later
    // reads line up with later writes.
    EXPECT_EQ(counts.next(), 2);
    EXPECT_EQ(openCount(), 2);

    repository->markCompleted(first.id, at(7));
    EXPECT_EQ(ids(repository->fetchAllOpen()).contains(first.id), false);
    EXPECT_EQ(counts.next(), 1);
    EXPECT_EQ(openCount(), 1);
    repository->updateDetails(first.id, QStringLiteral("n"), at(9), std::nullopt); // count unchanged, still told
    EXPECT_EQ(counts.next(), 1);
    EXPECT_EQ(openCount(), 1);
    // Passing no completion time reopens the timeline, so the count goes from 1 back to 2.
    repository->markCompleted(first.id, std::nullopt);
    EXPECT_EQ(counts.next(), 2);
    EXPECT_EQ(openCount(), 2);
    // An unknown id is not an error. Observers are still told, with the same count as before, so
    // they must accept repeated values.
    repository->markCompleted(QUuid::createUuid(), at(7));
    EXPECT_EQ(counts.next(), 2);
    EXPECT_EQ(openCount(), 2);
}

TEST_F(ClinicalTimelineRepositoryTest, DetailsReplaceNoteCategoryAndTargetOnly)
{
    // Completed from the start, so the test can show that editing the details leaves the
    // completion time alone.
    const ClinicalTimeline timeline = add(patient, at(3), at(5));
    // Seconds and milliseconds are set so that the stored text must keep them; 5 ms has to be
    // written as .005.
    const QDateTime target(QDate(2026, 10, 1), QTime(15, 45, 10, 5), QTimeZone::utc());
    EXPECT_TRUE(repository->updateDetails(timeline.id, QString(), target, std::nullopt));
    // A timeline deleted meanwhile is no error, but the caller learns nothing was stored.
    EXPECT_FALSE(repository->updateDetails(QUuid::createUuid(), QStringLiteral("x"), target, ReminderCategory::call));

    const std::string where = " FROM clinicalTimeline WHERE id = " + sqlText(timeline.id);
    // An empty note is stored as empty text, whereas a missing category is stored as NULL.
    EXPECT_EQ(text("SELECT note" + where), QString());
    EXPECT_FALSE(text("SELECT reminderCategory" + where));
    EXPECT_EQ(text("SELECT targetDate" + where), QStringLiteral("2026-10-01 15:45:10.005"));
    EXPECT_EQ(text("SELECT completedAt" + where), QStringLiteral("2026-09-05 09:00:00.000"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM clinicalTimeline"), 1);
}

TEST_F(ClinicalTimelineRepositoryTest, TolerantFetchKeepsReadableTimelinesInCreationOrder)
{
    const ClinicalTimeline later = add(patient, at(6));
    const ClinicalTimeline earlier = add(patient, at(2));
    // The bad date is written with SQL because the repository takes a real date value and couldn't
    // produce this row.
    exec("UPDATE clinicalTimeline SET referenceDate = 'not a date' WHERE id = " + sqlText(later.id));
    add(patient, at(4));

    const TolerantFetch<ClinicalTimeline> fetched = repository->fetchAllTolerant();
    // Of the rows for days 6, 2 and 4 the damaged day 6 is reported apart, and the other two still
    // come back, with day 2 first.
    ASSERT_EQ(fetched.items.size(), 2U);
    EXPECT_EQ(fetched.items.front().id, earlier.id);
    EXPECT_EQ(fetched.undecodable.size(), 1U);

    repository->deleteTimeline(earlier.id);
    // Deleting an unknown id does nothing. Two rows remain out of three, one of them the
    // unreadable row, which deleteAll then removes as well.
    repository->deleteTimeline(QUuid::createUuid());
    EXPECT_EQ(integer("SELECT COUNT(*) FROM clinicalTimeline"), 2);
    repository->deleteAll();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM clinicalTimeline"), 0);
}

} // namespace
} // namespace mivra::test
