/*
 * Checks the list model of the claims queue on plain values, without a database. A test passes
 * setInputs the claims that need review, the claims being processed, whether invoices can be read,
 * and whether reading is paused; the model derives headers, footers, rows and selection from them.
 * Row numbers run through both lists, the needs-review claims first and the processing ones after
 * them. The selection is kept by claim id, so it can outlast a new call of setInputs.
 */
#include "Insurance/ClaimsQueueModel.h"

#include "Domain/Uuid.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// The model's clock and the times of the test claims both start from this value, so texts such as
// "just now" stay the same on every run.
const QDateTime now(QDate(2026, 9, 10), QTime(9, 0), QTimeZone::utc());

// Each claim gets an id of its own, which the selection tests use to tell rows apart. Insurer and
// amount are left out unless given, because a row's detail text depends on whether there is an
// amount.
ActionableClaim actionable(ActionableClaimKind kind, std::optional<QString> insurer = {}, std::optional<double> amount = {})
{
    ActionableClaim claim;
    claim.id = QUuid::createUuid();
    claim.kind = kind;
    claim.insurer = std::move(insurer);
    claim.amount = amount;
    claim.uploadedAt = now.addDays(-1);
    return claim;
}

ProcessingClaim processing(InsuranceInvoiceStatus status)
{
    ProcessingClaim claim;
    claim.id = QUuid::createUuid();
    claim.status = status;
    // Thirty seconds before the model's clock, which a queued row shows as "just now".
    claim.updatedAt = now.addSecs(-30);
    return claim;
}

class ClaimsQueueModelTest : public ::testing::Test
{
protected:
    ClaimsQueueModel model{nullptr, [] { return now; }};
    // Follows the model's signals through every change of the rows and ends the run on the first
    // inconsistent one. It is declared after the model because it takes its address, and so it is
    // destroyed before it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    QString role(int row, ClaimsQueueModel::Role role) const { return model.data(model.index(row), role).toString(); }
    static QString id(const QUuid &uuid) { return Uuid::toDatabaseText(uuid); }
};

TEST_F(ClaimsQueueModelTest, HeadersFootersAndEmptyStateFollowThePause)
{
    // Before the first inputs the queue is empty and says nothing; the text about the pause needs
    // a paused state to be passed in.
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.emptyDescription(), QString());
    model.setInputs({}, {}, true, true);
    EXPECT_EQ(model.emptyDescription(), QStringLiteral("Reading is paused. New photos will wait until you resume."));

    // Paused while one invoice is still being read and two wait.
    model.setInputs({actionable(ActionableClaimKind::needsReview)},
                    {processing(InsuranceInvoiceStatus::processing), processing(InsuranceInvoiceStatus::pending),
                     processing(InsuranceInvoiceStatus::pending)},
                    true, true);
    // The processing count includes the invoice being read: one read and two waiting make 3. As
    // long as one is being read, the header does not yet say "Paused".
    EXPECT_EQ(model.needsReviewHeader(), QStringLiteral("Needs review · 1"));
    EXPECT_EQ(model.processingHeader(), QStringLiteral("Processing · 3"));
    EXPECT_EQ(model.processingFooter(), QStringLiteral("Finishing the current invoice; reading pauses after it."));

    // Paused and idle.
    model.setInputs({}, {processing(InsuranceInvoiceStatus::pending), processing(InsuranceInvoiceStatus::pending)}, true,
                    true);
    EXPECT_EQ(model.processingHeader(), QStringLiteral("Paused · 2"));
    EXPECT_EQ(model.processingFooter(), QStringLiteral("Reading is paused. New photos wait here until you resume."));
    // With no claims in need of review, row 0 is the first row of the processing section.
    EXPECT_EQ(role(0, ClaimsQueueModel::SymbolRole), QStringLiteral("pause.circle"));
    EXPECT_EQ(role(0, ClaimsQueueModel::DetailRole), QStringLiteral("Paused"));
    EXPECT_EQ(role(0, ClaimsQueueModel::ActionTextRole), QStringLiteral("Preview"));
    EXPECT_FALSE(model.needsAccountConnection()) << "paused: no account is asked for";

    // The same kind of row without the pause: its detail goes back to its age, and the footer is
    // empty.
    model.setInputs({}, {processing(InsuranceInvoiceStatus::pending)}, true, false);
    EXPECT_EQ(model.processingFooter(), QString());
    EXPECT_EQ(role(0, ClaimsQueueModel::DetailRole), QStringLiteral("Queued · just now"));
}

