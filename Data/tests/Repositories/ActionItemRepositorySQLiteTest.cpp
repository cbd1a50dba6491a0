/*
 * Exercises the action item repository on a real SQLite pool: which items are due, what observers
 * receive, which invoice requests count as open, and how saving handles time. The fixture stores
 * one patient and one visit, and add then saves items that refer to them with exactly the dates a
 * test chooses. Lists are mostly compared by id, so that selection and order are checked together.
 */
#include "Repositories/ActionItemRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Rows/VisitRecord.h"

#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

namespace mivra::test {
namespace {

class ActionItemRepositoryTest : public RepositoryTest
{
protected:
    std::unique_ptr<ActionItemRepositorySQLite> repository;
    Patient patient;
    Visit visit;
    // Stands in for the current time in the due queries, so the results do not depend on when the
    // tests run.
    const QDateTime asOf = at(10, 12);

    // The base SetUp comes first because pool is used straight after it. The patient is saved
    // before the visit that refers to it.
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_unique<ActionItemRepositorySQLite>(pool);
        patient = makePatient(QStringLiteral("Ana"), at(1));
        PatientRepositorySQLite(pool).save(patient, false);
        visit = makeVisit(patient.id, at(2));
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(visit)); });
    }

    // Saves an item and returns the value as it was passed in. Without a visit, visitId,
    // targetType and targetId all keep their defaults. The false given to save keeps updatedAt
    // equal to createdAt instead of stamping it from the clock.
    ActionItem add(ActionItemStatus status, const QDateTime &dueAt, const QDateTime &createdAt,
                   std::optional<QDateTime> snoozedUntil = std::nullopt, bool withVisit = true)
    {
        ActionItem item;
        item.id = QUuid::createUuid();
        item.status = status;
        item.patientId = patient.id;
        if (withVisit) {
            item.visitId = visit.id;
            item.targetType = TargetType::visit;
            item.targetId = visit.id;
        }
        item.dueAt = dueAt;
        item.snoozedUntil = snoozedUntil;
        item.createdAt = createdAt;
        item.updatedAt = createdAt;
        repository->save(item, false);
        return item;
    }

    static QList<QUuid> ids(const QList<ActionItem> &items)
    {
        QList<QUuid> result;
        for (const ActionItem &item : items)
            result << item.id;
        return result;
    }
};

TEST_F(ActionItemRepositoryTest, DueItemsFollowTheSnoozeRuleAndIgnoreDueAt)
{
    // Its dueAt lies after asOf, yet the item is expected in the result: for a pending item dueAt
    // affects only the position.
    const ActionItem pendingLater = add(ActionItemStatus::pending, at(20), at(3));
    // The end of a snooze is inclusive. An item snoozed until exactly asOf is due, while the next
    // one, a single second later, is not.
    const ActionItem snoozedUntilNow = add(ActionItemStatus::snoozed, at(5), at(3), asOf);
    add(ActionItemStatus::snoozed, at(5), at(3), asOf.addSecs(1));
    // A snoozed item without an end time counts as due.
    const ActionItem snoozedOpenEnded = add(ActionItemStatus::snoozed, at(6), at(3));
    add(ActionItemStatus::completed, at(1), at(3));
    add(ActionItemStatus::dismissed, at(1), at(3));
    const ActionItem tieOlder = add(ActionItemStatus::pending, at(7), at(2));
    const ActionItem tieNewer = add(ActionItemStatus::pending, at(7), at(4));

    // The order is by dueAt, 5, 6, 7, 7, 20, and the tie at 7 is settled by createdAt, with 2
    // before 4.
    EXPECT_EQ(ids(repository->fetchDue(asOf)),
              (QList<QUuid>{snoozedUntilNow.id, snoozedOpenEnded.id, tieOlder.id, tieNewer.id, pendingLater.id}));
}

