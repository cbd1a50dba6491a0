/*
 * Checks how a patient's finished claims are listed and filtered, and when the screen announcing
 * that list asks for it to close. The list tests store claims through the fixture's repository,
 * then build a model over the same repository and wait for its load before reading rows by role.
 * Claims therefore have to be stored before the model is loaded. The last test needs no database:
 * it drives the screens object directly and counts its dismissal signals.
 */
#include "Claims/PatientClaimListModel.h"
#include "Claims/ClaimsScreens.h"

#include "InvoiceReadingFixture.h"
#include "Repositories/ClaimReportRepositorySQLite.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class PatientClaimListModelTest : public InvoiceReadingTest
{
protected:
    // Fixed so that expected texts such as "RD$ 1,500.00" and "Sent" do not depend on the
    // machine's locale.
    const QLocale english{QLocale::English, QLocale::UnitedStates};

    // A finished claim of the fixture's patient.
    InsuranceInvoice storeClaim(const QString &insurer, const QDateTime &serviceDate, std::optional<double> amount,
                                std::optional<InsuranceClaimSubmissionStatus> state)
    {
        // Every claim starts from the fixture's pending invoice and shares one patient and visit,
        // so claims differ only in insurer, service date, amount and state.
        InsuranceInvoice invoice = storePendingInvoice();
        invoice.status = InsuranceInvoiceStatus::processed;
        invoice.insurer = insurer;
        invoice.serviceDate = serviceDate;
        invoice.amountClaimed = amount.value_or(100.0);
        invoice.visitType = VisitType::consultation;
        invoice.linkedPatientId = patient.id;
        invoice.linkedVisitId = visit.id;
        invoice.submissionStatus = state;
        // A missing amount overrides the state passed in: the 100.0 set above is cleared and the
        // claim becomes sent, whatever the caller asked for.
        if (!amount) {
            invoice.amountClaimed.reset(); // only a sent claim may lack it
            invoice.submissionStatus = InsuranceClaimSubmissionStatus::sent;
        }
        invoices->savePreservingFilePayload(invoice);
        return invoice;
    }

    std::unique_ptr<PatientClaimListModel> loaded()
    {
        auto model = std::make_unique<PatientClaimListModel>(
            new PatientInsuranceClaimsViewModel(invoices, std::make_shared<ClaimReportRepositorySQLite>(pool)), patient.id,
            patient.name, english);
        // Waits for the load to finish, so callers can read rows at once.
        settled(model->viewModel().load(patient.id));
        return model;
    }

    static QString role(const PatientClaimListModel &model, int row, PatientClaimListModel::Role role)
    {
        return model.data(model.index(row), role).toString();
    }
};

TEST_F(PatientClaimListModelTest, ShowsEachClaimWithItsStateAndFilters)
{
    // Stored out of order on purpose. The rows come back newest service date first: at(3), then
    // at(2), then last year's Senasa claim.
    storeClaim(QStringLiteral("Humano"), at(2), 1500.0, std::nullopt);
    storeClaim(QStringLiteral("Senasa"), at(4).addYears(-1), 2000.0, InsuranceClaimSubmissionStatus::paid);
    storeClaim(QStringLiteral("Humano"), at(3), std::nullopt, InsuranceClaimSubmissionStatus::sent);
    auto model = loaded();
    // Declared after the model so that it is destroyed first; until then it checks the model
    // through each filter change and the reload.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(model->showsFilters());
    EXPECT_EQ(role(*model, 0, PatientClaimListModel::AmountRole), QStringLiteral("—"));
    EXPECT_EQ(role(*model, 0, PatientClaimListModel::BadgeRole), QStringLiteral("Sent"));
    EXPECT_EQ(role(*model, 1, PatientClaimListModel::AmountRole), QStringLiteral("RD$ 1,500.00"));
    EXPECT_EQ(role(*model, 1, PatientClaimListModel::BadgeRole), QStringLiteral("Not yet sent"));
    EXPECT_TRUE(model->data(model->index(1), PatientClaimListModel::EditableRole).toBool());
    EXPECT_EQ(role(*model, 2, PatientClaimListModel::BadgeRole), QStringLiteral("Paid"));
    EXPECT_FALSE(model->data(model->index(2), PatientClaimListModel::EditableRole).toBool());

    EXPECT_EQ(model->insurerOptions(), (QStringList{"All insurers", "Humano", "Senasa"}));
    // Index 0 stands for all insurers, so 2 picks Senasa from the three options above.
    model->setInsurerIndex(2);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(role(*model, 0, PatientClaimListModel::InsurerRole), QStringLiteral("Senasa"));
    model->setYearIndex(1); // the newest year: no claim of Senasa then
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(model->hasEntries()) << "the list stays, with no rows";

    // A reload keeps the filters.
    settled(model->viewModel().load(patient.id));
    EXPECT_EQ(model->insurerIndex(), 2);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(PatientClaimListModelTest, APatientWithoutClaimsHasNone)
{
    auto model = loaded();
    EXPECT_FALSE(model->hasEntries());
    EXPECT_FALSE(model->showsFilters());
    EXPECT_EQ(model->emptyDescription(), QStringLiteral("Finished claims for María Altagracia Pérez will appear here."));
}

// The claims list names no patient: when the window moves to another patient (a visit chosen in
// another window) it closes; the same patient again, or a list never asked for, closes nothing.
TEST(PatientClaimsSheetTest, ClosesWhenTheWindowShowsAnotherPatient)
{
    // No factory is set, so nothing called here may need a view model built.
    ClaimsScreens screens(ClaimsScreens::Factories{});
    QSignalSpy dismissed(&screens, &ClaimsScreens::patientClaimsDismissed);
    const QUuid maria = QUuid::createUuid();
    const QUuid jose = QUuid::createUuid();
    screens.patientShown(jose);
    EXPECT_TRUE(dismissed.isEmpty());

    screens.openPatientClaims(maria.toString(QUuid::WithoutBraces), QStringLiteral("María"));
    screens.patientShown(maria);
    EXPECT_TRUE(dismissed.isEmpty());
    screens.patientShown(jose);
    EXPECT_EQ(dismissed.size(), 1);
    // The list was already dismissed by the move to the other patient, so a further change must
    // not signal again.
    screens.patientShown(std::nullopt);
    EXPECT_EQ(dismissed.size(), 1);

    screens.openPatientClaims(maria.toString(QUuid::WithoutBraces), QStringLiteral("María"));
    // With the list open again, showing no patient counts as leaving María, and the count goes
    // from 1 to 2.
    screens.patientShown(std::nullopt);
    EXPECT_EQ(dismissed.size(), 2);
}

} // namespace
} // namespace mivra::test
