/*
 * Runs the background reading queue against a real invoice store, first with a scripted reader and
 * then with the real extraction service over fake command-line tools. A test stores pending
 * invoices, starts the queue and polls the store and the queue's flags with waitUntil(), because
 * the readings happen on another thread. Two pauses are kept apart: the doctor's, which is saved
 * in the settings, and the automatic one, which follows a reading put off by the account or two
 * unexplained failures, and which a later probe by the monitor lifts. The settings outlast a test,
 * so the fixtures clear them before and after.
 */
#include "AITools/InvoiceExtractionQueue.h"
#include "AITools/InvoiceReadingPauseStore.h"
#include "FakeAITools.h"
#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"
#include "InvoiceReading/InvoiceAccountState.h"
#include "InvoiceReadingFixture.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;

// A reader that also answers whether an account is usable. The monitor's probes are counted,
// and each may be held until the test lets it answer.
class ConnectableReader : public ScriptedReader, public InvoiceExtractionConnectionStateProviding
{
public:
    // The flags are atomic because the test changes them while the queue asks from another thread.
    std::atomic<bool> available{true};
    std::atomic<int> probes{0};
    std::atomic<bool> holdProbes{false};
    std::atomic<bool> probeHeld{false};

    // The drain's own check comes through here. It is neither counted nor held, so a drain can go
    // on while a probe hangs.
    bool isConnectionAvailable(const CLIRunCancellation &) override { return available.load(); }
    // `available` is read after the hold, so a held probe answers with the value at its release,
    // not the one at its start.
    bool recheckConnection(const CLIRunCancellation &) override
    {
        ++probes;
        // The loop does not look at the cancellation, so a test that sets holdProbes has to clear
        // it again.
        while (holdProbes) {
            // Stays true once set: it tells that some probe was held, not that one is held now.
            probeHeld = true;
            QThread::msleep(5);
        }
        return available.load();
    }
};

InsuranceExtractionResult reading()
{
    InsuranceExtractionResult result;
    result.insurer = QStringLiteral("Humano");
    result.amountClaimed = 900.0;
    return result;
}

// Whether `happens` comes to hold while the event loop runs a while: for checks that nothing
// more happens once the queue is in the state that forbids it.
bool happensSoon(const std::function<bool()> &happens)
{
    // A passing check costs the full 300 ms, and it shows that nothing happened within that time,
    // not that nothing ever will.
    return waitUntil(happens, 300ms);
}

class InvoiceExtractionQueueTest : public InvoiceReadingTest
{
protected:
    // Shared by the test and the queue, so a test can change the reader's answers while the queue
    // is running.
    std::shared_ptr<ConnectableReader> reader = std::make_shared<ConnectableReader>();
    std::shared_ptr<InvoiceReadingPauseStore> pauseStore;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        // Cleared before the store is made, so that a pause left in the settings does not carry
        // over into this test.
        QSettings().remove(QLatin1String(InvoiceReadingPauseStore::settingsKey));
        pauseStore = std::make_shared<InvoiceReadingPauseStore>();
        reader->answer = reading();
    }
    void TearDown() override { QSettings().remove(QLatin1String(InvoiceReadingPauseStore::settingsKey)); }

    // The default back-off is short enough for a test to see the retry. Tests in which a retry
    // would blur the result pass 10 seconds or an hour.
    std::unique_ptr<InvoiceExtractionQueue> makeQueue(std::shared_ptr<InsuranceInvoiceExtracting> extraction,
                                                      std::chrono::milliseconds firstRetryDelay = 100ms)
    {
        return std::make_unique<InvoiceExtractionQueue>(invoices, patients, std::move(extraction), store, pauseStore, 50ms,
                                                        firstRetryDelay);
    }

    // Reads the store anew on each call, so polling it sees what the queue has saved.
    InsuranceInvoiceStatus status(const QUuid &id) { return stored(id).status; }
    bool isRead(const QUuid &id) { return status(id) == InsuranceInvoiceStatus::needsReview; }
};