// One processing row and what it must offer. The name becomes part of the test's name, so it has
// to be unique and may hold only letters, digits and underscores.
struct RowCase {
    const char *name;
    InsuranceInvoiceStatus status;
    bool extractionAvailable;
    bool paused;
    const char *form;
    const char *symbol;
    const char *signal; // what a click and Return ask for: "review", "preview" or ""
};

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ProcessingRowTest : public ClaimsQueueModelTest, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(ProcessingRowTest, ClickAndReturnDoWhatTheRowOffers)
{
    const RowCase &c = GetParam();
    const ProcessingClaim claim = processing(c.status);
    model.setInputs({}, {claim}, c.extractionAvailable, c.paused);
    QSignalSpy reviews(&model, &ClaimsQueueModel::reviewRequested);
    QSignalSpy previews(&model, &ClaimsQueueModel::previewRequested);

    EXPECT_EQ(role(0, ClaimsQueueModel::FormRole), QString::fromLatin1(c.form));
    EXPECT_EQ(role(0, ClaimsQueueModel::SymbolRole), QString::fromLatin1(c.symbol));
    // The click selects the row, and handleReturn below acts on that selection, so the order
    // matters.
    model.activate(0);
    EXPECT_EQ(model.selectedId(), id(claim.id)) << "a click always selects";
    const bool handled = model.handleReturn();
    const QString signal = QString::fromLatin1(c.signal);
    EXPECT_EQ(handled, !signal.isEmpty());
    // The click and Return each ask once, which makes 2. A row that can only be selected gives 0,
    // and handleReturn answers false so that the key can be used elsewhere.
    EXPECT_EQ(reviews.size(), signal == QLatin1String("review") ? 2 : 0);
    EXPECT_EQ(previews.size(), signal == QLatin1String("preview") ? 2 : 0);
}

// The cases fix which condition wins. An invoice being read ignores a missing account. A waiting
// one depends on both flags: when paused it offers a preview even without an account, and only
// when not paused does the missing account turn it into a retry, which goes out as a review
// request.
INSTANTIATE_TEST_SUITE_P(
    Forms, ProcessingRowTest,
    ::testing::Values(RowCase{"beingRead", InsuranceInvoiceStatus::processing, false, false, "select", "text.viewfinder", ""},
                      RowCase{"waiting", InsuranceInvoiceStatus::pending, true, false, "select", "clock", ""},
                      RowCase{"pausedPreview", InsuranceInvoiceStatus::pending, false, true, "preview", "pause.circle", "preview"},
                      RowCase{"noAccount", InsuranceInvoiceStatus::pending, false, false, "retry", "pause.circle", "review"}),
    [](const auto &info) { return std::string(info.param.name); });

// Needs all three at once: an invoice that waits, no way to read it, and no pause.
TEST_F(ClaimsQueueModelTest, NoAccountRowsAskToConnectAndRetry)
{
    model.setInputs({}, {processing(InsuranceInvoiceStatus::pending)}, false, false);
    EXPECT_TRUE(model.needsAccountConnection());
    EXPECT_EQ(role(0, ClaimsQueueModel::DetailRole), QStringLiteral("Reading paused — connect an account or try again."));
    EXPECT_EQ(role(0, ClaimsQueueModel::ActionTextRole), QStringLiteral("Try again"));
}

TEST_F(ClaimsQueueModelTest, NeedsReviewRowsShowTheirKindAndDetail)
{
    const ActionableClaim failed = actionable(ActionableClaimKind::failedExtraction, QStringLiteral("Humano"), 1500);
    const ActionableClaim noAmount = actionable(ActionableClaimKind::needsReview, QStringLiteral("Humano"));
    // The insurer is shown together with the amount; the second claim has an insurer but no
    // amount, so its row leaves the insurer out.
    model.setInputs({failed, noAmount}, {}, true, false);
    EXPECT_EQ(role(0, ClaimsQueueModel::ToneRole), QStringLiteral("error"));
    EXPECT_EQ(role(0, ClaimsQueueModel::TitleRole), QStringLiteral("Unlinked photo"));
    EXPECT_EQ(role(0, ClaimsQueueModel::DetailRole), QStringLiteral("Humano · RD$ 1,500.00"));
    EXPECT_EQ(role(1, ClaimsQueueModel::ToneRole), QStringLiteral("warning"));
    EXPECT_FALSE(role(1, ClaimsQueueModel::DetailRole).contains(QStringLiteral("Humano")))
        << "without an amount the upload date shows";
}

