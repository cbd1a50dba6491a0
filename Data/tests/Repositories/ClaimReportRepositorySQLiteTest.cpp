/*
 * Runs ClaimReportRepositorySQLite and the invoice repository on one pool, because submitting a
 * claim changes a report row and its invoice rows together. The fixture stores a patient and a
 * visit, and invoices are added through a helper that sets their claim state directly. Tests then
 * submit, settle or delete reports and read both sides back, so a report that disagrees with its
 * invoices shows up. Submission is checked for refusal, first sending, resubmission, moving
 * between periods and an empty list; settlement runs once per report status.
 */
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Rows/VisitRecord.h"

#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"

#include <SQLiteCpp/Exception.h>

namespace mivra::test {
namespace {

const QString humano = QStringLiteral("Humano");

// Gives each report a fresh id, so two calls with the same period yield two distinct reports for
// the same insurer. Status, paid amount and due date keep their defaults, and the sent and updated
// times equal the period start, which lets ordering tests set all three dates with one argument.
ClaimReport makeReport(const QDateTime &periodStart)
{
    ClaimReport report;
    report.id = QUuid::createUuid();
    report.insurer = humano;
    report.periodStart = periodStart;
    report.claimCount = 1;
    report.amountClaimed = 100;
    report.sentAt = periodStart;
    report.updatedAt = periodStart;
    return report;
}

class ClaimReportRepositoryTest : public RepositoryTest
{
protected:
    std::unique_ptr<ClaimReportRepositorySQLite> repository;
    std::unique_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    Patient patient;
    Visit visit;
    // Midnight on the first of the month. Reports are looked up by this exact moment, so tests
    // must pass the same value again instead of building a similar one.
    const QDateTime period = at(1, 0);

    void SetUp() override
    {
        RepositoryTest::SetUp();
        repository = std::make_unique<ClaimReportRepositorySQLite>(pool);
        invoices = std::make_unique<InsuranceInvoiceRepositorySQLite>(pool);
        patient = makePatient(QStringLiteral("Ana"), at(1));
        // Rows go in from parent to child: the visit carries the patient's id, and addInvoice
        // later uses the ids of both.
        PatientRepositorySQLite(pool).save(patient, false);
        visit = makeVisit(patient.id, at(2));
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(visit)); });
    }

    // With the defaults the invoice has neither a submission status nor a report. The report id is
    // stored as given, even when no such report row exists; the settlement test relies on that.
    // Saving with false keeps updatedAt as built, so the returned copy can be compared with the
    // stored row later.
    InsuranceInvoice addInvoice(double amount,
                                std::optional<InsuranceClaimSubmissionStatus> state = std::nullopt,
                                std::optional<QUuid> reportId = std::nullopt)
    {
        InsuranceInvoice invoice = makeInvoice(patient.id, visit.id, at(3));
        invoice.amountClaimed = amount;
        invoice.submissionStatus = state;
        invoice.claimReportId = reportId;
        invoices->save(invoice, false);
        return invoice;
    }

    // Reads the row afresh, since the copy returned by addInvoice doesn't follow later changes.
    // The invoice must already be saved and not deleted, because the result is dereferenced
    // without a check.
    InsuranceInvoice stored(const InsuranceInvoice &invoice) { return *invoices->fetch(invoice.id); }
};

TEST_F(ClaimReportRepositoryTest, BlockedInvoicesStopTheSubmissionBeforeAnyWrite)
{
    const InsuranceInvoice ready = addInvoice(500);
    InsuranceInvoice pending = makeInvoice(patient.id, visit.id, at(3));
    pending.status = InsuranceInvoiceStatus::pending;
    invoices->save(pending, false);

    try {
        // Four ids but two blocked invoices: the pending one counts once although it is listed
        // twice, and the unknown id counts as blocked too.
        repository->submitInvoices(humano, period, 3, 900, {ready.id, pending.id, QUuid::createUuid(), pending.id});
        FAIL() << "expected ClaimExportBlockedError";
    } catch (const ClaimExportBlockedError &error) {
        EXPECT_EQ(error.blockedCount(), 2);
    }
    // The ready invoice came first in the list, yet it stays unsubmitted and no report exists, so
    // the check covers the whole list before anything is written.
    EXPECT_TRUE(repository->fetchAll().isEmpty());
    EXPECT_FALSE(stored(ready).submissionStatus);
}