TEST_F(InvoiceExtractionQueueTest, AnInvoiceStrandedMidReadingIsPutBackAndReadAtStart)
{
    InsuranceInvoice stranded = storePendingInvoice();
    // This is the state an invoice keeps when the application ends in the middle of its reading;
    // nobody is working on it any more.
    stranded.status = InsuranceInvoiceStatus::processing;
    invoices->savePreservingFilePayload(stranded);
    const auto queue = makeQueue(reader);

    queue->start();

    EXPECT_TRUE(waitUntil([&] { return isRead(stranded.id); }));
    EXPECT_EQ(stored(stranded.id).insurer, QStringLiteral("Humano"));
    // One call shows that the invoice was put back once and not queued a second time.
    EXPECT_EQ(reader->calls, 1);
}

TEST_F(InvoiceExtractionQueueTest, AReaderThatCannotTellWhetherAnAccountWorksNeverReads)
{
    const InsuranceInvoice invoice = storePendingInvoice();
    // A plain ScriptedReader lacks the interface for asking about the connection, and the queue
    // takes that as no connection.
    const auto queue = makeQueue(std::make_shared<ScriptedReader>());

    queue->start();

    // The value is empty until a check has answered, so comparing it with false also waits for
    // that first check.
    EXPECT_TRUE(waitUntil([&] { return queue->lastConnectionWasAvailable() == false; }));
    EXPECT_EQ(status(invoice.id), InsuranceInvoiceStatus::pending);
}

TEST_F(InvoiceExtractionQueueTest, TheDoctorsPauseHoldsNewInvoicesUntilResumed)
{
    pauseStore->pause();
    // The pause is in the settings as soon as it is set, so it would outlast a restart.
    EXPECT_TRUE(QSettings().value(QLatin1String(InvoiceReadingPauseStore::settingsKey)).toBool());
    const auto queue = makeQueue(reader);
    queue->start();
    const InsuranceInvoice invoice = storePendingInvoice();
    // The queue has seen the invoice (the monitor runs while one waits) and started no drain for it.
    ASSERT_TRUE(waitUntil([&] { return queue->isMonitoring(); }));

    EXPECT_TRUE(queue->isDoctorPaused());
    EXPECT_FALSE(queue->isDraining());
    EXPECT_EQ(reader->calls, 0);

    // Resuming is enough to start the waiting invoice; no new one has to arrive.
    queue->resumeByDoctor();
    EXPECT_TRUE(waitUntil([&] { return isRead(invoice.id); }));
    EXPECT_FALSE(QSettings().value(QLatin1String(InvoiceReadingPauseStore::settingsKey)).toBool());
}

TEST_F(InvoiceExtractionQueueTest, PausingTheStoreDirectlyStopsTheDrainBeforeTheNextInvoice)
{
    const InsuranceInvoice first = storePendingInvoice();
    const InsuranceInvoice second = storePendingInvoice();
    // Whichever invoice is read first pauses the store, as the hub's switch does.
    reader->whileReading = [&] {
        // The reading runs on another thread, so the change is sent to the thread the store lives
        // on. The blocking call makes sure that the pause is set before this reading ends. It
        // returns because waitUntil() keeps the test's event loop running.
        QMetaObject::invokeMethod(pauseStore.get(), [&] { pauseStore->setPausedByDoctor(true); },
                                  Qt::BlockingQueuedConnection);
    };
    const auto queue = makeQueue(reader);
    queue->start();

    // The count is already 1 while the first reading is under way, so the end of the drain has to
    // be awaited too.
    EXPECT_TRUE(waitUntil([&] { return reader->calls == 1 && !queue->isDraining(); }));
    EXPECT_TRUE(queue->isDoctorPaused());
    EXPECT_FALSE(happensSoon([&] { return reader->calls > 1; }));
    // The reading under way is finished and kept; the other invoice waits. Which of the two came
    // first is left open, so the test counts: 1 + 0 or 0 + 1.
    EXPECT_EQ(int(isRead(first.id)) + int(isRead(second.id)), 1);
}

