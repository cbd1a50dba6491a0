/*
 * Pins down the small values that the connected reading engines rest on: tool versions, engine
 * names, stored consent, the remembered connection state and the error cases. Consent and
 * connection state live in the default QSettings store, which the InvoiceAccountStateTest fixture
 * empties around each of its tests. Those tests write through the API and then look at the raw
 * key, so the key strings are fixed here as well as the behaviour.
 */
#include "InvoiceReading/InvoiceAccountState.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

using Case = InsuranceExtractionError::Case;

struct VersionCase {
    const char *output;
    std::optional<InvoiceCLIVersion> expected;
};

class VersionParseTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionParseTest, ReadsTheFirstDottedNumber)
{
    // Decoded as UTF-8 because one case holds non-ASCII digits as raw bytes; read as Latin-1 they
    // would no longer be digits and the case would prove nothing.
    EXPECT_EQ(InvoiceCLIVersion::parse(QString::fromUtf8(GetParam().output)), GetParam().expected);
}

// Two dotted pieces make a version and a missing third becomes 0, so "rev 1.2" gives 1.2.0. In
// "version 1. and 2.5" the first dot has no digit after it, so the search moves on to 2.5.
INSTANTIATE_TEST_SUITE_P(
    Outputs, VersionParseTest,
    ::testing::Values(VersionCase{"codex-cli 0.145.0", InvoiceCLIVersion{0, 145, 0}},
                      VersionCase{"codex-cli 0.171.0\n", InvoiceCLIVersion{0, 171, 0}},
                      VersionCase{"2.1.346 (Claude Code)", InvoiceCLIVersion{2, 1, 346}},
                      VersionCase{"rev 1.2", InvoiceCLIVersion{1, 2, 0}},
                      VersionCase{"1.2.x", InvoiceCLIVersion{1, 2, 0}},
                      VersionCase{"3.4.5.6", InvoiceCLIVersion{3, 4, 5}},
                      VersionCase{"version 1. and 2.5", InvoiceCLIVersion{2, 5, 0}},
                      // A third piece too long for an integer is no patch, not a failure.
                      VersionCase{"1.2.99999999999999999999", InvoiceCLIVersion{1, 2, 0}},
                      // Digits of another script are numeric characters but not a version.
                      VersionCase{"\xd9\xa1.\xd9\xa2 then 4.5", InvoiceCLIVersion{4, 5, 0}},
                      VersionCase{"", std::nullopt}, VersionCase{"build 7", std::nullopt}));

TEST(InvoiceCLIVersionTest, OrdersFieldByField)
{
    const InvoiceCLIVersion minimum{0, 145, 0};
    // The minor number decides before the patch is looked at: 144 is below 145, although 99 is
    // above 0.
    EXPECT_LT((InvoiceCLIVersion{0, 144, 99}), minimum);
    // The order is strict, so a check written as version < minimum lets exactly 0.145.0 through.
    EXPECT_FALSE(minimum < minimum);
    EXPECT_GT((InvoiceCLIVersion{1, 0, 0}), minimum);
}

TEST(ConnectedInvoiceEngineTest, TextIsTheCommandNameAndNothingElseReads)
{
    EXPECT_EQ(fromText<ConnectedInvoiceEngine>(QStringLiteral("codex")), ConnectedInvoiceEngine::codex);
    EXPECT_EQ(fromText<ConnectedInvoiceEngine>(QStringLiteral("Claude")), std::nullopt);
    // An engine may have no minimum version, so callers must handle an empty answer.
    EXPECT_EQ(ConnectedInvoiceEngineCommands::minimumVersion(ConnectedInvoiceEngine::claude), std::nullopt);
}

class InvoiceAccountStateTest : public ::testing::Test
{
protected:
    // Clears the whole default store, so values left by an earlier run cannot make a test pass.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

TEST_F(InvoiceAccountStateTest, ConsentFalseIsStoredNotRemoved)
{
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(ConnectedInvoiceEngine::codex));
    InvoiceAccountConsent::setGranted(true, ConnectedInvoiceEngine::codex);
    EXPECT_TRUE(InvoiceAccountConsent::isGranted(ConnectedInvoiceEngine::codex));
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(ConnectedInvoiceEngine::claude));
    InvoiceAccountConsent::setGranted(false, ConnectedInvoiceEngine::codex);
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(ConnectedInvoiceEngine::codex));
    // isGranted answers false both for a stored false and for a missing key, so only the raw key
    // shows that the refusal was kept.
    EXPECT_TRUE(QSettings().contains(QStringLiteral("invoice-account-consent-codex")));
}

TEST_F(InvoiceAccountStateTest, OnlyAccountFailuresAreRememberedAndReadExactly)
{
    InvoiceAccountConnectionState::save(Case::offline, ConnectedInvoiceEngine::claude);
    EXPECT_EQ(QSettings().value(QStringLiteral("invoice-account-state-claude")).toString(), QStringLiteral("offline"));
    EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::claude), Case::offline);
    EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::codex), std::nullopt);

    // An invoice failure clears what was remembered.
    InvoiceAccountConnectionState::save(Case::sourceMismatch, ConnectedInvoiceEngine::claude);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("invoice-account-state-claude")));

    // Matching is case-sensitive. The last value is account-level for InsuranceExtractionError,
    // yet it is not read back, so the remembered cases are fewer than the account-level ones.
    for (const char *stored : {"Offline", "sourceMismatch", "notAvailableOnThisDevice"}) {
        QSettings().setValue(QStringLiteral("invoice-account-state-codex"), QString::fromLatin1(stored));
        EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::codex), std::nullopt) << stored;
    }
    QSettings().setValue(QStringLiteral("invoice-account-state-codex"), 3);
    EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::codex), std::nullopt);
}

TEST(InsuranceExtractionErrorTest, DeviceThatDoesNotReadDefersEveryReading)
{
    PendingOnlyInvoiceExtraction reader;
    try {
        // The path does not exist, and still the reader must throw the deferral rather than a file
        // error.
        reader.extract(QStringLiteral("/no/such/invoice.jpg"));
        FAIL() << "expected a deferral";
    } catch (const InsuranceExtractionError &error) {
        EXPECT_EQ(error.errorCase(), Case::notAvailableOnThisDevice);
        EXPECT_TRUE(error.isAccountLevel());
    }
}

TEST(InsuranceExtractionErrorTest, EveryCaseHasItsMessageAndOnlyInvoiceCasesFailTheInvoice)
{
    // These cases blame the invoice itself. The loop below expects each other case to be
    // account-level, so a new invoice case must be added here too.
    const QList<Case> invoiceCases{Case::imageUnreadable, Case::invalidVendorResponse, Case::sourceMismatch,
                                   Case::suspiciousAmount, Case::duplicateFingerprint, Case::responseTooLarge};
    for (const Case errorCase : allCases<Case>()) {
        const InsuranceExtractionError error(errorCase);
        EXPECT_FALSE(error.errorDescription().isEmpty()) << toText(errorCase).toStdString();
        EXPECT_EQ(error.isAccountLevel(), !invoiceCases.contains(errorCase)) << toText(errorCase).toStdString();
    }
    EXPECT_EQ(InsuranceExtractionError(Case::rateLimited).errorDescription(),
              QStringLiteral("The extraction engine is temporarily rate limited. Reading is paused; try again after it resets."));
}

} // namespace
