/*
 * Runs the timeline service against a SQLite repository and checks the rows it leaves behind. The
 * fixture saves one patient, stored() writes a timeline for that patient, and reread() fetches it
 * back, so the checks look at database state rather than at the value handed to the service. One
 * test also writes through the repository directly, which puts the stored row ahead of the
 * caller's copy.
 */
#include "Clinical/ClinicalTimelineServiceDefault.h"

#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

class ClinicalTimelineServiceDefaultTest : public test::RepositoryTest
{
protected:
    std::shared_ptr<ClinicalTimelineRepositorySQLite> repository;
    Patient patient;

    // The base SetUp has to run first because both repositories here work on the inherited pool.
    // The patient is saved before a test calls stored(), which takes its patientId from this
    // field.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_shared<ClinicalTimelineRepositorySQLite>(pool);
        patient = test::makePatient(QStringLiteral("Ana"), at(1));
        PatientRepositorySQLite(pool).save(patient, false);
    }

    ClinicalTimeline stored(std::optional<QDateTime> completedAt = std::nullopt)
    {
        ClinicalTimeline timeline;
        timeline.id = QUuid::createUuid();
        timeline.patientId = patient.id;
        timeline.type = QStringLiteral("follow_up");
        timeline.referenceDate = at(2);
        timeline.targetDate = at(20);
        timeline.completedAt = completedAt;
        timeline.createdAt = at(2);
        timeline.updatedAt = at(2);
        repository->save(timeline, false);
        return timeline;
    }

    // Searches the patient's timelines by id. A missing row is recorded as a non-fatal failure, so
    // the caller carries on with a default timeline and its later checks may fail as well.
    ClinicalTimeline reread(const ClinicalTimeline &timeline)
    {
        for (const ClinicalTimeline &candidate : repository->fetchByPatientId(patient.id)) {
            if (candidate.id == timeline.id)
                return candidate;
        }
        ADD_FAILURE() << "timeline not found";
        return {};
    }
};

TEST_F(ClinicalTimelineServiceDefaultTest, CompletesAndReopens)
{
    // The service gets the fixture's clock, which lets the completion time be compared exactly
    // with clock.now().
    ClinicalTimelineServiceDefault service(repository, clock.clock());
    const ClinicalTimeline timeline = stored();

    service.markCompleted(timeline.id);
    const ClinicalTimeline completed = reread(timeline);
    ASSERT_TRUE(completed.completedAt);
    EXPECT_EQ(*completed.completedAt, clock.now());
    EXPECT_TRUE(service.fetchOpen(patient.id).isEmpty());

    // The reread value is passed, not the one from stored(): reopen() goes by the completedAt of
    // its argument, and the older value still says open.
    service.reopen(completed);
    const ClinicalTimeline reopened = reread(timeline);
    EXPECT_FALSE(reopened.completedAt);
    EXPECT_GT(reopened.updatedAt, timeline.updatedAt);
    EXPECT_EQ(service.fetchAllOpen().size(), 1);
}

TEST_F(ClinicalTimelineServiceDefaultTest, ReopeningAnOpenTimelineWritesNothing)
{
    ClinicalTimelineServiceDefault service(repository);
    const ClinicalTimeline held = stored();
    // The stored row is completed meanwhile; the caller's value still says open.
    repository->markCompleted(held.id, at(5));
    // Taken after the direct completion, so a difference from the later read can come only from
    // reopen().
    const ClinicalTimeline before = reread(held);
    service.reopen(held);
    const ClinicalTimeline after = reread(held);
    EXPECT_EQ(after.completedAt, at(5));
    EXPECT_EQ(after.updatedAt, before.updatedAt);
}

TEST_F(ClinicalTimelineServiceDefaultTest, PassesDetailsAndDeletionThrough)
{
    ClinicalTimelineServiceDefault service(repository);
    const ClinicalTimeline timeline = stored();
    service.updateDetails(timeline.id, QStringLiteral("Traer análisis"), at(25), ReminderCategory::results);
    const ClinicalTimeline changed = reread(timeline);
    EXPECT_EQ(changed.note, QStringLiteral("Traer análisis"));
    EXPECT_EQ(changed.targetDate, at(25));
    EXPECT_EQ(changed.reminderCategory, ReminderCategory::results);

    service.deleteTimeline(timeline.id);
    EXPECT_TRUE(service.fetchByPatientId(patient.id).isEmpty());
}

} // namespace