TEST_F(InvoiceExtractionQueueTest, ADeferredReadingPausesUntilTheMonitorSeesTheAccountAgain)
{
    const InsuranceInvoice first = storePendingInvoice();
    const InsuranceInvoice second = storePendingInvoice();
    // A rate limit concerns the account and not the invoice, so the invoice goes back to pending
    // instead of failing.
    reader->answer = InsuranceExtractionError::Case::rateLimited;
    const auto queue = makeQueue(reader);
    // The account has to work for the drain's check and be gone for the monitor's probe. If it
    // stayed available, the next probe would lift the pause before the test could look at it.
    reader->whileReading = [&] { reader->available = false; };
    queue->start();

    EXPECT_TRUE(waitUntil([&] { return queue->isAutomaticallyPaused() && !queue->isDraining(); }));
    EXPECT_FALSE(happensSoon([&] {
        return status(first.id) != InsuranceInvoiceStatus::pending || status(second.id) != InsuranceInvoiceStatus::pending;
    }));

    // This comes first, because the next reading would otherwise make the account unavailable
    // again. `available` is set last, because from then on a probe can start a drain.
    reader->whileReading = {};
    reader->answer = reading();
    reader->available = true;
    EXPECT_TRUE(waitUntil([&] { return isRead(first.id) && isRead(second.id); }));
    EXPECT_FALSE(queue->isAutomaticallyPaused());
}

TEST_F(InvoiceExtractionQueueTest, AFailedReadingDoesNotStopTheDrain)
{
    const InsuranceInvoice first = storePendingInvoice();
    const InsuranceInvoice second = storePendingInvoice();
    const InsuranceInvoice third = storePendingInvoice();
    // A failure that lies with the invoice itself. Even three in a row do not pause the queue,
    // unlike the unexplained failures in the next test.
    reader->answer = InsuranceExtractionError::Case::sourceMismatch;
    const auto queue = makeQueue(reader);
    queue->start();

    EXPECT_TRUE(waitUntil([&] {
        return status(first.id) == InsuranceInvoiceStatus::failed && status(second.id) == InsuranceInvoiceStatus::failed
            && status(third.id) == InsuranceInvoiceStatus::failed;
    }));
    EXPECT_FALSE(queue->isAutomaticallyPaused());
}

// An account's limit in words nobody recorded reads as "no answer": after two in a row the queue
// stops instead of failing every waiting invoice, and tries again after the back-off.
TEST_F(InvoiceExtractionQueueTest, TwoUnexplainedFailuresInARowPauseTheQueue)
{
    QList<QUuid> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(storePendingInvoice().id);
    reader->answer = InsuranceExtractionError::Case::invalidVendorResponse;
    // The monitor's probe after the back-off is held: only it could lift the pause.
    reader->holdProbes = true;
    const auto queue = makeQueue(reader);
    queue->start();

    EXPECT_TRUE(waitUntil([&] { return queue->isAutomaticallyPaused() && !queue->isDraining(); }));
    // Of the four invoices two were read and failed, which pauses the queue, and the other two are
    // still pending.
    EXPECT_EQ(reader->calls, 2);
    EXPECT_EQ(std::count_if(ids.cbegin(), ids.cend(), [&](const QUuid &id) { return status(id) == InsuranceInvoiceStatus::pending; }), 2);

    // The answer is changed before the probe is released, because the drain that follows could
    // otherwise meet the old one.
    reader->answer = reading();
    reader->holdProbes = false;
    // The two failed invoices are not read again, while the two that waited go on to review.
    // Either state counts as done here.
    EXPECT_TRUE(waitUntil([&] { return std::all_of(ids.cbegin(), ids.cend(), [&](const QUuid &id) {
        const InsuranceInvoiceStatus now = status(id);
        return now == InsuranceInvoiceStatus::failed || now == InsuranceInvoiceStatus::needsReview;
    }); }));
    EXPECT_FALSE(queue->isAutomaticallyPaused());
}