TEST_F(ActionItemRepositoryTest, ObservedDueItemsKeepTheirMomentAcrossChanges)
{
    // The snooze ends a minute after asOf, so this item must stay out of every value delivered
    // below. An observer that moved its moment forward on a later change could let it in.
    const ActionItem snoozed = add(ActionItemStatus::snoozed, at(5), at(3), asOf.addSecs(60));
    ObservedValues<QList<ActionItem>> due;
    ObservedValues<qint64> counts;
    const auto observation = repository->observeDue(asOf, due.sink());
    const auto counting = repository->observeDueCount(asOf, counts.sink());
    // The fallback list holds one default item on purpose. If no value arrives, the size is 1 and
    // the check fails, where an empty fallback would pass.
    EXPECT_EQ(due.next().value_or(QList<ActionItem>{{}}).size(), 0);
    EXPECT_EQ(counts.next(), 0);

    const ActionItem pending = add(ActionItemStatus::pending, at(30), at(4));
    EXPECT_EQ(ids(due.next().value_or(QList<ActionItem>{})), QList<QUuid>{pending.id});
    EXPECT_EQ(counts.next(), 1);
    // Only notifiedAt changes, which alters neither the list nor the count. Both observers must
    // still deliver another value, equal to the one before.
    ActionItem touched = snoozed;
    touched.notifiedAt = at(11);
    repository->save(touched, false);

    EXPECT_EQ(ids(due.next().value_or(QList<ActionItem>{})), QList<QUuid>{pending.id});
    EXPECT_EQ(counts.next(), 1);
}

TEST_F(ActionItemRepositoryTest, InvoiceRequestsMatchPatientAndVisitExactlyAndOnlyWhileOpen)
{
    const ActionItem forVisit = add(ActionItemStatus::pending, at(5), at(3));
    const ActionItem forPatientOnly = add(ActionItemStatus::snoozed, at(5), at(4), at(30), false);
    add(ActionItemStatus::completed, at(5), at(5));
    add(ActionItemStatus::dismissed, at(5), at(6), std::nullopt, false);

    EXPECT_EQ(ids(repository->fetchInsuranceInvoiceRequests(patient.id, visit.id)), QList<QUuid>{forVisit.id});
    // An absent visit is not a wildcard: it matches only items that have no visit themselves, so
    // forVisit is left out.
    EXPECT_EQ(ids(repository->fetchInsuranceInvoiceRequests(patient.id, std::nullopt)), QList<QUuid>{forPatientOnly.id});
    // An absent patient finds nothing here, even though forVisit has this very visit.
    EXPECT_TRUE(repository->fetchInsuranceInvoiceRequests(std::nullopt, visit.id).isEmpty());
    // Unlike the request query, this one ignores the status, so the completed and dismissed items
    // are counted too.
    EXPECT_EQ(repository->fetchByPatientId(patient.id).size(), 4);
    // The item created last comes first.
    EXPECT_EQ(repository->fetchAll().front().createdAt, at(6));
}

TEST_F(ActionItemRepositoryTest, SaveStampsNewItemsAndKeepsTheValuesTimeWhenAsked)
{
    ActionItem item = add(ActionItemStatus::pending, at(5), at(3));
    clock.advance(std::chrono::minutes(1));
    repository->save(item);
    EXPECT_EQ(repository->fetch(item.id)->updatedAt, clock.now());

    // The save above stamped the stored row but not this local value, whose updatedAt is still
    // at(3). Saving with false must write that older time back over the stamp.
    item.status = ActionItemStatus::completed;
    item.completedAt = at(9);
    repository->save(item, false);
    EXPECT_EQ(repository->fetch(item.id)->updatedAt, at(3));
    EXPECT_EQ(repository->fetch(item.id)->status, ActionItemStatus::completed);
    // Three saves of the same id leave one row, so saving updates an existing item.
    EXPECT_EQ(repository->fetchAll().size(), 1);

    repository->deleteItem(item.id);
    // Deleting an unknown id must pass without an exception.
    repository->deleteItem(QUuid::createUuid());
    EXPECT_FALSE(repository->fetch(item.id));
}

} // namespace
} // namespace mivra::test
