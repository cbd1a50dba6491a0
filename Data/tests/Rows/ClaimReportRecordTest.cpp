/*
 * Stores claim reports through their record type and compares what is read back with the original,
 * looking at the columns directly where zero, NULL and unknown codes matter.
 */
#include "Rows/ClaimReportRecord.h"

#include "RowsTestSupport.h"

using namespace mivra;

namespace {

class ClaimReportRecordTest : public test::SchemaFixture
{
protected:
    ClaimReport report() const
    {
        ClaimReport r;
        r.id = QUuid::createUuid();
        // The outer spaces here and in dueDateRule would show up as a difference if storing or
        // reading trimmed the text.
        r.insurer = QStringLiteral(" senasa ");
        r.periodStart = at(1, 0);
        r.status = ClaimReportStatus::partiallyPaid;
        r.claimCount = 12;
        r.amountClaimed = 15400.5;
        // Zero is a real amount and must stay distinct from an absent one, which is stored as
        // NULL.
        r.amountPaid = 0.0;
        r.reconciliationNote = QStringLiteral("short 2 claims");
        r.dueDate = at(30, 12, 0, 250);
        r.dueDateRule = QStringLiteral(" 45 days ");
        r.sentAt = at(2, 10);
        r.updatedAt = at(3, 11, 0, 1);
        return r;
    }

    ClaimReport readBack(const QUuid &id)
    {
        return DatabaseRecord::fetchOne<ClaimReportRecord>(db, DatabaseUUIDKey(id))->toDomain();
    }
};

} // namespace

TEST_F(ClaimReportRecordTest, RoundTripKeepsTextsExactlyAndZeroPaidIsNotNull)
{
    const ClaimReport original = report();
    DatabaseRecord::insert(db, ClaimReportRecord(original));
    EXPECT_EQ(readBack(original.id), original);
    EXPECT_EQ(text("SELECT status FROM claim_reports"), "partiallyPaid");
    EXPECT_FALSE(isNull("SELECT amountPaid FROM claim_reports"));
}

TEST_F(ClaimReportRecordTest, AbsentValuesStayAbsentAndNoDueDateIsInvented)
{
    ClaimReport original = report();
    original.amountPaid.reset();
    // sentAt and periodStart remain set, so a due date worked out from them would show up in the
    // final comparison.
    original.dueDate.reset();
    original.dueDateRule.reset();
    original.reconciliationNote.reset();
    DatabaseRecord::insert(db, ClaimReportRecord(original));
    for (const char *column : {"amountPaid", "dueDate", "dueDateRule", "reconciliationNote"})
        EXPECT_TRUE(isNull(std::string("SELECT ") + column + " FROM claim_reports")) << column;
    EXPECT_EQ(readBack(original.id), original);
}

TEST_F(ClaimReportRecordTest, UnknownStatusReadsAsSent)
{
    const ClaimReport original = report();
    DatabaseRecord::insert(db, ClaimReportRecord(original));
    // A capital letter, a trailing space and an empty text each count as unknown, so the status is
    // neither trimmed nor matched without regard to case.
    for (const char *status : {"Paid", "paid ", ""}) {
        SQLite::Statement update(db, "UPDATE claim_reports SET status = ?");
        update.bind(1, status);
        update.exec();
        EXPECT_EQ(readBack(original.id).status, ClaimReportStatus::sent) << status;
    }
}