// Nothing waits, so no tool is started to ask about the account.
TEST_F(InvoiceExtractionQueueTest, TheMonitorProbesOnlyWhileInvoicesWait)
{
    reader->available = false;
    const auto queue = makeQueue(reader);
    queue->start();
    // The first drain's account check has answered: the queue knows that nothing waits.
    ASSERT_TRUE(waitUntil([&] { return queue->lastConnectionWasAvailable().has_value() && !queue->isDraining(); }));
    EXPECT_FALSE(queue->isMonitoring());
    // The drain's check is not counted as a probe, so zero means that the monitor itself has not
    // asked.
    EXPECT_EQ(reader->probes, 0);

    // The account is still unavailable, so the new invoice has to wait, and that sets the monitor
    // going.
    const InsuranceInvoice invoice = storePendingInvoice();
    EXPECT_TRUE(waitUntil([&] { return reader->probes > 0; }));
    EXPECT_TRUE(queue->isMonitoring());
    reader->available = true;
    // Once the queue has seen the invoice read, the monitor stops and probes no more.
    EXPECT_TRUE(waitUntil([&] { return isRead(invoice.id) && !queue->isMonitoring(); }));
    const int afterReading = reader->probes;
    // Lets events that are already queued run, so that a probe they might start would show in the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(reader->probes, afterReading);
}

TEST_F(InvoiceExtractionQueueTest, AProbeBegunBeforeTheQueuePausedDoesNotLiftThePause)
{
    // Waits from the start, so the monitor has a reason to probe.
    const InsuranceInvoice first = storePendingInvoice();
    reader->available = false;
    reader->holdProbes = true;
    // A back-off longer than any test: no later probe comes.
    const auto queue = makeQueue(reader, 1h);
    queue->start();
    // The monitor's probe is under way (the account did not answer the first drain's check).
    EXPECT_TRUE(waitUntil([&] { return reader->probeHeld.load(); }));

    // Meanwhile a new invoice brings a drain whose reading is deferred.
    reader->available = true;
    // Set before the invoice is stored, because storing it brings the drain. That drain's own
    // check is not held and finds the account available.
    reader->answer = InsuranceExtractionError::Case::rateLimited;
    storePendingInvoice();
    EXPECT_TRUE(waitUntil([&] { return queue->isAutomaticallyPaused() && !queue->isDraining(); }));
    // Taken after the drain has ended, as the number that must not grow once the late probe
    // answers.
    const int readings = reader->calls;

    reader->holdProbes = false; // answers "available", from before the pause
    // The queue has to have dealt with the late answer first; before that, a pause still in place
    // would prove nothing.
    EXPECT_TRUE(waitUntil([&] { return !queue->isProbing(); }));
    EXPECT_TRUE(queue->isAutomaticallyPaused());
    EXPECT_EQ(reader->calls, readings);
    // Whether or not the drain tried this invoice, the rate limit leaves it pending.
    EXPECT_EQ(status(first.id), InsuranceInvoiceStatus::pending);
}

TEST_F(InvoiceExtractionQueueTest, QuittingStopsAReadingAndTheInvoiceWaits)
{
    const InsuranceInvoice invoice = storePendingInvoice();
    reader->holdUntilCancelled = true;
    const auto queue = makeQueue(reader);
    queue->start();
    // The request to quit reaches runs that have already begun, so the reading has to be under way
    // before it is sent.
    EXPECT_TRUE(waitUntil([&] { return reader->holding.load(); }));

    CLIRunCancellation::cancelAllRuns();
    // Stopping is not a failure: the invoice returns to pending and can be read at the next start.
    EXPECT_TRUE(reachesStatus(invoice.id, InsuranceInvoiceStatus::pending));
    // Runs begun after the quit request are not affected.
    EXPECT_FALSE(CLIRunCancellation().isCancelled());
}

// The real reader over fake tools, the account state in the settings: the way the application runs.
class QueueOverToolsTest : public InvoiceExtractionQueueTest
{
protected:
    FakeAITools tools;

