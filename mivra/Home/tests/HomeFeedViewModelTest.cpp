#include "Waiting.h"
#include "Home/HomeFeedViewModel.h"

#include "Domain/InsuranceInvoice.h"
#include "Domain/Uuid.h"
#include "HomeTestSupport.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"
#include "ManualClock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra {
namespace {

constexpr qint64 hour = 3600;

class HomeFeedViewModelTest : public ::testing::Test
{
protected:
    HomeFeedViewModelTest()
        : clock(practice.now())
        , visits(std::make_shared<test::ObservedVisitRepository>(std::make_shared<VisitRepositorySQLite>(practice.pool())))
        , invoices(std::make_shared<InsuranceInvoiceRepositorySQLite>(practice.pool()))
    {
    }

    std::unique_ptr<HomeFeedViewModel> makeFeed(int indexDelayMs = 0)
    {
        auto feed = std::make_unique<HomeFeedViewModel>(
            HomeFeedViewModel::Services{visits, invoices, &EventBus::shared(), clock.clock(), std::nullopt},
            HomeFeedViewModel::Timings{indexDelayMs});
        tester = std::make_unique<QAbstractItemModelTester>(feed->rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return feed;
    }

    // Adds visits of a new patient, an hour apart, older than every visit of the practice, until
    // the practice holds `total`.
    void fillPracticeTo(int total)
    {
        const Patient patient = test::makePatient(QStringLiteral("Ana Feliz"), practice.now().addDays(-400));
        practice.patients().save(patient, false);
        const int existing = practice.visitsNewestFirst.size();
        for (int i = 0; i < total - existing; ++i)
            practice.visits().save(test::makeVisit(patient, practice.now().addDays(-20).addSecs(-i * hour)), false);
    }

    static void loadFully(HomeFeedViewModel &feed)
    {
        feed.load();
        ASSERT_TRUE(test::settle([&] { return feed.hasLoaded() && !feed.isLoading(); }));
    }

    static void settleLoading(HomeFeedViewModel &feed)
    {
        ASSERT_TRUE(test::settle([&] { return !feed.isLoading(); }));
    }

    test::FixturePractice practice;
    test::ManualClock clock;
    std::shared_ptr<test::ObservedVisitRepository> visits;
    std::shared_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

struct PagingCase {
    int visits;
    int afterSecondPage;
};

class HomeFeedPagingTest : public HomeFeedViewModelTest, public ::testing::WithParamInterface<PagingCase>
{
};

// Pages of 24 on the (date, id) cursor: 30 visits give 24 then 30 and no more; exactly 24 give an
// empty second page.
TEST_P(HomeFeedPagingTest, LoadsPagesOfTwentyFourUntilTheEnd)
{
    fillPracticeTo(GetParam().visits);
    auto feed = makeFeed();
    EXPECT_TRUE(feed->hasMore()) << "a feed that never loaded may have more";
    feed->loadMore();
    EXPECT_FALSE(feed->isLoading()) << "nothing to page from before the first load";

    loadFully(*feed);
    EXPECT_EQ(feed->items().size(), 24u);
    EXPECT_TRUE(feed->hasMore());

    feed->loadMore();
    settleLoading(*feed);
    EXPECT_EQ(feed->items().size(), static_cast<size_t>(GetParam().afterSecondPage));
    EXPECT_FALSE(feed->hasMore());
    QSet<QUuid> ids;
    for (const VisitFeedItem &item : feed->items())
        ids.insert(item.id);
    EXPECT_EQ(ids.size(), static_cast<qsizetype>(feed->items().size())) << "no visit twice";
    EXPECT_TRUE(std::is_sorted(feed->items().begin(), feed->items().end(),
                               [](const VisitFeedItem &a, const VisitFeedItem &b) { return a.date > b.date; }));

    feed->loadMore();
    EXPECT_FALSE(feed->isLoading()) << "the end was reached";
    EXPECT_EQ(feed->rows()->rowCount(), GetParam().afterSecondPage);
}

INSTANTIATE_TEST_SUITE_P(Pages, HomeFeedPagingTest, ::testing::Values(PagingCase{30, 30}, PagingCase{24, 24}));

// Visits sharing one moment across a page boundary are neither lost nor repeated.
TEST_F(HomeFeedViewModelTest, PagesThroughVisitsOfTheSameMoment)
{
    const QDateTime moment = practice.now().addDays(-30);
    for (int i = 0; i < 26; ++i)
        practice.visits().save(test::makeVisit(practice.jose, moment), false);
    auto feed = makeFeed();
    loadFully(*feed);
    feed->loadMore();
    settleLoading(*feed);
    EXPECT_EQ(feed->items().size(), 30u);
}

// A refresh reads the loaded range again: a visit created inside it and an edit of an old row
// both show, and the window keeps its length.
TEST_F(HomeFeedViewModelTest, RefreshMergesChangesInsideTheLoadedWindow)
{
    fillPracticeTo(30);
    auto feed = makeFeed();
    loadFully(*feed);
    feed->loadMore();
    settleLoading(*feed);
    ASSERT_EQ(feed->items().size(), 30u);

    // Older than the first page's last visit, newer than the window's oldest.
    const VisitFeedItem older = feed->items()[26];
    const Visit inserted = test::makeVisit(practice.lucia, older.date.addSecs(1800), QStringLiteral("Nueva"));
    practice.visits().save(inserted, false);
    Visit edited = *practice.visits().fetch(feed->items()[28].id);
    edited.richNotes = RichText(QStringLiteral("Nota corregida"));
    edited.updatedAt = practice.now();
    practice.visits().save(edited, false);

    EventBus::shared().send(AppEvent::visitCreated(inserted));
    settleLoading(*feed);
    EXPECT_EQ(feed->items().size(), 31u);
    const auto find = [&](const QUuid &id) {
        return std::find_if(feed->items().begin(), feed->items().end(), [&](const VisitFeedItem &item) { return item.id == id; });
    };
    EXPECT_NE(find(inserted.id), feed->items().end());
    ASSERT_NE(find(edited.id), feed->items().end());
    EXPECT_EQ(find(edited.id)->updatedAt, edited.updatedAt);
    EXPECT_TRUE(feed->hasMore() == false);
}

// A deleted patient's visits leave at once; the days they shared with other patients keep their
// summaries and are counted again without them.
TEST_F(HomeFeedViewModelTest, DeletedPatientLeavesAndSharedDaysAreCountedAgain)
{
    const Visit joseToday = test::makeVisit(practice.jose, practice.now().addSecs(-2 * hour));
    practice.visits().save(joseToday, false);
    auto feed = makeFeed();
    loadFully(*feed);
    const QDateTime today = feed->calendar().startOfDay(practice.now());
    ASSERT_EQ(feed->daySummaries().value(today).visitCount, 2);

    practice.patients().deleteWithDependants(practice.maria.id);
    EventBus::shared().send(AppEvent::patientDeleted(practice.maria.id));
    for (const VisitFeedItem &item : feed->items())
        EXPECT_NE(item.patientId, practice.maria.id) << "removed before the refresh returns";
    EXPECT_TRUE(feed->daySummaries().contains(today)) << "José's day keeps its header";
    settleLoading(*feed);
    EXPECT_EQ(feed->daySummaries().value(today).visitCount, 1);
    EXPECT_EQ(feed->items().size(), 2u);
}

// A newer load makes an older one stale: its result is dropped even when it arrives last, and
// the loading flag stays up until the newest one has answered.
TEST_F(HomeFeedViewModelTest, StaleLoadIsDropped)
{
    auto feed = makeFeed();
    auto gate = std::make_shared<test::Gate>();
    std::atomic<bool> first{true};
    visits->beforeFetchFeed = [gate, &first] {
        if (first.exchange(false))
            gate->wait();
    };
    feed->load();
    ASSERT_TRUE(test::settle([&] { return gate->isWaiting(); }));

    const Visit added = test::makeVisit(practice.lucia, practice.now().addSecs(-60));
    practice.visits().save(added, false);
    feed->refresh();
    ASSERT_TRUE(test::settle([&] { return feed->items().size() == 5; }));
    EXPECT_FALSE(feed->isLoading());

    gate->open();
    QTest::qWait(200);
    EXPECT_EQ(feed->items().size(), 5u) << "the older load, read before the new visit, is dropped";
    EXPECT_EQ(feed->items().front().id, added.id);
    visits->beforeFetchFeed = {};
}

struct SearchCase {
    const char *text;
    int expectedVisits;
    bool filtering;
};

class HomeFeedSearchTest : public HomeFeedViewModelTest, public ::testing::WithParamInterface<SearchCase>
{
};

// Names and note texts match with case and accents folded; the mobile number never matches;
// blanks are no filter.
TEST_P(HomeFeedSearchTest, MatchesNamesAndNotesFolded)
{
    auto feed = makeFeed();
    loadFully(*feed);
    feed->setSearchText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(feed->isFiltering(), GetParam().filtering);
    ASSERT_TRUE(test::settle([&] { return !feed->isIndexingSearch(); }));
    int shown = 0;
    for (const auto &group : feed->filteredGroups())
        shown += static_cast<int>(group.visits.size());
    EXPECT_EQ(shown, GetParam().expectedVisits);
    EXPECT_EQ(feed->rows()->rowCount(), GetParam().expectedVisits);
}

INSTANTIATE_TEST_SUITE_P(Texts, HomeFeedSearchTest,
                         ::testing::Values(SearchCase{"maria jose", 3, true},   // "María José"
                                           SearchCase{"RODRIGUEZ", 1, true},    // "Rodríguez"
                                           SearchCase{"acetaminofen", 1, true}, // a note's text
                                           SearchCase{"CIRUGÍA", 1, true},
                                           SearchCase{"809-555", 0, true},      // María's mobile
                                           SearchCase{"  \n ", 4, false}));

// A keystroke looks in note texts folded once when they were decoded: with several pages of visits
// of about 4 KB of notes loaded, no keystroke indexes them again. (A practice's thousands are the
// bench's: decoding them all under the sanitizers on a starved machine takes minutes.)
TEST_F(HomeFeedViewModelTest, AKeystrokeNeverFoldsTheLoadedNotesAgain)
{
    constexpr int total = 400;
    const Patient patient = test::makePatient(QStringLiteral("Ana Feliz"), practice.now().addDays(-400));
    practice.patients().save(patient, false);
    QString note;
    while (note.size() < 4000)
        note += QStringLiteral("Paciente refiere dolor abdominal de tres días, sin fiebre ni vómitos. ");
    for (int i = 0; i < total - practice.visitsNewestFirst.size(); ++i)
        practice.visits().save(test::makeVisit(patient, practice.now().addDays(-20).addSecs(-i * hour), note + QString::number(i)),
                               false);
    auto feed = makeFeed();
    loadFully(*feed);
    while (feed->itemCount() < total && feed->hasMore()) {
        feed->loadMore();
        settleLoading(*feed);
    }
    ASSERT_EQ(feed->itemCount(), total);
    feed->setSearchText(QStringLiteral("d")); // the first search decodes the notes
    ASSERT_TRUE(mivra::test::waitUntil([&] { return !feed->isIndexingSearch(); }));

    // Every keystroke answers from the texts folded once, without indexing again; how long one
    // takes is measured by bench/HomeSearchBenchmark.cpp.
    for (const QString &text : {QStringLiteral("do"), QStringLiteral("dol"), QStringLiteral("dolor t"),
                               QStringLiteral("dolor ti"), QStringLiteral("CASO 1999")}) {
        feed->setSearchText(text);
        EXPECT_FALSE(feed->isIndexingSearch()) << text.toStdString();
    }
    EXPECT_EQ(feed->rows()->rowCount(), 0);
}

// While notes are still being decoded, visits whose text is not known yet stay in the results.
TEST_F(HomeFeedViewModelTest, UndecodedVisitsStayWhileIndexing)
{
    auto feed = makeFeed(60000);
    loadFully(*feed);
    feed->setSearchText(QStringLiteral("penicilina"));
    EXPECT_TRUE(feed->isIndexingSearch());
    EXPECT_EQ(feed->rows()->rowCount(), 4);
}

// The day filter narrows one day to its claims needing review; toggling twice ends it, another
// day moves it, and the other days are never narrowed.
TEST_F(HomeFeedViewModelTest, DayFilterToggles)
{
    InsuranceInvoice pending = practice.invoice;
    pending.id = QUuid::createUuid();
    pending.status = InsuranceInvoiceStatus::needsReview;
    pending.linkedVisitId = practice.visitsNewestFirst.front().id; // María, today
    practice.invoices().save(pending, false);
    auto feed = makeFeed();
    loadFully(*feed);
    const QString today = feed->isoDay(practice.now());
    const QString yesterday = feed->isoDay(practice.now().addDays(-1));
    ASSERT_EQ(feed->dayHeader(today).value(QStringLiteral("claimsCount")).toInt(), 1);

    EXPECT_FALSE(feed->clearSummaryFilter());
    feed->toggleClaimsNeedingReview(today);
    EXPECT_EQ(feed->activeFilterDay(), today);
    EXPECT_TRUE(feed->isFiltering());
    EXPECT_EQ(feed->rows()->rowCount(), 4) << "today's only visit needs review; other days untouched";

    feed->showAllVisits(yesterday);
    EXPECT_EQ(feed->activeFilterDay(), today) << "another day's header leaves the filter on";
    feed->toggleClaimsNeedingReview(yesterday);
    EXPECT_EQ(feed->activeFilterDay(), yesterday);
    EXPECT_EQ(feed->rows()->rowCount(), 3) << "yesterday's visit has no claim to review";
    feed->toggleClaimsNeedingReview(yesterday);
    EXPECT_TRUE(feed->activeFilterDay().isEmpty());
    feed->toggleClaimsNeedingReview(today);
    EXPECT_TRUE(feed->clearSummaryFilter());
    EXPECT_FALSE(feed->isFiltering());
}

// The claim observation covers the days on screen and starts again only when that set of days
// changes; reviewing the day's last claim ends a filter on it.
TEST_F(HomeFeedViewModelTest, ObservationRestartsOnlyWhenVisibleDaysChange)
{
    const Visit second = test::makeVisit(practice.jose, practice.now().addSecs(-2 * hour));
    practice.visits().save(second, false);
    InsuranceInvoice pending = practice.invoice;
    pending.id = QUuid::createUuid();
    pending.status = InsuranceInvoiceStatus::needsReview;
    pending.linkedVisitId = second.id;
    practice.invoices().save(pending, false);
    auto feed = makeFeed();
    loadFully(*feed);
    const QString todayFirst = Uuid::toDatabaseText(practice.visitsNewestFirst.front().id);
    const QString todaySecond = Uuid::toDatabaseText(second.id);
    const QString today = feed->isoDay(practice.now());

    feed->visitRowVisibilityChanged(todayFirst, true);
    feed->headerVisibilityChanged(today, true);
    feed->visitRowVisibilityChanged(todaySecond, true);
    EXPECT_EQ(feed->observationStarts(), 1) << "one day on screen, one observation";
    feed->visitRowVisibilityChanged(todayFirst, false);
    EXPECT_EQ(feed->observationStarts(), 1) << "the day is still on screen";

    feed->toggleClaimsNeedingReview(today);
    pending.status = InsuranceInvoiceStatus::processed;
    practice.invoices().save(pending, false, true);
    ASSERT_TRUE(test::settle([&] { return feed->activeFilterDay().isEmpty(); }))
        << "the day's last claim needing review was reviewed";
    EXPECT_FALSE(feed->claimSlot(second.id)->needsReview);

    feed->visitRowVisibilityChanged(Uuid::toDatabaseText(practice.visitsNewestFirst[1].id), true);
    EXPECT_EQ(feed->observationStarts(), 2) << "yesterday came into view";
    feed->feedHidden();
    EXPECT_TRUE(feed->observedDays().isEmpty());
    EXPECT_EQ(feed->observationStarts(), 2);
    EXPECT_EQ(visits->dayObservations.load(), 2);
}

// Every row on screen shows its note as it stands: after a reload that keeps equal rows (the one
// that follows a synced launch), and after a note saved elsewhere, with no row left pending.
TEST_F(HomeFeedViewModelTest, RowsOnScreenShowTheirNotesAfterReloadsAndSavesElsewhere)
{
    auto feed = makeFeed();
    loadFully(*feed);
    const auto proseOf = [&](const QUuid &id) -> std::optional<QString> {
        for (const VisitFeedItem &item : feed->items()) {
            if (item.id == id)
                return feed->prose(item);
        }
        return std::nullopt;
    };
    const auto everyRowShowsItsNote = [&] {
        return std::all_of(feed->items().begin(), feed->items().end(),
                           [&](const VisitFeedItem &item) { return feed->prose(item).has_value(); });
    };
    // What the page does for each row it makes.
    for (const VisitFeedItem &item : feed->items()) {
        feed->visitRowVisibilityChanged(Uuid::toDatabaseText(item.id), true);
        feed->loadProse(Uuid::toDatabaseText(item.id));
    }
    ASSERT_TRUE(test::settle(everyRowShowsItsNote));

    EventBus::shared().send(AppEvent::dataReloadRequested());
    settleLoading(*feed);
    EXPECT_TRUE(test::settle(everyRowShowsItsNote)) << "a reload with equal rows keeps every note";

    // A save that arrives from elsewhere: the row stays, with a newer save time and a new note.
    Visit edited = *practice.visits().fetch(practice.visitsNewestFirst[1].id);
    edited.richNotes = RichText(QStringLiteral("Nota escrita en el otro equipo"));
    edited.updatedAt = practice.now().addSecs(60);
    practice.visits().save(edited, false);
    EventBus::shared().send(AppEvent::dataReloadRequested());
    EXPECT_TRUE(test::settle([&] { return proseOf(edited.id) == QStringLiteral("Nota escrita en el otro equipo"); }));
    EXPECT_TRUE(test::settle(everyRowShowsItsNote));
}

// Opening a row publishes the stored visit; one deleted meanwhile opens nothing.
TEST_F(HomeFeedViewModelTest, OpenVisitPublishesTheStoredVisit)
{
    auto feed = makeFeed();
    loadFully(*feed);
    QList<QUuid> selected;
    QObject receiver;
    EventBus::shared().subscribe(&receiver, [&](const AppEvent &event) {
        if (event.kind() == AppEvent::Kind::visitSelected)
            selected << event.visit()->id;
    });
    const QUuid gone = practice.visitsNewestFirst[1].id;
    practice.visits().deleteVisit(gone);
    feed->openVisit(Uuid::toDatabaseText(gone));
    feed->openVisit(Uuid::toDatabaseText(practice.visitsNewestFirst.front().id));
    ASSERT_TRUE(test::settle([&] { return !selected.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(selected, QList<QUuid>{practice.visitsNewestFirst.front().id});
}

} // namespace
} // namespace mivra