TEST_F(ClaimReportRepositoryTest, ANewReportIsSentNowAndDueFortyFiveDaysLater)
{
    const InsuranceInvoice invoice = addInvoice(500);
    // Moves the current time off the fixture's starting moment, so the sent time below has to come
    // from the clock at submission.
    clock.advance(std::chrono::minutes(1));
    // The id is repeated on purpose: a duplicate must neither block the submission nor fail it.
    const ClaimSubmission submission = repository->submitInvoices(humano, period, 1, 500, {invoice.id, invoice.id});

    const std::optional<ClaimReport> report = repository->fetch(humano, period);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->id, submission.reportId);
    EXPECT_EQ(report->status, ClaimReportStatus::sent);
    EXPECT_FALSE(report->amountPaid);
    EXPECT_EQ(report->sentAt, clock.now());
    EXPECT_EQ(report->dueDate, report->sentAt.addDays(45));
    EXPECT_TRUE(report->dueDateRule);
    EXPECT_EQ(stored(invoice).submissionStatus, InsuranceClaimSubmissionStatus::sent);
    EXPECT_EQ(stored(invoice).claimReportId, report->id);
    // The lookup is exact on both keys: one millisecond past the period start finds nothing, and
    // neither does the insurer's name in lower case.
    EXPECT_FALSE(repository->fetch(humano, period.addMSecs(1)));
    EXPECT_FALSE(repository->fetch(QStringLiteral("humano"), period));
}

TEST_F(ClaimReportRepositoryTest, ResubmittingKeepsTheReportAndTotalsWhatItHolds)
{
    // A stored report for the previous month, so that the invoices added below have a real report
    // to leave or to stay in.
    ClaimReport other = makeReport(at(1, 0).addMonths(-1));
    repository->save(other, false);
    const InsuranceInvoice first = addInvoice(500);
    ClaimSubmission submission = repository->submitInvoices(humano, period, 1, 500, {first.id});
    ClaimReport settled = *repository->fetch(humano, period);
    // A part payment is recorded between the two submissions. Resubmitting must not reset it to a
    // freshly sent report with nothing paid.
    settled.status = ClaimReportStatus::partiallyPaid;
    settled.amountPaid = 200;
    repository->update(settled);

    const InsuranceInvoice movedFromOther = addInvoice(300, InsuranceClaimSubmissionStatus::sent, other.id);
    const InsuranceInvoice paidElsewhere = addInvoice(700, InsuranceClaimSubmissionStatus::paid, other.id);
    // The caller's figures count the paid invoice, which stays in its own report.
    submission = repository->submitInvoices(humano, period, 3, 1500, {first.id, movedFromOther.id, paidElsewhere.id});

    const ClaimReport report = *repository->fetch(humano, period);
    // The row is reused: same id, status, paid amount, and sent and due dates. A resubmission
    // therefore doesn't restart the 45 days.
    EXPECT_EQ(report.id, settled.id);
    EXPECT_EQ(report.status, ClaimReportStatus::partiallyPaid);
    EXPECT_EQ(report.sentAt, settled.sentAt);
    EXPECT_EQ(report.dueDate, settled.dueDate);
    EXPECT_EQ(report.amountPaid, 200);
    // Totals come from the invoices the report now holds, 500 + 300 = 800 over two claims, not
    // from the 3 and 1500 passed in. The 700 invoice is already paid, so it is skipped and its id
    // is handed back to the caller.
    EXPECT_EQ(report.claimCount, 2);
    EXPECT_DOUBLE_EQ(report.amountClaimed, 800);
    EXPECT_EQ(submission.claimCount, 2);
    EXPECT_EQ(submission.skippedInvoiceIds, QList<QUuid>{paidElsewhere.id});

    EXPECT_EQ(stored(movedFromOther).claimReportId, report.id);
    EXPECT_EQ(stored(paidElsewhere).claimReportId, other.id);
    EXPECT_EQ(stored(paidElsewhere).submissionStatus, InsuranceClaimSubmissionStatus::paid);
}

TEST_F(ClaimReportRepositoryTest, MovingASentInvoiceRestatesTheReportItLeft)
{
    const QDateTime nextPeriod = period.addMonths(1);
    const InsuranceInvoice stays = addInvoice(500);
    const InsuranceInvoice moves = addInvoice(300);
    repository->submitInvoices(humano, period, 2, 800, {stays.id, moves.id});

    // An invoice that was already sent may go into another period. The report it leaves is
    // recounted in the same call, from two claims and 800 down to one claim and 500, so no amount
    // is counted in both reports.
    const ClaimSubmission moved = repository->submitInvoices(humano, nextPeriod, 1, 300, {moves.id});

    const ClaimReport left = *repository->fetch(humano, period);
    EXPECT_EQ(left.claimCount, 1);
    EXPECT_DOUBLE_EQ(left.amountClaimed, 500);
    const ClaimReport joined = *repository->fetch(humano, nextPeriod);
    EXPECT_EQ(joined.id, moved.reportId);
    EXPECT_EQ(joined.claimCount, 1);
    EXPECT_DOUBLE_EQ(joined.amountClaimed, 300);
}