    void SetUp() override
    {
        InvoiceExtractionQueueTest::SetUp();
        clearAccounts();
    }
    void TearDown() override
    {
        clearAccounts();
        InvoiceExtractionQueueTest::TearDown();
    }
    static void clearAccounts()
    {
        // Consent and the remembered failure both live in the settings. They are reset for each
        // engine, because one left over could send a reading to the wrong account or make a test
        // start with an error.
        for (const ConnectedInvoiceEngine engine : allCases<ConnectedInvoiceEngine>()) {
            InvoiceAccountConsent::setGranted(false, engine);
            InvoiceAccountConnectionState::save(std::nullopt, engine);
        }
    }

    std::shared_ptr<AutomaticConnectedInvoiceExtractionService> automaticReader()
    {
        // Both engines get a service, although a test connects just one of them; the other has no
        // consent. The services use the fixture's runner and temporary folder, so they must not
        // outlive it.
        const auto make = [this](ConnectedInvoiceEngine engine) {
            return std::make_shared<ConnectedCLIInvoiceExtractionService>(
                engine, tools.runner(), [] { return QSet<QString>{}; }, tools.temporaryRoot());
        };
        return std::make_shared<AutomaticConnectedInvoiceExtractionService>(make(ConnectedInvoiceEngine::codex),
                                                                            make(ConnectedInvoiceEngine::claude));
    }

    // Can be called again while the queue runs, to change what the tool answers. Consent is given
    // last, once the tool is in place, so that a reading does not meet a half-prepared account.
    void connect(ConnectedInvoiceEngine engine, const QByteArray &readingOutput, int readingExit = 0,
                 const QString &release = {})
    {
        FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
        // Without a release the version that signedIn() provides stays.
        if (!release.isEmpty())
            behaviour.versionOutput = recording(release + QStringLiteral("/version.out"));
        behaviour.readingOutput = readingOutput;
        behaviour.readingExit = readingExit;
        tools.install(engine, behaviour);
        InvoiceAccountConsent::setGranted(true, engine);
    }
};

// One time-out or limit used to stop background reading for good: the remembered failure was
// skipped by every check and cleared only by a reading the doctor started.
TEST_F(QueueOverToolsTest, ARememberedFailureIsClearedOnceTheMonitorFindsTheAccountAgain)
{
    connect(ConnectedInvoiceEngine::codex,
            R"({"type":"turn.started"})" "\n"
            R"j({"type":"turn.failed","error":{"message":"You've hit your usage limit (rate_limit_exceeded)"}})j" "\n",
            1);
    const InsuranceInvoice invoice = storePendingInvoice();
    const auto queue = makeQueue(automaticReader());
    queue->start();

    EXPECT_TRUE(waitUntil([&] { return queue->isAutomaticallyPaused() && !queue->isDraining(); }));
    EXPECT_EQ(status(invoice.id), InsuranceInvoiceStatus::pending);
    // The failure is also kept in the settings, apart from the queue's own pause, so both have to
    // be cleared before reading can go on.
    EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::codex), InsuranceExtractionError::Case::rateLimited);

    // The limit resets.
    connect(ConnectedInvoiceEngine::codex, recording(QStringLiteral("codex-0.171.0/reading-answer.out")));
    // Nobody restarts the queue or resumes it: the monitor has to find the account working, clear
    // the remembered failure and start the drain.
    EXPECT_TRUE(waitUntil([&] { return isRead(invoice.id); }));
    EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::codex), std::nullopt);
    EXPECT_FALSE(queue->isAutomaticallyPaused());
}

