/*
 * Drives the account store through connecting, cancelling, disconnecting and upgrading, with fake
 * tools and a fake npm in place of real ones. The fixture keeps two sets of tools: what the
 * machine already has, and what an install would add. A test prepares these together with consent
 * and saved failures, acts on the store as the account cards would, checks what changes at once,
 * and then waits for the background result. Consent and saved failures are kept outside the store
 * and would leak between tests, so they are cleared before and after each one.
 */
#include "AITools/InvoiceAccountStore.h"
#include "FakeAITools.h"
#include "Infrastructure/AppLogger.h"
#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"
#include "InvoiceReading/InvoiceAccountState.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;
using Engine = ConnectedInvoiceEngine;
using Status = InvoiceAccountStore::Status;
using Failure = InsuranceExtractionError::Case;

// Covers both things the store resolves a state from besides the tool itself: the doctor's consent
// and the last saved failure.
void clearAccounts()
{
    for (const Engine engine : allCases<Engine>()) {
        InvoiceAccountConsent::setGranted(false, engine);
        InvoiceAccountConnectionState::save(std::nullopt, engine);
    }
}

// How often the application log holds `message`.
int logged(const QString &message)
{
    // Brings pending messages into the files before they are counted. The log also holds what
    // earlier tests wrote, so callers compare with a count taken beforehand instead of expecting a
    // fixed number.
    AppLogger::shared().flush();
    int count = 0;
    for (const QString &path : AppLogger::shared().logFiles()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            count += int(file.readAll().count(message.toUtf8()));
    }
    return count;
}