TEST_F(ClaimReportRepositoryTest, SubmittingNoInvoicesStoresTheGivenFiguresOnly)
{
    const InsuranceInvoice untouched = addInvoice(500);
    // With an empty list there are no invoices to total, so the caller's 4 and 2000 are stored as
    // they are.
    const ClaimSubmission submission = repository->submitInvoices(humano, period, 4, 2000, {});
    EXPECT_EQ(submission.claimCount, 4);
    const ClaimReport report = *repository->fetch(humano, period);
    EXPECT_EQ(report.claimCount, 4);
    EXPECT_DOUBLE_EQ(report.amountClaimed, 2000);
    // An unchanged updatedAt shows that the unrelated invoice wasn't even rewritten, let alone
    // attached to the report.
    EXPECT_EQ(stored(untouched).updatedAt, untouched.updatedAt);
    EXPECT_FALSE(stored(untouched).claimReportId);
}

// Pairs the status given to a report with the status its invoices must end up with.
struct SettlementCase {
    ClaimReportStatus report;
    InsuranceClaimSubmissionStatus invoice;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output. The report status is enough, since it differs in each case.
void PrintTo(const SettlementCase &value, std::ostream *os)
{
    *os << toText(value.report).toStdString();
}

// Uses WithParamInterface because the fixture already derives from the GoogleTest base class;
// TestWithParam would bring that base in a second time.
class ClaimSettlementTest : public ClaimReportRepositoryTest, public ::testing::WithParamInterface<SettlementCase>
{
};

TEST_P(ClaimSettlementTest, StatusPassesToEveryInvoiceOfTheReport)
{
    const ClaimReport report = makeReport(period);
    // Starts as rejected, so a result of sent or paid must have been written by the update. In the
    // rejected case the status can't show that, and the updatedAt check does it instead.
    const InsuranceInvoice mine = addInvoice(500, InsuranceClaimSubmissionStatus::rejected, report.id);
    // Belongs to a different report id and must keep its status whatever happens to the first
    // report.
    const InsuranceInvoice notMine = addInvoice(500, InsuranceClaimSubmissionStatus::sent, QUuid::createUuid());

    ClaimReport settled = report;
    settled.status = GetParam().report;
    clock.advance(std::chrono::minutes(1));
    repository->updateStatus(settled); // not stored yet: inserted

    const QList<ClaimReport> all = repository->fetchAll();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.front().status, GetParam().report);
    EXPECT_EQ(all.front().updatedAt, clock.now());
    EXPECT_EQ(stored(mine).submissionStatus, GetParam().invoice);
    EXPECT_EQ(stored(mine).updatedAt, clock.now());
    EXPECT_EQ(stored(notMine).submissionStatus, InsuranceClaimSubmissionStatus::sent);
}

// A partly paid report leaves its invoices as sent; they become paid only when the report is paid
// in full.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ClaimSettlementTest,
    ::testing::Values(SettlementCase{ClaimReportStatus::sent, InsuranceClaimSubmissionStatus::sent},
                      SettlementCase{ClaimReportStatus::partiallyPaid, InsuranceClaimSubmissionStatus::sent},
                      SettlementCase{ClaimReportStatus::paid, InsuranceClaimSubmissionStatus::paid},
                      SettlementCase{ClaimReportStatus::rejected, InsuranceClaimSubmissionStatus::rejected}));

TEST_F(ClaimReportRepositoryTest, PlainWritesInsertOrUpdateOnlyAndDeleteAllLeavesInvoices)
{
    const ClaimReport older = makeReport(at(1, 0).addMonths(-2));
    const ClaimReport newer = makeReport(period);
    repository->save(older, false);
    repository->save(newer, true);
    // Here save inserts only, so a second save with a stored id fails on the database instead of
    // overwriting the row.
    EXPECT_THROW(repository->save(older, false), SQLite::Exception);
    // This report shares insurer and period with a stored one but has a new id. Update matches by
    // id, so it finds no row and throws instead of inserting.
    EXPECT_THROW(repository->update(makeReport(period)), RecordNotFound);

    const QList<ClaimReport> all = repository->fetchAll();
    ASSERT_EQ(all.size(), 2);
    // The older report was saved first, so finding the newer one in front shows sorting and not
    // insertion order.
    EXPECT_EQ(all.front().id, newer.id);

    const InsuranceInvoice invoice = addInvoice(500, InsuranceClaimSubmissionStatus::sent, newer.id);
    repository->deleteAll();
    EXPECT_TRUE(repository->fetchAll().isEmpty());
    // Deleting reports doesn't clear the link in invoices: the invoice still names a report that
    // is gone, and readers must cope with that.
    EXPECT_EQ(stored(invoice).claimReportId, newer.id);
}

} // namespace
} // namespace mivra::test