// The model's prose quoting the invoice ("Billing statement", "Please sign in") once paused all
// reading and put the invoice first in line again on every resume.
TEST_F(QueueOverToolsTest, AnAnswerlessReadingFailsItsInvoiceAlone)
{
    // The stream reports success and carries nothing but prose, whose words resemble an account's
    // error. It has to count as a reading without an answer, not as a signed-out account.
    connect(ConnectedInvoiceEngine::claude,
            R"({"type":"assistant","message":{"content":[{"type":"text","text":"Billing statement. Please sign in to continue."}]}})" "\n"
            R"({"type":"result","subtype":"success","is_error":false,"result":"Billing statement. Please sign in to continue."})" "\n");
    const InsuranceInvoice invoice = storePendingInvoice();
    // With a back-off of 10 seconds, a pause made by mistake would still be there when the test
    // looks for it.
    const auto queue = makeQueue(automaticReader(), 10s);
    queue->start();

    // A single failure stays below the two in a row that pause the queue.
    EXPECT_TRUE(waitUntil([&] { return status(invoice.id) == InsuranceInvoiceStatus::failed && !queue->isDraining(); }));
    EXPECT_EQ(InvoiceAccountConnectionState::load(ConnectedInvoiceEngine::claude), std::nullopt);
    EXPECT_FALSE(queue->isAutomaticallyPaused());
}

// Withdrawing consent while invoices wait: the reading under way is stopped, and no further
// invoice goes to the account, because every reading asks for consent again. Every invoice waits.
TEST_F(QueueOverToolsTest, WithdrawnConsentSendsNoFurtherInvoice)
{
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(ConnectedInvoiceEngine::codex);
    behaviour.readingOutput = recording(QStringLiteral("codex-0.171.0/reading-answer.out"));
    // The pause gives the test time to withdraw consent while the tool is still running.
    behaviour.readingSleepSeconds = 1;
    tools.install(ConnectedInvoiceEngine::codex, behaviour);
    InvoiceAccountConsent::setGranted(true, ConnectedInvoiceEngine::codex);
    const QList<QUuid> queued{storePendingInvoice().id, storePendingInvoice().id, storePendingInvoice().id};
    const auto queue = makeQueue(automaticReader(), 10s);
    queue->start();

    ASSERT_TRUE(waitUntil([&] { return tools.hasRead(ConnectedInvoiceEngine::codex); }));
    // The fake tool records its process number, so another run would show up as a different value.
    const QString firstRun = tools.recorded(ConnectedInvoiceEngine::codex, QStringLiteral("pid"));
    InvoiceAccountConsent::setGranted(false, ConnectedInvoiceEngine::codex);

    EXPECT_TRUE(waitUntil([&] { return queue->isAutomaticallyPaused() && !queue->isDraining(); }));
    // Looks at the tool and not at the invoices: they would be pending as well if one had been
    // sent and then put back.
    EXPECT_FALSE(happensSoon([&] { return tools.recorded(ConnectedInvoiceEngine::codex, QStringLiteral("pid")) != firstRun; }));
    const auto pending = std::count_if(queued.begin(), queued.end(),
                                       [&](const QUuid &id) { return status(id) == InsuranceInvoiceStatus::pending; });
    EXPECT_EQ(pending, 3) << "the one under way waits too";
}

// One recorded tool run and what the queue should make of it: the state the invoice ends in, and
// the failure remembered for the account.
struct RecordedRun {
    const char *name;
    ConnectedInvoiceEngine engine;
    // Names the folder of recordings that holds both the tool's version output and the stream, so
    // the two belong to the same release.
    const char *release;
    const char *stream;
    int exit;
    InsuranceInvoiceStatus status;
    // Empty when the account should be left without a remembered failure.
    std::optional<InsuranceExtractionError::Case> remembered;
};

class RecordedQueueTest : public QueueOverToolsTest, public ::testing::WithParamInterface<RecordedRun> {};

