/*
 * Runs the patient directory's model over the fixture practice's database and checks its rows and
 * what makes it load again. Data reaches the model in two steps: a test saves a patient through
 * the repository, then announces it on the shared event bus, and only the announcement starts a
 * reload. Loads finish asynchronously, so a test waits for loading to end before it reads rows.
 */
#include "Home/PatientListViewModel.h"

#include "HomeTestSupport.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"
#include "ManualClock.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace mivra {
namespace {

class PatientListViewModelTest : public ::testing::Test
{
protected:
    // The members are built in the order they are declared: the clock needs the practice, the
    // model needs both, and the tester needs the model's list. The tester aborts the run if the
    // list breaks the rules of Qt's item models.
    PatientListViewModelTest()
        : clock(practice.now())
        , model(PatientListViewModel::Services{std::make_shared<PatientRepositorySQLite>(practice.pool()),
                                               &EventBus::shared(), clock.clock(), std::nullopt})
        , tester(model.patients(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }

    // A timeout returns only from this helper, not from the test; the count assertion after each
    // call stops the test before it indexes rows.
    void settleLoad()
    {
        ASSERT_TRUE(test::settle([&] { return !model.isLoading(); }));
    }

    test::FixturePractice practice;
    test::ManualClock clock;
    PatientListViewModel model;
    QAbstractItemModelTester tester;
};

// Every patient in name order with initials and caption; reloads for patient and visit changes,
// not for other events.
TEST_F(PatientListViewModelTest, LoadsAndReloadsOnChanges)
{
    model.load();
    EXPECT_TRUE(model.isLoading());
    settleLoad();
    ASSERT_EQ(model.count(), 3);
    // Second of three in name order. Her name has five words, yet the initials take only two
    // letters, LB.
    const QModelIndex lucia = model.patients()->index(1);
    EXPECT_EQ(lucia.data(PatientDirectoryModel::NameRole).toString(), QStringLiteral("Lucía Báez de la Cruz"));
    EXPECT_EQ(lucia.data(PatientDirectoryModel::InitialsRole).toString(), QStringLiteral("LB"));
    EXPECT_EQ(lucia.data(PatientDirectoryModel::CaptionRole).toString(), QStringLiteral("No visits yet"));

    const Patient ana = test::makePatient(QStringLiteral("Ana Feliz"), practice.now());
    practice.patients().save(ana, false);
    // Ana is already in the database here, so a reload wrongly started by this event would raise
    // the count to 4.
    EventBus::shared().send(AppEvent::visitSelected(practice.visitsNewestFirst.front()));
    // There is no state to poll for when nothing should happen, so the test gives a mistaken
    // reload 100 ms to show itself.
    QTest::qWait(100);
    EXPECT_EQ(model.count(), 3) << "opening a visit changes no patient";

    EventBus::shared().send(AppEvent::patientCreated(ana));
    // No event loop runs between sending and this check, so the reload has to begin within send()
    // itself.
    EXPECT_TRUE(model.isLoading());
    settleLoad();
    ASSERT_EQ(model.count(), 4);
    EXPECT_EQ(model.patients()->index(0).data(PatientDirectoryModel::NameRole).toString(), QStringLiteral("Ana Feliz"));
}

} // namespace
} // namespace mivra
