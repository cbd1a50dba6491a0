/*
 * Checks how a patient's insurance claims are put together from invoices and claim reports, and
 * how the view model filters them. The first tests call PatientClaimHistory::entries with invoices
 * built in memory, so they need no saved rows; they cover which invoices are listed, when a claim
 * form replaces the invoice of its visit, and the order. The last test saves invoices, lets the
 * view model load them in the background and waits with settled before it reads the entries.
 * Filters then work on the loaded entries without another load.
 */
#include "InvoiceReading/PatientClaimHistory.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "InvoiceReadingFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class PatientClaimHistoryTest : public InvoiceReadingTest
{
protected:
    // A processed, claim-ready invoice of the fixture's patient and visit.
    InsuranceInvoice claim(const std::optional<QDateTime> &serviceDate, const QString &insurer = QStringLiteral("Humano"))
    {
        // The attachment date, at(20), is later than the service dates given in these tests except
        // where a date is missing, so an invoice that falls back on it is listed first.
        InsuranceInvoice invoice = makeInvoice(patient.id, visit.id, at(20));
        invoice.serviceDate = serviceDate;
        invoice.insurer = insurer;
        return invoice;
    }

    ClaimReport report(const QDateTime &periodStart)
    {
        ClaimReport value;
        value.id = QUuid::createUuid();
        value.insurer = QStringLiteral("Humano");
        value.periodStart = periodStart;
        value.sentAt = periodStart;
        value.updatedAt = periodStart;
        return value;
    }

};

// The invoice photo of a visit and the claim form generated for it are one claim: the form, which
// the insurer receives, is listed; another visit's invoice is not affected.
TEST_F(PatientClaimHistoryTest, AVisitClaimedWithItsFormListsTheFormOnly)
{
    const InsuranceInvoice scanned = claim(at(5));
    InsuranceInvoice generated = claim(at(5));
    // Form data is what makes an invoice a generated form; an empty JSON object is enough. Both
    // invoices share the fixture's visit, so they count as one claim.
    generated.formDataJSON = QStringLiteral("{}");
    generated.submissionStatus = InsuranceClaimSubmissionStatus::paid;
    InsuranceInvoice otherVisit = claim(at(6));
    otherVisit.linkedVisitId = QUuid::createUuid();

    const QList<PatientClaimHistoryEntry> entries = PatientClaimHistory::entries({scanned, generated, otherVisit}, {});

    ASSERT_EQ(entries.size(), 2);
    // The 6th comes before the 5th, as the newest service date is listed first.
    EXPECT_EQ(entries[0].id, otherVisit.id);
    EXPECT_EQ(entries[1].id, generated.id);
}

// A claim form saved before it can be claimed (here without an amount) takes nothing away from
// the authorised invoice of its visit; nor does any form take away an invoice already sent.
TEST_F(PatientClaimHistoryTest, AFormThatCannotBeClaimedYetLeavesTheVisitsInvoiceListed)
{
    const InsuranceInvoice scanned = claim(at(5));
    InsuranceInvoice unfinishedForm = claim(at(5));
    unfinishedForm.formDataJSON = QStringLiteral("{}");
    unfinishedForm.amountClaimed.reset();
    // value(0) gives a default entry when the list is empty, so a wrong result fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(PatientClaimHistory::entries({scanned, unfinishedForm}, {}).value(0).id, scanned.id);
    EXPECT_EQ(PatientClaimHistory::entries({scanned, unfinishedForm}, {}).size(), 1);

    InsuranceInvoice sent = claim(at(5));
    sent.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    InsuranceInvoice form = claim(at(5));
    form.formDataJSON = QStringLiteral("{}");
    const QList<PatientClaimHistoryEntry> entries = PatientClaimHistory::entries({sent, form}, {});
    // Both stay, since the first was already sent. Their dates are equal, so they keep the order
    // in which they were passed.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, sent.id);
    EXPECT_EQ(entries[1].id, form.id);
}

