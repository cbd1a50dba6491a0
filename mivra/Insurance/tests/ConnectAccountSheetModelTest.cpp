/*
 * Checks the sheet that connects an invoice-reading account: it announces an account once when it
 * turns out to be connected, and closing it ends a connection in progress. The account store works
 * with fake tools, so no real command runs. Status checks run on the thread pool and their answers
 * are applied on the test's thread, so a test has to wait for both steps.
 */
#include "Insurance/ConnectAccountSheetModel.h"

#include "InvoiceReading/InvoiceAccountState.h"
#include "InvoiceReading/CLIRunCancellation.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace mivra::test {
namespace {

using Status = InvoiceAccountStore::Status;

class ConnectAccountSheetModelTest : public ::testing::Test
{
protected:
    std::shared_ptr<std::atomic<bool>> claudeSignedIn = std::make_shared<std::atomic<bool>>(false);

    void SetUp() override
    {
        // Consent is kept outside the fixture, so a grant left by one test would change the next.
        // TearDown runs the same reset for that reason.
        for (ConnectedInvoiceEngine vendor : {ConnectedInvoiceEngine::claude, ConnectedInvoiceEngine::codex})
            InvoiceAccountConsent::setGranted(false, vendor);
    }
    void TearDown() override { SetUp(); }

    // Claude answers signed in once `claudeSignedIn`; a sign-in waits until it is cancelled.
    InvoiceAccountStore *makeStore()
    {
        InvoiceAccountStore::Tools tools;
        // The tool holds its own share of the flag, so a check still running on the pool can read
        // it after the fixture is gone. Only Claude can be signed in; Codex answers not signed in
        // whatever the flag says.
        tools.status = [signedIn = claudeSignedIn](ConnectedInvoiceEngine vendor, const CLIRunCancellation &) {
            return vendor == ConnectedInvoiceEngine::claude && *signedIn ? ConnectedInvoiceEngineStatus::connected
                                                                           : ConnectedInvoiceEngineStatus::notSignedIn;
        };
        tools.install = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
        tools.upgrade = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
        tools.signIn = [](ConnectedInvoiceEngine, const CLIRunCancellation &cancellation) {
            // The time limit lets the thread end even if a test never cancels the sign-in.
            const QDeadlineTimer deadline(stateBudget);
            while (!cancellation.isCancelled() && !deadline.hasExpired())
                QThread::msleep(5);
        };
        return new InvoiceAccountStore(tools);
    }

};

TEST_F(ConnectAccountSheetModelTest, AnAccountAlreadyConnectedIsReportedOnceWhenResolved)
{
    // Consent and sign-in are both set before the store exists, as for an account connected
    // earlier. The state still starts as checking until refreshStates has its answers.
    InvoiceAccountConsent::setGranted(true, ConnectedInvoiceEngine::claude);
    *claudeSignedIn = true;
    ConnectAccountSheetModel sheet(makeStore());
    QSignalSpy availability(&sheet, &ConnectAccountSheetModel::availabilityChanged);
    EXPECT_EQ(sheet.store()->state(ConnectedInvoiceEngine::claude).status, Status::checking);

    sheet.store()->refreshStates();
    ASSERT_TRUE(waitUntil([&] { return sheet.store()->state(ConnectedInvoiceEngine::codex).status != Status::checking; }));
    EXPECT_EQ(availability.size(), 1);
    sheet.store()->refreshStates(); // still connected: not again
    // Nothing can be awaited for a signal that must not come. So the pool finishes first and the
    // answers it posted are delivered next; the other way round, the answers could still be on
    // their way at the check.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(); // the refresh's answer, applied on this thread
    EXPECT_EQ(availability.size(), 1);

    sheet.store()->disconnect(ConnectedInvoiceEngine::claude);
    EXPECT_EQ(availability.size(), 1) << "a disconnection is not reported";
}

TEST_F(ConnectAccountSheetModelTest, ClosingCancelsAConnectionBeingSetUp)
{
    ConnectAccountSheetModel sheet(makeStore());
    QSignalSpy availability(&sheet, &ConnectAccountSheetModel::availabilityChanged);
    // The request alone only asks for consent; agreeing starts the connection. The fake sign-in
    // then waits for its cancellation, so the vendor is certain to be still connecting when
    // close() is called.
    sheet.store()->requestConnection(ConnectedInvoiceEngine::claude);
    sheet.store()->agreeToConsent();
    ASSERT_EQ(sheet.store()->connectingVendor(), ConnectedInvoiceEngine::claude);

    sheet.close();
    EXPECT_FALSE(sheet.store()->connectingVendor().has_value());
    EXPECT_EQ(sheet.store()->state(ConnectedInvoiceEngine::claude).status, Status::notConnected);
    // The consent given a moment ago is withdrawn as well, so a cancelled setup does not leave the
    // vendor allowed.
    EXPECT_FALSE(InvoiceAccountConsent::isGranted(ConnectedInvoiceEngine::claude));
    EXPECT_EQ(availability.size(), 0);
}

} // namespace
} // namespace mivra::test
