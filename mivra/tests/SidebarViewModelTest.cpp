/*
 * Exercises SidebarViewModel against a fake repository: the recent list, debounced search,
 * reactions to application events, the error state and keyboard selection. A test prepares the
 * fake's answers where it needs them, calls make() to build the model, then drives it directly or
 * by sending events on the same shared bus the model was given. Loads and searches finish later,
 * so tests wait on a condition before reading their outcome. Where a check follows a call without
 * a wait, the immediate effect is part of what is tested.
 */
#include "Waiting.h"
#include "FakePatientRepository.h"

#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Shell/SidebarViewModel.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mivra;
using namespace mivra::test;
using namespace std::chrono_literals;

namespace {

// Reduces rows to their names in row order, so that one comparison with a QStringList checks
// content, count and order together.
QStringList names(const std::vector<PatientListItem> &rows)
{
    QStringList result;
    for (const PatientListItem &row : rows)
        result << row.name;
    return result;
}

// Fixed dates in UTC keep the order independent of the clock and time zone: day(0) is 1 March 2026
// at 09:00, day(9) is 10 March.
QDateTime day(int n)
{
    return QDateTime(QDate(2026, 3, 1).addDays(n), QTime(9, 0), QTimeZone::utc());
}

class SidebarViewModelTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakePatientRepository> repository = std::make_shared<FakePatientRepository>();
    // Null until make() runs, so that a test can prepare the repository or choose timings before
    // the model exists.
    std::unique_ptr<SidebarViewModel> model;

    void make(SidebarViewModel::Timings timings = {})
    {
        model = std::make_unique<SidebarViewModel>(repository, EventBus::shared(), timings);
        // Checks the list model's signals and indexes through every change a test causes, and
        // aborts the run on a breach. The view model is its parent and deletes it.
        new QAbstractItemModelTester(model->patients(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     model.get());
    }

    // An idle model satisfies this at once, so call it after something that has already set
    // isLoading().
    bool waitUntilIdle() { return mivra::test::waitUntil([&] { return !model->isLoading(); }); }
};

} // namespace

TEST_F(SidebarViewModelTest, RecentListHoldsTheEightLatestPatientsWithAVisitTiesInNameOrder)
{
    repository->listItems = [] {
        QList<PatientListItem> rows; // the repository's name order
        // The modulo puts P10 and P11 back on days 0 and 1. Taking the first eight in the
        // repository's order would therefore give P00 to P07, not the expected P09 down to P02.
        for (int i = 0; i < 12; ++i)
            rows << listItem(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), day(i % 10));
        for (int i = 0; i < 3; ++i)
            rows << listItem(QStringLiteral("No visit %1").arg(i));
        return rows;
    };
    make();
    model->loadData();
    ASSERT_TRUE(waitUntilIdle());
    // Days 9, 8, 7 ... : P00 and P10 share day 0, P01 and P11 day 1 (not among the eight).
    EXPECT_EQ(names(model->recentPatients()),
              (QStringList{QStringLiteral("P09"), QStringLiteral("P08"), QStringLiteral("P07"), QStringLiteral("P06"),
                           QStringLiteral("P05"), QStringLiteral("P04"), QStringLiteral("P03"), QStringLiteral("P02")}));
    EXPECT_EQ(model->patients()->rowCount(), 8);
}

TEST_F(SidebarViewModelTest, KeystrokesWithinTheDebounceGiveOneTrimmedSearch)
{
    make({100, 2500});
    model->setSearchQuery(QStringLiteral(" a"));
    model->setSearchQuery(QStringLiteral(" an\t"));
    // The search state follows the typed text at once, before the repository has been asked.
    EXPECT_TRUE(model->isSearching());
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !repository->searchedTexts().isEmpty(); }));
    // Waiting 150 ms, longer than the 100 ms passed to make(), gives a wrongly kept search for the
    // first keystroke time to appear.
    EXPECT_FALSE(mivra::test::waitUntil([&] { return repository->searchedTexts().size() > 1; }, 150ms));
    EXPECT_EQ(repository->searchedTexts(), QStringList{QStringLiteral("an")});
}

TEST_F(SidebarViewModelTest, BlankTextEmptiesTheResultsWithoutAskingTheRepository)
{
    repository->searchAnswer = [](const QString &) { return QList<PatientListItem>{listItem(QStringLiteral("Ana"))}; };
    make({20, 2500});
    model->performSearch(QStringLiteral("an"));
    ASSERT_TRUE(waitUntilIdle());
    // Without a result here, the later check for an empty list would prove nothing.
    ASSERT_EQ(model->searchResults().size(), 1u);

    // U+00A0 is a no-break space, which must count as blank just like the space and the tab.
    model->setSearchQuery(QString::fromUtf8(" \t\u00a0"));
    EXPECT_FALSE(model->isSearching());
    EXPECT_TRUE(mivra::test::waitUntil([&] { return model->searchResults().empty(); }));
    // The one entry comes from the direct performSearch() above, so the blank text added no
    // request.
    EXPECT_EQ(repository->searchedTexts(), QStringList{QStringLiteral("an")});
}