// Runs the event loop for a fixed 300 ms without waiting for a condition. Tests use it to let a
// setup get under way, or to give an unwanted late result time to arrive before checking that
// nothing changed.
void settleAccounts()
{
    QDeadlineTimer deadline(300ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

FakeToolBehaviour signedOut(Engine engine)
{
    // Starts from the signed-in fake so that the version answer stays current and the sign-in
    // state alone differs. Claude reports being signed out in its output with exit status 0, Codex
    // on standard error with status 1.
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
    if (engine == Engine::claude) {
        behaviour.statusOutput = recording(QStringLiteral("claude-2.1.346/auth-status-signed-out.out"));
    } else {
        behaviour.statusError = recording(QStringLiteral("codex-0.171.0/login-status-signed-out.err"));
        behaviour.statusExit = 1;
    }
    return behaviour;
}

FakeToolBehaviour outdatedCodex()
{
    // Still signed in; the older version number is the one difference, so an upgrade offered for
    // this tool comes from the version check.
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(Engine::codex);
    behaviour.versionOutput = "codex-cli 0.100.0\n";
    return behaviour;
}

// The store over fake tools: `tools` is what the machine has; an install (through a fake npm)
// puts there what `staged` holds. The sign-in command is the fake tool's reading branch, so its
// exit status and duration are the behaviour's reading ones.
class InvoiceAccountStoreTest : public ::testing::Test
{
protected:
    FakeAITools tools;
    FakeAITools staged;
    QTemporaryDir npmFolder;
    // Counts the store's own status checks through the wrapper in storeTools(). Atomic, so a check
    // made on another thread is counted correctly too.
    std::atomic<int> statusChecks{0};

    void SetUp() override { clearAccounts(); }
    void TearDown() override { clearAccounts(); }

    // npm that waits `claudeSeconds` for Claude's package and exits with `exitCode`.
    QString fakeNpm(int claudeSeconds = 0, int exitCode = 0)
    {
        const QString path = npmFolder.filePath(QStringLiteral("npm"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script takes its fourth argument as the install folder and copies the staged tools
        // into that folder's `bin`. A non-zero exit comes before the copy, so a failed install
        // leaves nothing behind. The wait applies when an argument names Claude's package, so a
        // Codex install goes straight through. Copied tools still write to the records folder of
        // `staged`, which is where a test has to look for their arguments.
        script.write(QStringLiteral(R"(#!/bin/sh
case "$*" in *@anthropic-ai*) sleep %1;; esac
[ %2 -eq 0 ] || exit %2
mkdir -p "$4/bin"
for tool in '%3'/*; do [ -f "$tool" ] && cp "$tool" "$4/bin/"; done
exit 0
)")
                         .arg(claudeSeconds)
                         .arg(exitCode)
                         .arg(staged.toolFolder())
                         .toUtf8());
        // Writes out the buffer and releases the file; Linux refuses to execute a file that is
        // still open for writing.
        script.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    InvoiceAccountStore::Tools storeTools(const QString &npm = {})
    {
        // The runner and the folder are captured by value below, because the lambdas are still
        // called after this method has returned.
        const auto runner = tools.runner();
        const QString temporaryRoot = tools.temporaryRoot();
        const auto status = [runner, temporaryRoot](Engine engine) {
            return ConnectedCLIInvoiceExtractionService(engine, runner, [] { return QSet<QString>(); }, temporaryRoot)
                .connectionStatus();
        };
        // With an empty `npm` the installer falls back on the download function, which fails at
        // once, so no test reaches the network. The package is pinned for x86_64 whatever machine
        // runs the tests.
        InvoiceCLIInstaller::Environment environment{
            tools.toolFolder(),
            runner,
            npm,
            QUrl(QStringLiteral("https://registry.invalid/")),
            [](const QUrl &) -> QByteArray {
                throw InvoiceCLIInstallationError(InvoiceCLIInstallationError::Case::downloadFailed);
            },
            status,
            [](Engine engine) { return InvoiceCLIInstaller::pinnedPackage(engine, QStringLiteral("x86_64")); }};
        InvoiceAccountStore::Tools result = InvoiceAccountStore::toolsOver(runner, environment, temporaryRoot);
        // The capture copies the present function before the assignment replaces it; reading
        // `result.status` inside the body instead would not reach the original check. The
        // installer's environment keeps the uncounted `status`, so the counter shows just what the
        // store asks for.
        result.status = [this, status = result.status](Engine engine, const CLIRunCancellation &cancellation) {
            ++statusChecks;
            return status(engine, cancellation);
        };
        return result;
    }

    // Hands back the result of the wait, so that a time-out fails the expectation in the test that
    // called it.
    static bool reaches(const InvoiceAccountStore &store, Engine engine, Status status)
    {
        return waitUntil([&] { return store.state(engine).status == status; });
    }
};

// One row of inputs and the state they should give. An empty `stored` means no saved failure, an
// empty `tool` that nothing is installed, and `runsTool` whether a status check may be made at
// all.
struct Resolution {
    const char *name;
    bool consent;
    std::optional<Failure> stored;
    std::optional<FakeToolBehaviour> tool;
    Engine engine;
    Status expected;
    bool runsTool;
};

class AccountStateTest : public InvoiceAccountStoreTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(AccountStateTest, ResolvesFromConsentThenStoredFailureThenTool)
{
    const Resolution &resolution = GetParam();
    if (resolution.tool)
        tools.install(resolution.engine, *resolution.tool);
    InvoiceAccountConsent::setGranted(resolution.consent, resolution.engine);
    InvoiceAccountConnectionState::save(resolution.stored, resolution.engine);

    // Resolved directly, without a store, so the result is there on return and nothing has to be
    // waited for.
    EXPECT_EQ(InvoiceAccountStore::accountState(resolution.engine, storeTools()).status, resolution.expected);
    EXPECT_EQ(statusChecks.load() > 0, resolution.runsTool);
}

// The first rows give conflicting inputs to fix the precedence. Without consent, a saved limit and
// a signed-in tool both count for nothing; with consent, the saved limit beats the signed-in tool
// and no check runs. The tool is asked once neither settles the matter, and a missing tool then
// also gives "not connected", this time after a check.
INSTANTIATE_TEST_SUITE_P(
    States, AccountStateTest,
    ::testing::Values(
        Resolution{"NoConsentRunsNothing", false, Failure::rateLimited, FakeToolBehaviour::signedIn(Engine::claude),
                   Engine::claude, Status::notConnected, false},
        Resolution{"StoredLimitWinsOverTheTool", true, Failure::rateLimited, FakeToolBehaviour::signedIn(Engine::codex),
                   Engine::codex, Status::usageLimit, false},
        Resolution{"StoredExpiredLogin", true, Failure::loginExpired, std::nullopt, Engine::claude, Status::signedOut, false},
        Resolution{"StoredLapsedPlan", true, Failure::subscriptionLapsed, std::nullopt, Engine::codex, Status::planNeeded,
                   false},
        Resolution{"StoredOffline", true, Failure::offline, std::nullopt, Engine::codex, Status::offline, false},
        Resolution{"NotInstalled", true, std::nullopt, std::nullopt, Engine::codex, Status::notConnected, true},
        Resolution{"SignedOut", true, std::nullopt, signedOut(Engine::claude), Engine::claude, Status::signedOut, true},
        Resolution{"SignedIn", true, std::nullopt, FakeToolBehaviour::signedIn(Engine::claude), Engine::claude,
                   Status::connected, true},
        Resolution{"OutdatedCodex", true, std::nullopt, outdatedCodex(), Engine::codex, Status::upgradeAvailable, true}),
    [](const ::testing::TestParamInfo<Resolution> &info) { return std::string(info.param.name); });

TEST_F(InvoiceAccountStoreTest, ANewStoreChecksUntilBothStatesAreResolved)
{
    tools.install(Engine::claude, FakeToolBehaviour::signedIn(Engine::claude));
    InvoiceAccountConsent::setGranted(true, Engine::claude);
    InvoiceAccountStore store(storeTools());
    EXPECT_EQ(store.claudeCard().value(QStringLiteral("text")).toString(), QStringLiteral("Checking…"));

    store.refreshStates();

    EXPECT_TRUE(reaches(store, Engine::claude, Status::connected));
    // Codex was given no consent, so it resolves to "not connected" whatever tool there is.
    EXPECT_EQ(store.state(Engine::codex).status, Status::notConnected);
    EXPECT_EQ(store.claudeCard().value(QStringLiteral("icon")).toString(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(store.claudeCard().value(QStringLiteral("tone")).toString(), QStringLiteral("success"));
}

TEST_F(InvoiceAccountStoreTest, AgreeingInstallsTheToolSignsInAndForgetsTheOldFailure)
{
    // Staged, not installed: the machine starts without the tool, and the fake npm has to bring
    // it.
    staged.install(Engine::codex, FakeToolBehaviour::signedIn(Engine::codex));
    // A saved failure takes precedence over the tool's answer, so this account could not show as
    // connected later if agreeing left it in place.
    InvoiceAccountConnectionState::save(Failure::rateLimited, Engine::codex);
    InvoiceAccountStore store(storeTools(fakeNpm()));

    store.requestConnection(QStringLiteral("codex"));
    EXPECT_TRUE(store.showingConsent());
    EXPECT_EQ(store.consentTitle(), QStringLiteral("Send invoice photos to your ChatGPT account?"));
    store.agreeToConsent();

    // From here to the first wait the checks run right after agreeing, with no event loop in
    // between: the sheet is closed, consent is stored and the card shows the setup before any
    // background work reports back.
    EXPECT_FALSE(store.showingConsent());
    EXPECT_EQ(store.consentVendorName(), QString());
    EXPECT_TRUE(InvoiceAccountConsent::isGranted(Engine::codex));
    EXPECT_EQ(store.state(Engine::codex).status, Status::settingUp);
    EXPECT_EQ(store.connectingVendorName(), QStringLiteral("codex"));
    EXPECT_TRUE(reaches(store, Engine::codex, Status::connected));
    EXPECT_EQ(store.connectingVendorName(), QString());
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), std::nullopt);
    // The sign-in command ran after the install.
    EXPECT_EQ(staged.recordedArguments(Engine::codex), QStringList{QStringLiteral("login")});
}

// `signInExit` becomes the fake tool's reading exit status, because the sign-in command ends up in
// that branch of the script. It has no effect when the download fails, as the tool is then never
// installed.
struct SetupFailure {
    const char *name;
    bool withNpm;
    int signInExit;
    const char *message;
};

class SetupFailureTest : public InvoiceAccountStoreTest, public ::testing::WithParamInterface<SetupFailure> {};

TEST_P(SetupFailureTest, ShowsTheMessageWithdrawsConsentAndLogs)
{
    FakeToolBehaviour tool = FakeToolBehaviour::signedIn(Engine::claude);
    tool.readingExit = GetParam().signInExit;
    staged.install(Engine::claude, tool);
    InvoiceAccountStore store(storeTools(GetParam().withNpm ? fakeNpm() : QString()));
    // Taken before the attempt, so that exactly one new entry can be required below.
    const int before = logged(QStringLiteral("[insurance] Invoice account connect failed"));

    store.requestConnection(Engine::claude);
    store.agreeToConsent();

    EXPECT_TRUE(reaches(store, Engine::claude, Status::setupFailed));
    EXPECT_EQ(store.state(Engine::claude).message, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(store.claudeCard().value(QStringLiteral("text")).toString(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(store.claudeCard().value(QStringLiteral("icon")).toString(), QStringLiteral("exclamationmark.circle"));
    // Agreeing had granted the consent; a failed setup has to take it back, or invoices could go
    // to an account that was never connected.
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::claude));
    EXPECT_EQ(logged(QStringLiteral("[insurance] Invoice account connect failed")), before + 1);
    // The next resolution finds the vendor not connected.
    store.refreshStates();
    EXPECT_TRUE(reaches(store, Engine::claude, Status::notConnected));
}

// The rows fail at different steps. Without npm the download throws; with npm the install succeeds
// and the sign-in command then exits with 1. Each step has its own message.
INSTANTIATE_TEST_SUITE_P(
    Failures, SetupFailureTest,
    ::testing::Values(SetupFailure{"DownloadFails", false, 0, "Setup couldn't be downloaded. Please try again."},
                      SetupFailure{"SignInFails", true, 1, "Setup couldn't be completed. Please try again."}),
    [](const ::testing::TestParamInfo<SetupFailure> &info) { return std::string(info.param.name); });

TEST_F(InvoiceAccountStoreTest, CancellingASetupLeavesTheVendorNotConnectedWithoutALog)
{
    staged.install(Engine::claude, FakeToolBehaviour::signedIn(Engine::claude));
    // A marker: a setup that completes clears the saved failure, so finding it unchanged at the
    // end shows that the cancelled run did not get that far.
    InvoiceAccountConnectionState::save(Failure::offline, Engine::claude);
    // The install sleeps for 30 seconds and the test settles for 0.3, so the cancellation arrives
    // while npm is still running.
    InvoiceAccountStore store(storeTools(fakeNpm(30)));
    const int before = logged(QStringLiteral("Invoice account connect failed"));

    store.requestConnection(Engine::claude);
    store.agreeToConsent();
    settleAccounts();
    store.cancelConnection(QStringLiteral("claude"));

    EXPECT_EQ(store.state(Engine::claude).status, Status::notConnected);
    EXPECT_EQ(store.connectingVendorName(), QString());
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::claude));
    // Gives the stopped run time to report. A late result must not replace the state that
    // cancelling has set.
    settleAccounts();
    EXPECT_EQ(store.state(Engine::claude).status, Status::notConnected);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::claude), Failure::offline);
    // Stopping a setup is the doctor's choice and not a failure, so the count stays the same.
    EXPECT_EQ(logged(QStringLiteral("Invoice account connect failed")), before);
}

// Agreeing to ChatGPT while Claude was being set up stopped Claude's run but left its card
// "Setting up…" with its consent granted, so invoices could later go to an account the doctor
// had walked away from.
TEST_F(InvoiceAccountStoreTest, AgreeingToASecondVendorReturnsTheFirstToNotConnected)
{
    staged.install(Engine::claude, FakeToolBehaviour::signedIn(Engine::claude));
    staged.install(Engine::codex, FakeToolBehaviour::signedIn(Engine::codex));
    // The delay holds up Claude's package alone. Claude is still being installed when the second
    // vendor is agreed to, while the Codex install runs without a wait.
    InvoiceAccountStore store(storeTools(fakeNpm(30)));
    store.requestConnection(Engine::claude);
    store.agreeToConsent();
    settleAccounts();

    store.requestConnection(Engine::codex);
    store.agreeToConsent();

    EXPECT_EQ(store.state(Engine::claude).status, Status::notConnected);
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::claude));
    EXPECT_TRUE(reaches(store, Engine::codex, Status::connected));
    // Checked again once the second setup is done, in case the abandoned first run wrote its own
    // result in the meantime.
    EXPECT_EQ(store.state(Engine::claude).status, Status::notConnected);
}

TEST_F(InvoiceAccountStoreTest, ThePrivacySheetIsInformationalAndAgreesToNothing)
{
    InvoiceAccountStore store(storeTools());
    store.showPrivacyDetails();
    EXPECT_TRUE(store.showingConsent());
    EXPECT_EQ(store.consentTitle(), QStringLiteral("What's shared with your account"));
    // The privacy sheet has no vendor of its own, so the link falls back to the Codex settings.
    EXPECT_EQ(store.dataSettingsUrl(), InvoiceAccountStore::dataSettingsUrl(Engine::codex));

    // With no vendor requested there is nothing to agree to: the call leaves the sheet open and
    // grants no consent.
    store.agreeToConsent();
    EXPECT_TRUE(store.showingConsent());
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::codex));
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::claude));

    store.requestConnection(Engine::claude);
    store.setShowingConsent(false); // closed by Escape: the vendor stays until the next request
    EXPECT_EQ(store.consentVendorName(), QStringLiteral("claude"));
    store.requestConnection(Engine::claude);
    // Unlike the plain close above, dismissing also forgets the requested vendor.
    store.dismissConsent();
    EXPECT_FALSE(store.showingConsent());
    EXPECT_EQ(store.consentVendorName(), QString());
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::claude));
}

TEST_F(InvoiceAccountStoreTest, DisconnectHoldsWhateverTheToolSays)
{
    tools.install(Engine::codex, FakeToolBehaviour::signedIn(Engine::codex));
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    InvoiceAccountStore store(storeTools());
    store.refreshStates();
    ASSERT_TRUE(reaches(store, Engine::codex, Status::connected));
    // Saved after the account is connected, so that disconnecting has a failure to clear as well
    // as a consent.
    InvoiceAccountConnectionState::save(Failure::offline, Engine::codex);

    store.disconnect(QStringLiteral("codex"));

    EXPECT_EQ(store.state(Engine::codex).status, Status::notConnected);
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(Engine::codex));
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), std::nullopt);
    // The tool is still installed and signed in, so a fresh resolution would find it connected if
    // the missing consent did not come first.
    store.refreshStates();
    settleAccounts();
    EXPECT_EQ(store.state(Engine::codex).status, Status::notConnected);
}

TEST_F(InvoiceAccountStoreTest, AnUpgradeInstallsThePinnedCodexBesideTheOldOne)
{
    tools.install(Engine::codex, outdatedCodex());
    staged.install(Engine::codex, FakeToolBehaviour::signedIn(Engine::codex));
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    InvoiceAccountStore store(storeTools(fakeNpm()));
    store.refreshStates();
    ASSERT_TRUE(reaches(store, Engine::codex, Status::upgradeAvailable));

    store.requestUpgrade(QStringLiteral("codex"));
    EXPECT_TRUE(store.showingUpgrade());
    // The sheet is closed before the confirmation arrives, so closing must not make the store
    // forget which tool is to be upgraded.
    store.setShowingUpgrade(false);
    store.confirmUpgrade();

    EXPECT_EQ(store.state(Engine::codex).status, Status::settingUp);
    // The old copy still reports 0.100.0, so reaching this state means that the new one is being
    // found. It lands in a `bin` folder, which the runner searches before the tool folder itself.
    EXPECT_TRUE(reaches(store, Engine::codex, Status::connected));
    EXPECT_TRUE(InvoiceAccountConsent::isGranted(Engine::codex));
    EXPECT_TRUE(QFile::exists(tools.toolFolder() + QStringLiteral("/codex"))); // the doctor's own stays
}

TEST_F(InvoiceAccountStoreTest, AFailedUpgradeIsLoggedAndOffersTheUpgradeAgain)
{
    tools.install(Engine::codex, outdatedCodex());
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    // npm exits with 1 before copying anything, so the outdated tool is the only one there is.
    InvoiceAccountStore store(storeTools(fakeNpm(0, 1)));
    const int before = logged(QStringLiteral("[insurance] Invoice CLI upgrade failed"));

    store.upgrade(Engine::codex);

    // Waits for the log entry first: the outdated tool gives "upgrade available" with or without
    // an attempt, so the state alone would not prove that the upgrade ran and failed.
    EXPECT_TRUE(waitUntil([&] { return logged(QStringLiteral("[insurance] Invoice CLI upgrade failed")) == before + 1; }));
    EXPECT_TRUE(reaches(store, Engine::codex, Status::upgradeAvailable));
    // A failed first setup withdraws consent, but here the account was already in use and the
    // doctor's agreement still stands.
    EXPECT_TRUE(InvoiceAccountConsent::isGranted(Engine::codex));
}

TEST_F(InvoiceAccountStoreTest, StatusLinesFollowTheCardTable)
{
    EXPECT_EQ(InvoiceAccountStore::statusText({Status::usageLimit, {}}),
              QStringLiteral("Usage limit reached — try again after it resets."));
    EXPECT_EQ(InvoiceAccountStore::statusTone(Status::usageLimit), QStringLiteral("secondary"));
    EXPECT_EQ(InvoiceAccountStore::statusIcon(Status::usageLimit), QStringLiteral("clock"));
    EXPECT_EQ(InvoiceAccountStore::statusTone(Status::offline), QStringLiteral("warning"));
    // A failed setup shows the message carried in the state word for word, where the usage limit
    // above has a fixed text and needs none.
    EXPECT_EQ(InvoiceAccountStore::statusText({Status::setupFailed, QStringLiteral("Falló")}), QStringLiteral("Falló"));
}

} // namespace
} // namespace mivra::test
