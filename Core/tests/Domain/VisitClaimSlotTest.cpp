/*
 * Checks how invoices are reduced to one slot per visit, holding a review flag and the strongest
 * submission status. One part feeds every order of a group straight to the slot; the other goes
 * through the grouping by linked visit, which builds a slot for each visit found.
 */
#include "Domain/VisitClaimSlot.h"

#include "InsuranceInvoiceFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mivra;
using mivra::testing::readInvoice;
using Submission = InsuranceClaimSubmissionStatus;

namespace {

// Starts from the shared fixture and gives it a new id, so several invoices of one visit stay
// distinct.
InsuranceInvoice linkedTo(const QUuid &visit, InsuranceInvoiceStatus status, std::optional<Submission> submission)
{
    InsuranceInvoice invoice = readInvoice(status);
    invoice.id = QUuid::createUuid();
    invoice.linkedVisitId = visit;
    invoice.submissionStatus = submission;
    return invoice;
}

} // namespace

struct StrongestCase
{
    std::vector<std::optional<Submission>> submissions;
    std::optional<Submission> expected;
};

class VisitClaimSlotSubmission : public ::testing::TestWithParam<StrongestCase>
{
};

TEST_P(VisitClaimSlotSubmission, TakesTheStrongestStatusInAnyOrder)
{
    std::vector<std::optional<Submission>> submissions = GetParam().submissions;
    // next_permutation reaches every order only from a sorted start; an empty optional sorts
    // before any status. The do-while body runs once even for the empty list, so that case is
    // checked too.
    std::sort(submissions.begin(), submissions.end());
    const QUuid visit = QUuid::createUuid();
    do {
        QList<InsuranceInvoice> invoices;
        for (const auto &submission : submissions)
            invoices.append(linkedTo(visit, InsuranceInvoiceStatus::processed, submission));
        EXPECT_EQ(VisitClaimSlot::fromInvoices(invoices).submission, GetParam().expected);
    } while (std::next_permutation(submissions.begin(), submissions.end()));
}

// Together the rows rank rejected above paid, paid above sent, and sent above no status.
INSTANTIATE_TEST_SUITE_P(
    Groups, VisitClaimSlotSubmission,
    ::testing::Values(StrongestCase{{}, std::nullopt}, StrongestCase{{std::nullopt, std::nullopt}, std::nullopt},
                      StrongestCase{{Submission::sent}, Submission::sent},
                      StrongestCase{{Submission::sent, std::nullopt}, Submission::sent},
                      StrongestCase{{Submission::sent, Submission::paid}, Submission::paid},
                      StrongestCase{{Submission::sent, Submission::rejected, Submission::paid}, Submission::rejected}));

TEST(VisitClaimSlot, GroupsInvoicesByTheirLinkedVisit)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // Carries the strongest status on purpose: if it were counted for visit a, that slot would
    // show rejected instead of nullopt.
    InsuranceInvoice unlinked = linkedTo(a, InsuranceInvoiceStatus::needsReview, Submission::rejected);
    unlinked.linkedVisitId.reset();
    const QHash<QUuid, VisitClaimSlot> slotsByVisit = InsuranceInvoice::groupedByLinkedVisit(
        {linkedTo(a, InsuranceInvoiceStatus::needsReview, std::nullopt), unlinked,
         linkedTo(b, InsuranceInvoiceStatus::processed, Submission::sent),
         linkedTo(b, InsuranceInvoiceStatus::processed, Submission::paid)});
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(slotsByVisit, (QHash<QUuid, VisitClaimSlot>{{a, VisitClaimSlot{true, std::nullopt}},
                                                          {b, VisitClaimSlot{false, Submission::paid}}}));
    EXPECT_TRUE(InsuranceInvoice::groupedByLinkedVisit({}).isEmpty());
    EXPECT_TRUE(InsuranceInvoice::groupedByLinkedVisit({unlinked}).isEmpty());
}

TEST(VisitClaimSlot, AnAbsentSubmissionEqualsOnlyAnAbsentOne)
{
    const VisitClaimSlot none{false, std::nullopt};
    const VisitClaimSlot sent{false, Submission::sent};
    EXPECT_NE(none, sent);
    EXPECT_NE(qHash(none, 1), qHash(sent, 1));
    EXPECT_EQ(qHash(sent, 1), qHash(VisitClaimSlot{false, Submission::sent}, 1));
}
