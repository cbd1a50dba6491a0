/*
 * Checks the agenda of follow-ups at two levels. The plain functions are tested first with fixed
 * times: open timelines and patients become entries with days until due, which are then grouped
 * into sections by urgency. The view model is then run over the fixture practice's database, where
 * loading, completing a follow-up and opening a patient go through services and the shared event
 * bus and finish asynchronously. The last test holds back one read to make two loads answer in the
 * wrong order.
 */
#include "WallClock.h"
#include "Home/PatientScheduleViewModel.h"

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Clinical/VisitServiceDefault.h"
#include "Domain/Uuid.h"
#include "HomeTestSupport.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"
#include "ManualClock.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace mivra {
namespace {

// Builds an open follow-up in memory. The target is optional so that a test can make one without a
// due date, and the creation time also serves as reference date.
ClinicalTimeline reminderFor(const Patient &patient, const std::optional<QDateTime> &target, const QDateTime &createdAt,
                             const QString &type = QStringLiteral("follow_up"))
{
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = patient.id;
    timeline.type = type;
    timeline.referenceDate = createdAt;
    timeline.targetDate = target;
    timeline.createdAt = createdAt;
    timeline.updatedAt = createdAt;
    timeline.note = QStringLiteral("Resultados de laboratorio");
    return timeline;
}

ClinicalTimelineProviderRegistry &registry()
{
    static ClinicalTimelineProviderRegistry providers;
    // A static initialiser runs once per process, so the default providers are registered a single
    // time however many tests call this. The registry outlives the models that keep its address.
    static const bool filled = [] {
        providers.registerDefaultProviders();
        return true;
    }();
    Q_UNUSED(filled);
    return providers;
}

// One expectation: a distance in whole days and the section, text and colour it must give.
struct DueCase {
    int days;
    ScheduleUrgency urgency;
    const char *dueText;
    DueTone tone;
};

class ScheduleBucketTest : public ::testing::TestWithParam<DueCase>
{
};

// The section, due text and colour by whole days until due.
TEST_P(ScheduleBucketTest, SortsByDaysUntilDue)
{
    // A fixed time and zone keep the result independent of the machine's date. With 6 days the
    // target is 18 March at 10:30, which must come back as 6 and fall in this week.
    const QDateTime now(QDate(2026, 3, 12), QTime(10, 30), test::santoDomingoZone);
    const Calendar calendar(test::santoDomingoZone);
    const Patient patient = test::makePatient(QStringLiteral("Ana"), now);
    const auto entries = scheduledPatients({reminderFor(patient, now.addDays(GetParam().days), now)}, {patient}, now,
                                           calendar, registry());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].daysUntilDue, GetParam().days);
    const auto sections = groupByUrgency(entries);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].urgency, GetParam().urgency);
    EXPECT_EQ(ScheduleText::dueText(GetParam().days), QString::fromUtf8(GetParam().dueText));
    EXPECT_EQ(ScheduleText::dueTone(GetParam().days), GetParam().tone);
}

// The values sit on both sides of the limits: 6 and 7 part this week from this month, 29 and 30
// this month from next month, 59 and 60 next month from coming up. The colour changes at 0, 7 and
// 30, so it does not follow the sections exactly: 30 and 60 days share one tone.
INSTANTIATE_TEST_SUITE_P(
    Days, ScheduleBucketTest,
    ::testing::Values(DueCase{-3, ScheduleUrgency::overdue, "3 days overdue", DueTone::red},
                      DueCase{-1, ScheduleUrgency::overdue, "1 day overdue", DueTone::red},
                      DueCase{0, ScheduleUrgency::thisWeek, "Due today", DueTone::orange},
                      DueCase{1, ScheduleUrgency::thisWeek, "Due tomorrow", DueTone::orange},
                      DueCase{6, ScheduleUrgency::thisWeek, "In 6 days", DueTone::orange},
                      DueCase{7, ScheduleUrgency::thisMonth, "In 7 days", DueTone::primary},
                      DueCase{29, ScheduleUrgency::thisMonth, "In 29 days", DueTone::primary},
                      DueCase{30, ScheduleUrgency::nextMonth, "In 30 days", DueTone::secondary},
                      DueCase{59, ScheduleUrgency::nextMonth, "In 59 days", DueTone::secondary},
                      DueCase{60, ScheduleUrgency::comingUp, "In 60 days", DueTone::secondary}));