TEST_F(PatientClaimHistoryTest, ListsSubmittedAndClaimReadyInvoicesNewestFirstWithTheirReportMonth)
{
    const ClaimReport september = report(at(1));
    InsuranceInvoice paid = claim(at(5));
    // An invoice that still needs review is listed all the same, because its claim has already
    // been submitted.
    paid.status = InsuranceInvoiceStatus::needsReview;
    paid.submissionStatus = InsuranceClaimSubmissionStatus::paid;
    paid.claimReportId = september.id;
    InsuranceInvoice orphanReport = claim(at(5));
    orphanReport.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    // No report with this id is passed in, so the entry is listed without a report month.
    orphanReport.claimReportId = QUuid::createUuid();
    InsuranceInvoice undated = claim(std::nullopt); // dated by its attachment (20th)
    undated.submissionStatus = InsuranceClaimSubmissionStatus::rejected;
    InsuranceInvoice notReady = claim(at(9));
    // Without a visit type the invoice is not ready to claim, and it was not submitted either, so
    // it is left out. Its date, the 9th, would otherwise put it second.
    notReady.visitType.reset();

    const QList<PatientClaimHistoryEntry> entries =
        PatientClaimHistory::entries({paid, orphanReport, undated, notReady}, {september});

    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].id, undated.id);
    EXPECT_EQ(entries[0].serviceDate, at(20));
    EXPECT_EQ(entries[1].id, paid.id); // equal dates keep their order
    EXPECT_EQ(entries[1].reportPeriod, at(1));
    EXPECT_EQ(entries[1].lifecycleState, InsuranceClaimSubmissionStatus::paid);
    EXPECT_EQ(entries[2].id, orphanReport.id);
    EXPECT_FALSE(entries[2].reportPeriod.has_value());
}

TEST_F(PatientClaimHistoryTest, FiltersNarrowTheListAndChoicesComeFromAllEntries)
{
    invoices->save(claim(at(5), QStringLiteral("Senasa")), false);
    invoices->save(claim(QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc()), QStringLiteral("Humano")), false);
    InsuranceInvoice blank = claim(at(6), QString()); // listed as sent, under an empty insurer text
    blank.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    invoices->save(blank, false);
    auto reports = std::make_shared<ClaimReportRepositorySQLite>(pool);
    PatientInsuranceClaimsViewModel model(invoices, reports);
    int changes = 0;
    QObject::connect(&model, &PatientInsuranceClaimsViewModel::entriesChanged, [&] { ++changes; });

    settled(model.load(patient.id));
    ASSERT_EQ(model.entries().size(), 3);
    EXPECT_EQ(model.filteredEntries(), model.entries());
    // Insurers are sorted by text, so the empty one comes first; years run from the newest down.
    EXPECT_EQ(model.availableInsurers(), (QStringList{QString(), QStringLiteral("Humano"), QStringLiteral("Senasa")}));
    EXPECT_EQ(model.availableYears(), (QList<int>{2026, 2025}));

    model.setYearFilter(2025);
    ASSERT_EQ(model.filteredEntries().size(), 1);
    EXPECT_EQ(model.filteredEntries()[0].insurer, QStringLiteral("Humano"));
    // A filter is taken off with nullopt. The year has to go first, because the only entry of 2025
    // is from Humano and none would be left under Senasa.
    model.setYearFilter(std::nullopt);
    model.setInsurerFilter(QStringLiteral("Senasa"));
    EXPECT_EQ(model.filteredEntries().size(), 1);
    // The years still come from the whole history, so both can be chosen while the insurer filter
    // leaves one entry.
    EXPECT_EQ(model.availableYears().size(), 2);

    settled(model.load(patient.id));
    // The single change is the first load; setting the filters does not raise this signal either.
    EXPECT_EQ(changes, 1); // the same history again notifies nothing
}

} // namespace
} // namespace mivra::test