TEST_F(SidebarViewModelTest, AnOlderSearchFinishingLastDoesNotReplaceNewerResults)
{
    repository->searchAnswer = [](const QString &text) { return QList<PatientListItem>{listItem(text)}; };
    repository->hold(QStringLiteral("a"));
    make();
    model->setSearchQuery(QStringLiteral("an"));
    model->performSearch(QStringLiteral("a"));  // held in the repository
    model->performSearch(QStringLiteral("an")); // answers first
    ASSERT_TRUE(mivra::test::waitUntil([&] { return model->searchResults().size() == 1; }));
    repository->release();
    // This count shows that the repository has answered twice, not that the model has handled the
    // second answer, hence the further wait below.
    ASSERT_TRUE(mivra::test::waitUntil([&] { return repository->answers == 2; }));
    // The older answer, once back on the main thread, changes nothing.
    EXPECT_FALSE(mivra::test::waitUntil([&] { return names(model->searchResults()) != QStringList{QStringLiteral("an")}; },
                                        100ms));
    EXPECT_EQ(names(model->searchResults()), QStringList{QStringLiteral("an")});
    EXPECT_FALSE(model->isLoading());
}

TEST_F(SidebarViewModelTest, ADeletedPatientLeavesTheResultsAtOnce)
{
    const PatientListItem ana = listItem(QStringLiteral("Ana"));
    const PatientListItem anibal = listItem(QStringLiteral("Aníbal"));
    repository->searchAnswer = [&](const QString &) { return QList<PatientListItem>{ana, anibal}; };
    make();
    model->setSearchQuery(QStringLiteral("an"));
    model->performSearch(QStringLiteral("an"));
    ASSERT_TRUE(waitUntilIdle());

    // Changed before the event goes out, so that a reload triggered by it agrees with the expected
    // list.
    repository->searchAnswer = [&](const QString &) { return QList<PatientListItem>{anibal}; };
    EventBus::shared().send(AppEvent::patientDeleted(ana.id));
    // No wait comes first: the row must be gone by the time send() returns, not after a later
    // search.
    EXPECT_EQ(names(model->searchResults()), QStringList{QStringLiteral("Aníbal")});
    EXPECT_EQ(model->patients()->rowCount(), 1);
}

TEST_F(SidebarViewModelTest, ANewPatientIsMarkedFromBeforeTheReloadUntilTheMarkRunsOut)
{
    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = QStringLiteral("Nueva");
    make({300, 150});
    EventBus::shared().send(AppEvent::patientCreated(patient));
    EXPECT_TRUE(model->newlyAddedPatientIds().contains(patient.id));
    ASSERT_TRUE(waitUntilIdle());
    // Checked again after loading ends, because replacing the rows must not drop the mark.
    EXPECT_TRUE(model->newlyAddedPatientIds().contains(patient.id));
    EXPECT_TRUE(mivra::test::waitUntil([&] { return model->newlyAddedPatientIds().isEmpty(); }));
}

TEST_F(SidebarViewModelTest, AFailedSearchIsShownAndKeepsThePreviousResults)
{
    // The return type is spelled out because a lambda cannot deduce one from the braced list it
    // returns.
    repository->searchAnswer = [](const QString &text) -> QList<PatientListItem> {
        if (text == QLatin1String("boom"))
            throw std::runtime_error("disk I/O error");
        return {listItem(QStringLiteral("Ana"))};
    };
    make();
    model->setSearchQuery(QStringLiteral("boom"));
    model->performSearch(QStringLiteral("an"));
    ASSERT_TRUE(waitUntilIdle());
    // Created after the successful search, so that it counts just the signals of the failing one.
    QSignalSpy errors(model.get(), &SidebarViewModel::errorChanged);
    model->performSearch(QStringLiteral("boom"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(model->errorMessage().isEmpty());
    EXPECT_EQ(names(model->searchResults()), QStringList{QStringLiteral("Ana")});
    model->clearError();
    EXPECT_TRUE(model->errorMessage().isEmpty());
}

TEST_F(SidebarViewModelTest, ArrowKeysStepThroughTheShownRowsAndSelectTheirPatient)
{
    make();
    // Row -1 stands for the search field above the list; with no rows, Down stays there.
    EXPECT_EQ(model->rowAfterArrow(-1, 1), -1) << "Down left the search with no row to go to";
    EXPECT_EQ(model->selectRow(0), QString());

    repository->listItems = [] {
        return QList<PatientListItem>{listItem(QStringLiteral("Ana"), day(3)), listItem(QStringLiteral("Bea"), day(2)),
                                      listItem(QStringLiteral("Cruz"), day(1))};
    };
    model->loadData();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(model->patients()->rowCount(), 3);
    // With three rows, steps stop at the ends and never wrap: Down from 2 stays at 2, Up from 0
    // returns to the search field at -1, and Up from there stays at -1.
    const struct {
        int row;
        int step;
        int target;
    } arrows[] = {{-1, 1, 0}, {-1, -1, -1}, {0, 1, 1}, {1, -1, 0}, {0, -1, -1}, {2, 1, 2}};
    for (const auto &arrow : arrows)
        EXPECT_EQ(model->rowAfterArrow(arrow.row, arrow.step), arrow.target) << "from " << arrow.row << " by " << arrow.step;

    const QString chosen = model->selectRow(1);
    EXPECT_EQ(model->selectedPatientId(), model->recentPatients()[1].id);
    EXPECT_EQ(chosen, model->selectedPatientIdText());
    // Row 3 is one past the last of the three rows: the call returns an empty string and the
    // earlier selection stands.
    EXPECT_EQ(model->selectRow(3), QString());
    EXPECT_EQ(model->selectedPatientId(), model->recentPatients()[1].id) << "a row not shown changed the selection";
}