// Days are calendar days; entries without a patient or a date are left out; equal days keep the
// timelines' creation order; an unknown type is listed with "—".
TEST(ScheduleEntriesTest, CountsCalendarDaysAndKeepsCreationOrder)
{
    const QDateTime now(QDate(2026, 3, 12), QTime(23, 30), test::santoDomingoZone);
    const Calendar calendar(test::santoDomingoZone);
    const Patient ana = test::makePatient(QStringLiteral("Ana"), now);
    const Patient beto = test::makePatient(QStringLiteral("Beto"), now);
    const Patient gone = test::makePatient(QStringLiteral("Gone"), now);
    // Only one hour after now, but past midnight. Dividing the elapsed time by 24 hours would give
    // 0 days, while the calendar gives 1.
    const QDateTime tomorrowEarly(QDate(2026, 3, 13), QTime(0, 30), test::santoDomingoZone);
    // The first two are due on the same day and differ in creation time, Beto's being older. The
    // third belongs to a patient who is not passed in below, and the fourth has no target date, so
    // two of the four remain.
    const QList<ClinicalTimeline> open{
        reminderFor(beto, tomorrowEarly, now.addDays(-2)),
        reminderFor(ana, tomorrowEarly, now.addDays(-1), QStringLiteral("mystery")),
        reminderFor(gone, tomorrowEarly, now.addDays(-1)),
        reminderFor(ana, std::nullopt, now.addDays(-1)),
    };
    const auto sections = groupByUrgency(scheduledPatients(open, {ana, beto}, now, calendar, registry()));
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].patients.size(), 2u);
    EXPECT_EQ(sections[0].patients[0].patient.name, QStringLiteral("Beto"));
    EXPECT_EQ(sections[0].patients[0].daysUntilDue, 1) << "00:30 tomorrow seen at 23:30 is one day away";
    // The type "mystery" has no provider in the registry, so there is neither a label nor a next
    // milestone, but the follow-up stays on the list.
    EXPECT_EQ(sections[0].patients[1].progressLabel, QStringLiteral("—"));
    EXPECT_FALSE(sections[0].patients[1].nextMilestone.has_value());
}

