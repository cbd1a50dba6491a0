/*
 * Checks two helpers of invoice review: the step that takes a handled invoice out of the queue and
 * names the one to open next, and the store that keeps unsaved form values per invoice. The queue
 * step is a static call returning the new queue and the next id, so its cases run as a table. The
 * store is a QObject, and its test counts draftsChanged signals besides comparing the drafts.
 */
#include "InvoiceReading/InvoiceReviewDrafts.h"


#include <gtest/gtest.h>

namespace mivra::test {
namespace {

const QUuid A = QUuid::createUuid();
const QUuid B = QUuid::createUuid();
const QUuid C = QUuid::createUuid();
const QUuid D = QUuid::createUuid();

struct QueueCase {
    const char *name;
    QList<QUuid> queue;
    QUuid handled;
    QList<QUuid> expectedQueue;
    std::optional<QUuid> expectedNext;
};

class ReviewSessionQueueTest : public ::testing::TestWithParam<QueueCase>
{
};

TEST_P(ReviewSessionQueueTest, TheHandledInvoiceLeavesAndTheFollowingOneComesNext)
{
    const QueueCase &c = GetParam();
    const auto [queue, next] = ReviewSessionQueue::next(c.handled, c.queue);
    EXPECT_EQ(queue, c.expectedQueue);
    EXPECT_EQ(next, c.expectedNext);
}

// The next invoice is the one that moves into the handled one's place: taking B out of {A, B, C}
// puts C at index 1. Past the end it wraps to the start. An id outside the queue changes nothing
// and gives no next one.
INSTANTIATE_TEST_SUITE_P(Cases, ReviewSessionQueueTest,
                         ::testing::Values(QueueCase{"middle", {A, B, C}, B, {A, C}, C},
                                           QueueCase{"lastWrapsToFirst", {A, B, C}, C, {A, B}, A},
                                           QueueCase{"onlyOne", {A}, A, {}, std::nullopt},
                                           QueueCase{"notInSession", {A, B}, D, {A, B}, std::nullopt},
                                           QueueCase{"firstOfTwinsOnly", {A, B, A}, A, {B, A}, B}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InvoiceReviewDraftStoreTest, DraftsAreKeptPerInvoiceExactlyAsTyped)
{
    InvoiceReviewDraftStore store;
    int changes = 0;
    QObject::connect(&store, &InvoiceReviewDraftStore::draftsChanged, [&] { ++changes; });
    const InvoiceReviewDraft first{QString(), QStringLiteral(" 001 "), std::nullopt, QStringLiteral("1.2.3"),
                                   VisitType::emergency, std::nullopt};
    InvoiceReviewDraft second = first;
    second.amountText = QStringLiteral("1500");

    EXPECT_FALSE(store.draft(A).has_value());
    store.saveDraft(first, A);
    store.saveDraft(first, B);
    store.saveDraft(second, A);
    EXPECT_EQ(store.draft(A), second);
    EXPECT_EQ(store.draft(B), first);

    store.discardDraft(C);
    EXPECT_EQ(store.drafts().size(), 2);
    store.discardDraft(A);
    EXPECT_FALSE(store.draft(A).has_value());
    // Three saves and two discards make five: discarding C notifies too, although C had no draft.
    EXPECT_EQ(changes, 5);

    store.setDrafts(store.drafts());
    EXPECT_EQ(changes, 5);
}

} // namespace
} // namespace mivra::test
