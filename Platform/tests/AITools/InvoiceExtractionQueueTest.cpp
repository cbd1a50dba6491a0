#include "AITools/InvoiceExtractionQueue.h"
#include "AITools/InvoiceReadingPauseStore.h"
#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"
#include "InvoiceReadingFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>

namespace mivra::test {
namespace {

using namespace std::chrono_literals;

// A reader that also answers whether an account is usable.
class ConnectableReader : public ScriptedReader, public InvoiceExtractionConnectionStateProviding
{
public:
    std::atomic<bool> available{true};
    bool isConnectionAvailable() override { return available.load(); }
};

InsuranceExtractionResult reading()
{
    InsuranceExtractionResult result;
    result.insurer = QStringLiteral("Humano");
    result.amountClaimed = 900.0;
    return result;
}

// Lets the event loop run until `done` holds (or a generous time passed).
template <typename Predicate>
bool waitUntil(Predicate done)
{
    QDeadlineTimer deadline(10s);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Lets the event loop run a while, for checks that nothing more happens.
void settle()
{
    QDeadlineTimer deadline(300ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class InvoiceExtractionQueueTest : public InvoiceReadingTest
{
protected:
    std::shared_ptr<ConnectableReader> reader = std::make_shared<ConnectableReader>();
    std::shared_ptr<InvoiceReadingPauseStore> pauseStore;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        QSettings().remove(QLatin1String(InvoiceReadingPauseStore::settingsKey));
        pauseStore = std::make_shared<InvoiceReadingPauseStore>();
        reader->answer = reading();
    }
    void TearDown() override { QSettings().remove(QLatin1String(InvoiceReadingPauseStore::settingsKey)); }

    std::unique_ptr<InvoiceExtractionQueue> makeQueue(std::shared_ptr<InsuranceInvoiceExtracting> extraction)
    {
        return std::make_unique<InvoiceExtractionQueue>(invoices, patients, std::move(extraction), store, pauseStore, 50ms);
    }

    InsuranceInvoiceStatus status(const QUuid &id) { return stored(id).status; }
    bool isRead(const QUuid &id) { return status(id) == InsuranceInvoiceStatus::needsReview; }
};

TEST_F(InvoiceExtractionQueueTest, AnInvoiceStrandedMidReadingIsPutBackAndReadAtStart)
{
    InsuranceInvoice stranded = storePendingInvoice();
    stranded.status = InsuranceInvoiceStatus::processing;
    invoices->savePreservingFilePayload(stranded);
    const auto queue = makeQueue(reader);

    queue->start();

    EXPECT_TRUE(waitUntil([&] { return isRead(stranded.id); }));
    EXPECT_EQ(stored(stranded.id).insurer, QStringLiteral("Humano"));
    EXPECT_EQ(reader->calls, 1);
}

TEST_F(InvoiceExtractionQueueTest, AReaderThatCannotTellWhetherAnAccountWorksNeverReads)
{
    const InsuranceInvoice invoice = storePendingInvoice();
    const auto queue = makeQueue(std::make_shared<ScriptedReader>());

    queue->start();

    EXPECT_TRUE(waitUntil([&] { return queue->lastConnectionWasAvailable() == false; }));
    EXPECT_EQ(status(invoice.id), InsuranceInvoiceStatus::pending);
}

TEST_F(InvoiceExtractionQueueTest, TheDoctorsPauseHoldsNewInvoicesUntilResumed)
{
    pauseStore->pause();
    EXPECT_TRUE(QSettings().value(QLatin1String(InvoiceReadingPauseStore::settingsKey)).toBool());
    const auto queue = makeQueue(reader);
    queue->start();
    const InsuranceInvoice invoice = storePendingInvoice();
    QCoreApplication::processEvents();
    settle();

    EXPECT_TRUE(queue->isDoctorPaused());
    EXPECT_EQ(reader->calls, 0);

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
        QMetaObject::invokeMethod(pauseStore.get(), [&] { pauseStore->setPausedByDoctor(true); },
                                  Qt::BlockingQueuedConnection);
    };
    const auto queue = makeQueue(reader);
    queue->start();

    EXPECT_TRUE(waitUntil([&] { return reader->calls == 1 && !queue->isDraining(); }));
    settle();
    EXPECT_EQ(reader->calls, 1);
    EXPECT_TRUE(queue->isDoctorPaused());
    EXPECT_EQ(int(isRead(first.id)) + int(isRead(second.id)), 1);
}

TEST_F(InvoiceExtractionQueueTest, ADeferredReadingPausesUntilTheMonitorSeesTheAccountAgain)
{
    const InsuranceInvoice first = storePendingInvoice();
    const InsuranceInvoice second = storePendingInvoice();
    reader->answer = InsuranceExtractionError::Case::rateLimited;
    const auto queue = makeQueue(reader);
    reader->whileReading = [&] { reader->available = false; };
    queue->start();

    EXPECT_TRUE(waitUntil([&] { return queue->isAutomaticallyPaused() && !queue->isDraining(); }));
    settle();
    EXPECT_EQ(status(first.id), InsuranceInvoiceStatus::pending);
    EXPECT_EQ(status(second.id), InsuranceInvoiceStatus::pending);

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
    reader->answer = InsuranceExtractionError::Case::invalidVendorResponse;
    const auto queue = makeQueue(reader);
    queue->start();

    EXPECT_TRUE(waitUntil([&] {
        return status(first.id) == InsuranceInvoiceStatus::failed && status(second.id) == InsuranceInvoiceStatus::failed;
    }));
    EXPECT_FALSE(queue->isAutomaticallyPaused());
}

TEST(InvoiceReadingPauseStoreTest, PausingTwiceOrResumingWhenRunningNotifiesNothing)
{
    QSettings().remove(QLatin1String(InvoiceReadingPauseStore::settingsKey));
    InvoiceReadingPauseStore store;
    int changes = 0;
    QObject::connect(&store, &InvoiceReadingPauseStore::isPausedByDoctorChanged, [&] { ++changes; });

    store.resume();
    store.pause();
    store.pause();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(InvoiceReadingPauseStore().isPausedByDoctor());
    store.resume();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(InvoiceReadingPauseStore().isPausedByDoctor());
}

} // namespace
} // namespace mivra::test