TEST_F(ClaimsQueueModelTest, InitialFocus)
{
    const ActionableClaim shelf = actionable(ActionableClaimKind::needsReview);
    const ProcessingClaim reading = processing(InsuranceInvoiceStatus::processing);
    model.setInputs({shelf}, {reading}, true, false);

    // A focus on a claim looks through the needs-review claims only, so the id of a processing
    // claim selects nothing.
    model.setInitialFocus(ClaimsQueueModel::Focus::claim, reading.id);
    model.applyInitialFocus();
    EXPECT_EQ(model.selectedId(), QString()) << "the processing list is not searched";

    model.setInitialFocus(ClaimsQueueModel::Focus::claim, shelf.id);
    model.applyInitialFocus();
    EXPECT_EQ(model.selectedId(), id(shelf.id));

    // The focus on processing needs no id: it takes the first row of that section, here row 1,
    // below the shelf claim.
    model.setInitialFocus(ClaimsQueueModel::Focus::processing, std::nullopt);
    model.applyInitialFocus();
    EXPECT_EQ(model.selectedId(), id(reading.id));
    // The section is now empty, while the focus still points at it. Applying it clears the
    // selection instead of leaving it on the shelf claim.
    model.setInputs({shelf}, {}, true, false);
    model.applyInitialFocus();
    EXPECT_EQ(model.selectedId(), QString());
}

TEST_F(ClaimsQueueModelTest, TheSelectionStaysOnARowWhenItsClaimLeaves)
{
    const ActionableClaim a = actionable(ActionableClaimKind::needsReview);
    const ActionableClaim b = actionable(ActionableClaimKind::needsReview);
    ProcessingClaim c = processing(InsuranceInvoiceStatus::processing);
    model.setInputs({a, b}, {c}, true, false);

    model.setSelectedId(id(c.id));
    ActionableClaim cRead = actionable(ActionableClaimKind::needsReview);
    // The same id in the other list: to the selection it is still the same claim, although its old
    // section is gone.
    cRead.id = c.id; // read: it moves to the needs-review section
    model.setInputs({a, b, cRead}, {}, true, false);
    EXPECT_EQ(model.selectedId(), id(c.id));

    // The selected claim was at row 2 and only rows 0 and 1 remain, so the selection falls back to
    // the last row, b.
    model.setInputs({a, b}, {}, true, false); // the selected last claim leaves
    EXPECT_EQ(model.selectedId(), id(b.id));
    model.setSelectedId(id(a.id));
    // Claim a was at row 0; b moves up into that place and gets the selection.
    model.setInputs({b}, {}, true, false); // the first leaves: the one now at its place
    EXPECT_EQ(model.selectedId(), id(b.id));
    model.setInputs({}, {}, true, false);
    EXPECT_EQ(model.selectedId(), QString());
    EXPECT_FALSE(model.handleReturn()) << "without a selection Return passes on";
}

// Up and Down move the queue's own selection across both sections, however far below the rows
// in sight, and Return opens the row they reached.
TEST_F(ClaimsQueueModelTest, TheKeysMoveTheSelectionAndReturnOpensIt)
{
    // Thirty claims take rows 0 to 29, and the held photo is row 30, the only one of the second
    // section.
    QList<ActionableClaim> claims;
    for (int i = 0; i < 30; ++i)
        claims.append(actionable(ActionableClaimKind::needsReview));
    const ProcessingClaim held = processing(InsuranceInvoiceStatus::pending);
    model.setInputs(claims, {held}, false, false);
    QSignalSpy reviews(&model, &ClaimsQueueModel::reviewRequested);

    EXPECT_TRUE(model.moveSelection(1));
    EXPECT_EQ(model.selectedRow(), 0) << "Down without a selection takes the first row";
    // From row 0, twenty-four steps lead to row 24.
    for (int i = 0; i < 24; ++i)
        model.moveSelection(1);
    EXPECT_EQ(model.selectedId(), id(claims.at(24).id));
    EXPECT_TRUE(model.handleReturn());
    ASSERT_EQ(reviews.size(), 1);
    EXPECT_EQ(reviews.at(0).at(0).toString(), id(claims.at(24).id));

    // Ten steps from row 24 would lead to 34; the selection stops at row 30, having crossed into
    // the second section on the way.
    for (int i = 0; i < 10; ++i)
        model.moveSelection(1);
    EXPECT_EQ(model.selectedId(), id(held.id)) << "Down stops at the last row";
    EXPECT_TRUE(model.handleReturn()) << "a photo waiting for an account is retried";
    // One step may be longer than the list: 30 - 40 is held at 0.
    model.moveSelection(-40);
    EXPECT_EQ(model.selectedRow(), 0) << "Up stops at the first row";

    model.setInputs({}, {}, true, false);
    EXPECT_FALSE(model.moveSelection(1)) << "an empty queue lets the key pass on";
}

} // namespace
} // namespace mivra::test
