/*
 * Checks which claim keeps its link when several insurance invoices with form data point to the
 * same visit. GeneratedClaimLinkReconciler::reconcile takes visit ids, leaves one claim per visit
 * linked, sets linkedVisitId to NULL on the others and returns how many it unlinked. A submitted
 * claim goes before an unsent one, then the newest updatedAt wins, then the smallest id. Each test
 * inserts its invoices for the one visit made in SetUp, runs reconcile and reads the links back.
 */
#include "TestSupport/MigrationTestSupport.h"
#include "PracticeRows.h"

#include "Sync/GeneratedClaimLinkReconciler.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;

namespace {

class GeneratedClaimLinkReconcilerTest : public ::testing::Test
{
protected:
    // Opens a new database for each test, so no claim carries over. The patient goes in before the
    // visit that refers to it.
    void SetUp() override
    {
        db = openMigratedDatabase();
        insertPatient(*db, patient, QStringLiteral("Ana"));
        insertVisit(*db, visit, patient, QStringLiteral("2026-03-01 10:00:00.000"));
    }

    // A NULL link comes back as an invalid QVariant, which is how the tests recognise an unlinked
    // claim.
    QVariant linkOf(const QString &invoice)
    {
        return scalar(*db, QStringLiteral("SELECT linkedVisitId FROM insurance_invoices WHERE id = '%1'").arg(invoice));
    }

    const QString patient = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
    const QString visit = QStringLiteral("00000000-0000-0000-0000-0000000000b1");
    std::unique_ptr<SQLite::Database> db;
};

} // namespace

TEST_F(GeneratedClaimLinkReconcilerTest, NewestClaimStaysLinkedAndTheOthersKeepTheirData)
{
    // The newest claim, c2 at 11:00, is inserted between the other two, so neither the first nor
    // the last row inserted is the right answer.
    insertInvoice(*db, QStringLiteral("c1"), visit, true, QStringLiteral("2026-03-02 10:00:00.000"), patient);
    insertInvoice(*db, QStringLiteral("c2"), visit, true, QStringLiteral("2026-03-02 11:00:00.000"), patient);
    insertInvoice(*db, QStringLiteral("c3"), visit, true, QStringLiteral("2026-03-02 09:00:00.000"), patient);
    // Newer than every claim, but without form data: neither counted nor touched.
    insertInvoice(*db, QStringLiteral("plain"), visit, false, QStringLiteral("2026-03-03 09:00:00.000"), patient);

    // The visit is listed twice, yet the result is 2, for c1 and c3: a repeated id must not be
    // counted again or unlink the claim that was kept.
    EXPECT_EQ(GeneratedClaimLinkReconciler::reconcile({visit, visit}, *db), 2);

    EXPECT_EQ(linkOf(QStringLiteral("c2")).toString(), visit);
    EXPECT_EQ(linkOf(QStringLiteral("plain")).toString(), visit);
    EXPECT_FALSE(linkOf(QStringLiteral("c1")).isValid());
    EXPECT_FALSE(linkOf(QStringLiteral("c3")).isValid());
    // Unlinking changes only the visit link. The update time stays at 10:00, so the claim does not
    // look freshly edited, and its patient and form data remain.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT updatedAt || '|' || linkedPatientId || '|' || formDataJSON "
                                         "FROM insurance_invoices WHERE id = 'c1'")).toString(),
              QStringLiteral("2026-03-02 10:00:00.000|%1|{}").arg(patient));
}

TEST_F(GeneratedClaimLinkReconcilerTest, EqualUpdateTimesKeepTheSmallestId)
{
    // The larger id is inserted first, so keeping the first row found would pick the wrong claim.
    // A fixed rule for ties makes the result independent of row order.
    insertInvoice(*db, QStringLiteral("b-claim"), visit, true, QStringLiteral("2026-03-02 10:00:00.000"));
    insertInvoice(*db, QStringLiteral("a-claim"), visit, true, QStringLiteral("2026-03-02 10:00:00.000"));

    EXPECT_EQ(GeneratedClaimLinkReconciler::reconcile({visit}, *db), 1);
    EXPECT_EQ(linkOf(QStringLiteral("a-claim")).toString(), visit);
    EXPECT_FALSE(linkOf(QStringLiteral("b-claim")).isValid());
}

TEST_F(GeneratedClaimLinkReconcilerTest, NothingToDoReturnsZero)
{
    EXPECT_EQ(GeneratedClaimLinkReconciler::reconcile({}, *db), 0);
    insertInvoice(*db, QStringLiteral("only"), visit, true, QStringLiteral("2026-03-02 10:00:00.000"));
    // A single claim has no rival and stays linked, and an id that matches no visit is passed over
    // without an error.
    EXPECT_EQ(GeneratedClaimLinkReconciler::reconcile({visit, QStringLiteral("no-such-visit")}, *db), 0);
    EXPECT_EQ(linkOf(QStringLiteral("only")).toString(), visit);
}

// An older claim already sent in a report stays linked over a newer unsent one, so its report
// keeps its visit and later submissions of that month are not refused.
TEST_F(GeneratedClaimLinkReconcilerTest, SubmittedClaimStaysLinkedOverNewerOnes)
{
    // By time alone draft-new, dated 5 March, would win. Of the two submitted claims, sent-old at
    // 09:00 is an hour newer than paid-older.
    insertInvoice(*db, QStringLiteral("sent-old"), visit, true, QStringLiteral("2026-03-02 09:00:00.000"), patient);
    insertInvoice(*db, QStringLiteral("paid-older"), visit, true, QStringLiteral("2026-03-02 08:00:00.000"), patient);
    insertInvoice(*db, QStringLiteral("draft-new"), visit, true, QStringLiteral("2026-03-05 10:00:00.000"), patient);
    // Both statuses count as submitted and rank alike: paid does not go before sent, so the time
    // decides between them.
    db->exec("UPDATE insurance_invoices SET submissionStatus = 'sent' WHERE id = 'sent-old'");
    db->exec("UPDATE insurance_invoices SET submissionStatus = 'paid' WHERE id = 'paid-older'");

    // The two unlinked claims are paid-older, which lost on time, and draft-new, which lost
    // because it was not submitted.
    EXPECT_EQ(GeneratedClaimLinkReconciler::reconcile({visit}, *db), 2);
    // Among submitted claims the newest still wins.
    EXPECT_EQ(linkOf(QStringLiteral("sent-old")).toString(), visit);
    EXPECT_FALSE(linkOf(QStringLiteral("paid-older")).isValid());
    EXPECT_FALSE(linkOf(QStringLiteral("draft-new")).isValid());
}