// What the real tools printed, read from pending to review (or back to pending) by the queue.
TEST_P(RecordedQueueTest, ReadsThroughTheWholeQueue)
{
    const RecordedRun &run = GetParam();
    const QString release = QString::fromLatin1(run.release);
    connect(run.engine, recording(release + QLatin1Char('/') + QLatin1String(run.stream)), run.exit, release);
    const InsuranceInvoice invoice = storePendingInvoice();
    const auto queue = makeQueue(automaticReader(), 10s);
    queue->start();

    // An invoice that should end as pending is pending from the start, so its status alone would
    // pass at once. Waiting for the tool to have read and for the drain to end makes sure that the
    // result is the final one.
    EXPECT_TRUE(waitUntil([&] { return tools.hasRead(run.engine) && !queue->isDraining() && status(invoice.id) == run.status; }));
    EXPECT_EQ(InvoiceAccountConnectionState::load(run.engine), run.remembered);
    const InsuranceInvoice after = stored(invoice.id);
    // A run that ends in review has to fill in the invoice and leave the queue running. The others
    // have to pause the queue and leave the invoice as it was.
    if (run.status == InsuranceInvoiceStatus::needsReview) {
        EXPECT_EQ(after.insurer, QStringLiteral("ARS Ejemplo"));
        EXPECT_EQ(after.amountClaimed, 1500.0);
        EXPECT_EQ(after.rawOCRText, QStringLiteral("FACTURA"));
        EXPECT_FALSE(queue->isAutomaticallyPaused());
    } else {
        EXPECT_TRUE(queue->isAutomaticallyPaused());
        // Nothing from the broken-off reading may reach the invoice.
        EXPECT_FALSE(after.insurer.has_value());
    }
}

// Four recordings end in review, one of them although the tool was refused a command on the way.
// The signed-out and the offline run exit with 1, and their invoices go back to pending.
INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordedQueueTest,
    ::testing::Values(
        RecordedRun{"Claude2_1_346", ConnectedInvoiceEngine::claude, "claude-2.1.346", "reading-answer.out", 0,
                    InsuranceInvoiceStatus::needsReview, std::nullopt},
        RecordedRun{"Claude2_1_346CommandRefused", ConnectedInvoiceEngine::claude, "claude-2.1.346",
                    "reading-command-refused.out", 0, InsuranceInvoiceStatus::needsReview, std::nullopt},
        RecordedRun{"Codex0_171_0", ConnectedInvoiceEngine::codex, "codex-0.171.0", "reading-answer.out", 0,
                    InsuranceInvoiceStatus::needsReview, std::nullopt},
        RecordedRun{"Codex0_145_0", ConnectedInvoiceEngine::codex, "codex-0.145.0", "reading-answer.out", 0,
                    InsuranceInvoiceStatus::needsReview, std::nullopt},
        RecordedRun{"Claude2_1_346SignedOut", ConnectedInvoiceEngine::claude, "claude-2.1.346", "reading-signed-out.out",
                    1, InsuranceInvoiceStatus::pending, InsuranceExtractionError::Case::notSignedIn},
        RecordedRun{"Codex0_145_0Offline", ConnectedInvoiceEngine::codex, "codex-0.145.0", "reading-offline.out", 1,
                    InsuranceInvoiceStatus::pending, InsuranceExtractionError::Case::offline}),
    [](const ::testing::TestParamInfo<RecordedRun> &info) { return std::string(info.param.name); });

TEST(InvoiceReadingPauseStoreTest, PausingTwiceOrResumingWhenRunningNotifiesNothing)
{
    // This test has no fixture, so it clears the setting itself before the store is made.
    QSettings().remove(QLatin1String(InvoiceReadingPauseStore::settingsKey));
    InvoiceReadingPauseStore store;
    int changes = 0;
    // The slot has no context object and is called directly, so the count is up to date as soon as
    // each call returns.
    QObject::connect(&store, &InvoiceReadingPauseStore::isPausedByDoctorChanged, [&] { ++changes; });

    // The count goes 0 for resuming while running, 1 for the first pause, still 1 for the second,
    // and 2 for the resume further down.
    store.resume();
    store.pause();
    store.pause();
    EXPECT_EQ(changes, 1);
    // A new store has to find the pause in the settings, as it would after a restart.
    EXPECT_TRUE(InvoiceReadingPauseStore().isPausedByDoctor());
    store.resume();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(InvoiceReadingPauseStore().isPausedByDoctor());
}

} // namespace
} // namespace mivra::test