// The repositories share the practice's connection pool with the model's services, so what a test
// saves directly is what the next load reads. The clock starts at the practice's time, from which
// the tests also count their due dates.
class PatientScheduleViewModelTest : public ::testing::Test
{
protected:
    PatientScheduleViewModelTest()
        : clock(practice.now())
        , timelineRepository(std::make_shared<ClinicalTimelineRepositorySQLite>(practice.pool()))
        , visitRepository(std::make_shared<VisitRepositorySQLite>(practice.pool()))
        , patientRepository(std::make_shared<PatientRepositorySQLite>(practice.pool()))
        , model(PatientScheduleViewModel::Services{
              std::make_shared<ClinicalTimelineServiceDefault>(timelineRepository), patientRepository, visitRepository,
              std::make_shared<VisitServiceDefault>(visitRepository,
                                                    std::make_shared<VisitRevisionRepositorySQLite>(practice.pool()),
                                                    patientRepository),
              &EventBus::shared(), clock.clock(), std::nullopt, &registry()})
        , tester(model.entries(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }

    // Waits for loading to end, then lets the event loop run on, 200 ms longer for an animated
    // load, before the rows are read.
    void loadAndSettle(bool animated = false)
    {
        model.load(animated);
        ASSERT_TRUE(test::settle([&] { return !model.isLoading(); }));
        QTest::qWait(animated ? 200 : 0);
    }

    test::FixturePractice practice;
    test::ManualClock clock;
    std::shared_ptr<ClinicalTimelineRepositorySQLite> timelineRepository;
    std::shared_ptr<VisitRepositorySQLite> visitRepository;
    std::shared_ptr<PatientRepositorySQLite> patientRepository;
    PatientScheduleViewModel model;
    QAbstractItemModelTester tester;
};

// Loading lists the open follow-ups; completing one removes it after an animated reload without
// the progress; choosing a patient without visits creates one and opens it.
TEST_F(PatientScheduleViewModelTest, LoadsCompletesAndOpens)
{
    loadAndSettle();
    EXPECT_TRUE(model.isEmpty()) << "no open follow-ups";

    // Two days late for María and three days ahead for Lucía, which gives one overdue entry and
    // one for this week: two sections, the overdue one first.
    const ClinicalTimeline overdue = reminderFor(practice.maria, practice.now().addDays(-2), practice.now().addDays(-9));
    const ClinicalTimeline soon = reminderFor(practice.lucia, practice.now().addDays(3), practice.now().addDays(-8));
    timelineRepository->save(overdue);
    timelineRepository->save(soon);
    loadAndSettle();
    ASSERT_EQ(model.sections().size(), 2u);
    EXPECT_EQ(model.entries()->rowCount(), 2);
    const QModelIndex first = model.entries()->index(0);
    EXPECT_EQ(first.data(ScheduleListModel::SectionRole).toString(), QStringLiteral("overdue"));
    EXPECT_EQ(first.data(ScheduleListModel::DueToneRole).toString(), QStringLiteral("red"));
    EXPECT_EQ(model.entries()->index(1).data(ScheduleListModel::RecencyTextRole).toString(), QStringLiteral("No visits yet"));
    EXPECT_TRUE(first.data(ScheduleListModel::RecencyTextRole).toString().startsWith(QStringLiteral("Seen ")));

    // The handler writes to this list by reference. It is declared before the receiver and so
    // outlives it.
    QList<Visit> opened;
    QObject receiver;
    EventBus::shared().subscribe(&receiver, [&](const AppEvent &event) {
        if (event.kind() == AppEvent::Kind::visitSelected)
            opened << *event.visit();
    });
    // The argument is the follow-up's id in its database form, not the patient's; the model finds
    // the patient from it.
    model.selectPatient(Uuid::toDatabaseText(soon.id));
    ASSERT_TRUE(test::settle([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.front().patientId, practice.lucia.id);
    EXPECT_EQ(visitRepository->fetchByPatientId(practice.lucia.id).size(), 1) << "a visit was created for her";

    // Attached only now, so the signals of the loads above are not counted.
    QSignalSpy loading(&model, &PatientScheduleViewModel::isLoadingChanged);
    model.deactivateTimeline(Uuid::toDatabaseText(overdue.id));
    // Waits for the row to go rather than for isLoading, which this kind of reload leaves
    // unchanged.
    ASSERT_TRUE(test::settle([&] { return model.entries()->rowCount() == 1; }));
    EXPECT_EQ(loading.count(), 0) << "a completion reloads without the progress";
    EXPECT_EQ(model.sections().front().urgency, ScheduleUrgency::thisWeek);
}

// A newer load wins over an older one that answers later.
// The follow-ups as the service reads them, where the first read, once done, waits to answer
// until released: an older load that answers after a newer one.
class FirstReadAnswersLate : public ClinicalTimelineServiceDefault
{
public:
    using ClinicalTimelineServiceDefault::ClinicalTimelineServiceDefault;

    // Reads first and blocks afterwards, so the held answer is a snapshot from before the test's
    // later saves. Blocking ahead of the read would let the first load return the new row as well,
    // and the two loads could not be told apart.
    QList<ClinicalTimeline> fetchAllOpen() override
    {
        QList<ClinicalTimeline> open = ClinicalTimelineServiceDefault::fetchAllOpen();
        // fetch_add returns the value before adding, so only the first call sees 0 and is held;
        // the second sees 1 and answers at once.
        if (m_reads.fetch_add(1) == 0) {
            firstRead = true;
            m_released.wait();
            firstAnswered = true;
        }
        return open;
    }

    // To be called once: a promise takes a single value, and a second call would throw. Until then
    // the first read keeps its thread blocked.
    void release() { m_release.set_value(); }

    // Set on the reading thread and polled by the test thread, hence atomic. The first flag means
    // the snapshot is taken, the second that the wait is over.
    std::atomic<bool> firstRead{false};
    std::atomic<bool> firstAnswered{false};

private:
    std::atomic<int> m_reads{0};
    std::promise<void> m_release;
    // Made from the promise, so it has to be declared after it.
    std::shared_future<void> m_released = m_release.get_future().share();
};

TEST_F(PatientScheduleViewModelTest, NewestLoadWins)
{
    auto service = std::make_shared<FirstReadAnswersLate>(timelineRepository);
    // A model of its own, because the fixture's uses the ordinary service. The visit service may
    // be null here since no patient is selected in this test.
    PatientScheduleViewModel schedule(PatientScheduleViewModel::Services{
        service, patientRepository, visitRepository, nullptr, &EventBus::shared(), clock.clock(), std::nullopt, &registry()});

    timelineRepository->save(reminderFor(practice.maria, practice.now().addDays(2), practice.now()));
    schedule.load(false);
    // The second follow-up may be saved only once the first read is done; saved earlier, it could
    // end up in the older answer too.
    ASSERT_TRUE(test::settle([&] { return service->firstRead.load(); })); // it holds one follow-up
    timelineRepository->save(reminderFor(practice.jose, practice.now().addDays(4), practice.now()));
    schedule.load(false);
    // Two rows can come only from the second load, as the first is still blocked with its one.
    ASSERT_TRUE(test::settle([&] { return schedule.entries()->rowCount() == 2; }));

    service->release(); // the older load, with one follow-up, answers last
    ASSERT_TRUE(test::settle([&] { return service->firstAnswered.load(); }));
    // The flag is set just before the read returns, so its answer has yet to travel back to the
    // model. The wait gives it time to arrive; without it the check below could pass before the
    // old answer was ever handled.
    QTest::qWait(100);
    EXPECT_EQ(schedule.entries()->rowCount(), 2) << "the older load's answer replaced the newer one";
    // The late answer must not leave the progress showing either.
    EXPECT_FALSE(schedule.isLoading());
}

} // namespace
} // namespace mivra
