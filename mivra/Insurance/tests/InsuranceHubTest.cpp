/*
 * Checks the hub that joins the settlement desk, the claims queue, the reports, the file imports
 * and the reading pause. A test prepares the database and the fixture's switches, then calls
 * makeHub(), which starts the hub and waits for the desk's first load. Later changes to the
 * database reach the desk through another desk()->load(). Imports, loads and account checks end
 * later, so a test waits for their futures or for a condition before it reads the result.
 */
#include "Insurance/InsuranceHub.h"

#include "AITools/InvoiceReadingPauseStore.h"
#include "ClaimReports/ClaimSummaryViewModel.h"
#include "ClaimReports/SettlementDeskViewModel.h"
#include "Domain/Uuid.h"
#include "InsuranceFixture.h"
#include "InvoiceFileFixtures.h"
#include "Waiting.h"
#include "InvoiceReading/InsuranceInboxViewModel.h"

#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// Hands the hub its services and records what the hub does with them.
class InsuranceHubTest : public InsuranceTest
{
protected:
    std::shared_ptr<InvoiceReadingPauseStore> pauseStore;
    // Each pause state that the hub passes on to the reading queue, in order.
    QList<bool> toldQueue;
    // Atomic because the account check runs on a pool thread while the test reads and changes
    // these values on its own.
    std::atomic<int> accountChecks{0};
    std::atomic<bool> accountUsable{false};
    // Read once by makeHub(), so a test has to change it before that call.
    bool readerTellsAccounts = true;

    void SetUp() override
    {
        InsuranceTest::SetUp();
        // The pause is kept in the application's settings and would carry over from an earlier
        // run. The key goes before the store is made, so the store starts unpaused.
        QSettings().remove(QString::fromLatin1(InvoiceReadingPauseStore::settingsKey));
        pauseStore = std::make_shared<InvoiceReadingPauseStore>();
    }
    void TearDown() override
    {
        // A hub's account check may still run on the pool after the hub went; it calls back into
        // this fixture.
        QThreadPool::globalInstance()->waitForDone();
        QSettings().remove(QString::fromLatin1(InvoiceReadingPauseStore::settingsKey));
        InsuranceTest::TearDown();
    }

    // The desk has finished loading when this returns, so whatever a test stored before the call
    // is already on it.
    std::unique_ptr<InsuranceHub> makeHub()
    {
        InsuranceHub::Services services;
        services.invoices = invoices;
        services.reports = reports;
        services.makeInbox = [this] {
            return std::make_unique<InsuranceInboxViewModel>(invoices, patients,
                                                             std::make_shared<PendingOnlyInvoiceExtraction>(), store);
        };
        services.pauseStore = pauseStore;
        services.tellQueue = [this](bool paused) { toldQueue.append(paused); };
        // When this is left out the hub has no function to ask, which it must treat as having no
        // account.
        if (readerTellsAccounts) {
            services.hasUsableAccount = [this](const CLIRunCancellation &) {
                ++accountChecks;
                return accountUsable.load();
            };
        }
        auto hub = std::make_unique<InsuranceHub>(std::move(services));
        hub->start();
        settled(hub->desk()->load());
        return hub;
    }

    // Lets queued results arrive.
    static void drain()
    {
        // Runs the event loop for the full 300 ms, with no condition to end it early. It is meant
        // for checks that something did not happen.
        const QDeadlineTimer deadline(300);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(InsuranceHubTest, DestinationsAndQueueFocus)
{
    auto hub = makeHub();
    EXPECT_EQ(hub->destination(), QStringLiteral("desk"));

    // Opened without a claim, the queue has no focus at all.
    hub->openQueue();
    EXPECT_EQ(hub->destination(), QStringLiteral("queue"));
    EXPECT_EQ(hub->queueFocus(), QString());

    const QString claim = Uuid::toDatabaseText(QUuid::createUuid());
    hub->returnToDesk();
    hub->openQueue(claim);
    EXPECT_EQ(hub->queueFocus(), QStringLiteral("claim"));
    EXPECT_EQ(hub->queueFocusClaimId(), claim);

    // Called while the queue is already open: the focus changes in place, and the claim id of the
    // earlier focus is cleared with it.
    hub->openProcessingQueue();
    EXPECT_EQ(hub->queueFocus(), QStringLiteral("processing"));
    EXPECT_EQ(hub->queueFocusClaimId(), QString());
    hub->returnToDesk();
    EXPECT_EQ(hub->destination(), QStringLiteral("desk"));
}

TEST_F(InsuranceHubTest, TheLastReportRequestedIsTheOneShown)
{
    addClaim(1500, 10, QStringLiteral("Humano"));
    addClaim(900, 12, QStringLiteral("Senasa"));
    auto hub = makeHub();

    // Two quick clicks: the first load may end last, yet only the second request is shown.
    QFuture<void> first = hub->openReport(QStringLiteral("Humano"), at(1).addMonths(-1));
    // Asked for before the first load, for the month before, has been waited for. Both futures
    // end, also the one whose answer is dropped, so waiting for them in this order cannot hang.
    QFuture<void> second = hub->openReport(QStringLiteral("Senasa"), at(15));
    EXPECT_EQ(hub->destination(), QStringLiteral("desk")) << "the desk stays until the month is loaded";
    EXPECT_TRUE(hub->isOpeningReport());
    settled(first);
    settled(second);

    EXPECT_EQ(hub->destination(), QStringLiteral("report"));
    EXPECT_EQ(hub->reportInsurer(), QStringLiteral("Senasa"));
    // The report keeps the date it was asked for, the 15th, while the summaries widen it to the
    // month, from the 1st to the 30th.
    EXPECT_EQ(hub->reportPeriodStart(), at(15));
    EXPECT_FALSE(hub->isOpeningReport());
    // The summaries hold the whole month of the period start.
    EXPECT_EQ(hub->summaries()->rangeStart().toLocalTime().date(), QDate(2026, 9, 1));
    EXPECT_EQ(hub->summaries()->rangeEnd().toLocalTime().date(), QDate(2026, 9, 30));
    ASSERT_EQ(hub->summaries()->completeClaims(QStringLiteral("Senasa")).size(), 1);
}

TEST_F(InsuranceHubTest, AReviewWalksTheShelfOnlyFromAShelfClaim)
{
    // Four invoices are stored, but the desk lists three as needing action: the failed one, the
    // one in review and the form without an amount. The pending one still waits to be read.
    InsuranceInvoice failed = storePendingInvoice();
    failed.status = InsuranceInvoiceStatus::failed;
    invoices->savePreservingFilePayload(failed);
    InsuranceInvoice review = addClaim(700, 3, QStringLiteral("Humano"), InsuranceInvoiceStatus::needsReview);
    const InsuranceInvoice waiting = storePendingInvoice();
    // A claim form saved before it had an amount: on the shelf, finished on its own.
    InsuranceInvoice form = addClaim(0, 4, QStringLiteral("Humano"), InsuranceInvoiceStatus::processed);
    // The form data marks the invoice as a claim form, and the missing amount keeps it on the
    // shelf although its status is processed.
    form.formDataJSON = QStringLiteral("{}");
    form.amountClaimed.reset();
    invoices->savePreservingFilePayload(form);
    auto hub = makeHub();
    ASSERT_EQ(hub->desk()->actionableClaims().size(), 3);
    QSignalSpy requests(hub.get(), &InsuranceHub::reviewRequested);

    hub->openReview(Uuid::toDatabaseText(review.id));
    hub->openReview(Uuid::toDatabaseText(failed.id));
    hub->openReview(Uuid::toDatabaseText(waiting.id));
    hub->openReview(Uuid::toDatabaseText(form.id));

    ASSERT_EQ(requests.size(), 4);
    // The second argument lists the claims that the review walks through. It holds the one read
    // invoice in review; the failed reading and the form are on the shelf too but are left out.
    EXPECT_EQ(requests.at(0).at(1).toStringList(), QStringList{Uuid::toDatabaseText(review.id)})
        << "a walk through read invoices stops at no claim form";
    EXPECT_TRUE(requests.at(1).at(1).toStringList().isEmpty()) << "a failed reading is not walked";
    EXPECT_TRUE(requests.at(2).at(1).toStringList().isEmpty());
    EXPECT_TRUE(requests.at(3).at(1).toStringList().isEmpty()) << "a claim form is reviewed alone";
    EXPECT_FALSE(requests.at(0).at(2).toBool());
}

TEST_F(InsuranceHubTest, ADropImportsEachInvoiceFileAndLeavesTheOriginals)
{
    const QByteArray photoBytes = mivra::testing::invoicePhotoBytes("JPEG");
    const QByteArray pdfBytes = mivra::testing::invoicePdfBytes();
    const QString photo = writePlainFile(QStringLiteral("factura.jpg"), photoBytes);
    const QString pdf = writePlainFile(QStringLiteral("factura.pdf"), pdfBytes);
    const QString notes = writePlainFile(QStringLiteral("notas.txt"), QByteArrayLiteral("notes"));
    auto hub = makeHub();

    QMimeData empty;
    EXPECT_FALSE(hub->handleDrop(empty)) << "a drop without files is refused";

    // Two files that can be imported, one that cannot, and one address that is not a local file.
    // The drop is still accepted: a refused entry does not hold back the others.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(notes),
                     QUrl(QStringLiteral("https://example.org/invoice.pdf"))});
    ASSERT_TRUE(hub->handleDrop(dropped));
    // The imports run after handleDrop has returned, so the database is read only once their
    // future has ended.
    settled(hub->pendingImports());

    const QList<InsuranceInvoice> stored = invoices->fetchAll();
    ASSERT_EQ(stored.size(), 2);
    for (const InsuranceInvoice &invoice : stored)
        EXPECT_EQ(invoice.status, InsuranceInvoiceStatus::pending);
    // An import copies. The originals must still be there with the same bytes, since they may be
    // the doctor's only copy.
    for (const auto &[path, bytes] : {std::pair{photo, photoBytes}, std::pair{pdf, pdfBytes}}) {
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << path.toStdString() << " was removed";
        EXPECT_EQ(original.readAll(), bytes);
    }
    // The two refused entries are named in one message, so the second does not replace the first.
    EXPECT_TRUE(hub->importError().contains(QStringLiteral("notas.txt"))) << hub->importError().toStdString();
    EXPECT_TRUE(hub->importError().contains(QStringLiteral("example.org")));
}

// A file's name may lie: the bytes say what it is. A PDF named ".jpg" is stored as a PDF, and a
// photo named ".pdf" as a JPEG; text named ".jpg" is refused like any other text.
TEST_F(InsuranceHubTest, AnInvoiceFileIsTheTypeItsBytesSay)
{
    const QString pdf = writePlainFile(QStringLiteral("factura-escaneada.jpg"), mivra::testing::invoicePdfBytes());
    const QString photo = writePlainFile(QStringLiteral("foto.pdf"), mivra::testing::invoicePhotoBytes("JPEG"));
    const QString text = writePlainFile(QStringLiteral("notas.jpg"), QByteArrayLiteral("notas de la consulta\n"));
    auto hub = makeHub();
    ASSERT_TRUE(hub->importFiles({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(photo), QUrl::fromLocalFile(text)}));
    settled(hub->pendingImports());

    // Keyed by the stored file name, which keeps its misleading extension; only the content type
    // follows the bytes.
    QHash<QString, QString> types;
    for (const InsuranceInvoice &invoice : invoices->fetchAll())
        types.insert(invoice.filename, invoice.contentType);
    EXPECT_EQ(types.value(QStringLiteral("factura-escaneada.jpg")), QStringLiteral("com.adobe.pdf"));
    EXPECT_EQ(types.value(QStringLiteral("foto.pdf")), QStringLiteral("public.jpeg"));
    EXPECT_FALSE(types.contains(QStringLiteral("notas.jpg")));
    EXPECT_TRUE(hub->importError().contains(QStringLiteral("notas.jpg"))) << hub->importError().toStdString();
}

// An empty scan and a broken photo in one drop: neither is stored, and both are named beside
// what the drop refused itself, rather than the last one alone.
TEST_F(InsuranceHubTest, EveryRefusedFileOfADropIsNamed)
{
    auto hub = makeHub();
    // The space before "cut" belongs to the broken photo's bytes: without it the letter c would be
    // read as one more digit of the last hex escape.
    const QList<QUrl> dropped{QUrl::fromLocalFile(writePlainFile(QStringLiteral("vacía.pdf"), {})),
                              QUrl::fromLocalFile(writePlainFile(QStringLiteral("rota.jpg"), "\xff\xd8\xff\xe0 cut")),
                              QUrl::fromLocalFile(writePlainFile(QStringLiteral("notas.txt"), "notes"))};
    // Reads the message anew at every call, so it can be polled. It is true only when all the
    // given names are in the message together.
    const auto names = [&](std::initializer_list<const char *> files) {
        return std::all_of(files.begin(), files.end(),
                           [&](const char *name) { return hub->importError().contains(QString::fromUtf8(name)); });
    };
    ASSERT_TRUE(hub->importFiles(dropped));
    settled(hub->pendingImports());
    // The names may come in one after another, some of them after the imports have ended, so the
    // whole set is awaited.
    EXPECT_TRUE(waitUntil([&] { return names({"vacía.pdf", "rota.jpg", "notas.txt"}); }))
        << hub->importError().toStdString();
    EXPECT_TRUE(invoices->fetchAll().isEmpty());

    // The same empty file again, after the doctor dismissed the message: said again.
    hub->setImportError({});
    ASSERT_TRUE(hub->importFiles({dropped.first()}));
    settled(hub->pendingImports());
    EXPECT_TRUE(waitUntil([&] { return names({"vacía.pdf"}); })) << hub->importError().toStdString();
}

// A drop that offered files but delivered none (the program they came from let go of them before
// they were read) tells the doctor, and stores nothing.
TEST_F(InsuranceHubTest, ADropThatDeliversNoFileSaysSo)
{
    auto hub = makeHub();
    // The call is refused, yet it sets a message, because the doctor did drop something and would
    // otherwise see nothing happen.
    EXPECT_FALSE(hub->dropFiles({}));
    EXPECT_FALSE(hub->importError().isEmpty()) << "the empty drop went unsaid";
    EXPECT_TRUE(invoices->fetchAll().isEmpty());
}

TEST_F(InsuranceHubTest, AFileThatCannotBeReadIsNamed)
{
    auto hub = makeHub();
    // The import is accepted although its only file does not exist. The missing file is named by
    // the time the call returns, so nothing is awaited here.
    EXPECT_TRUE(hub->importFiles({QUrl::fromLocalFile(files.filePath(QStringLiteral("gone.pdf")))}));
    EXPECT_TRUE(hub->importError().contains(QStringLiteral("gone.pdf")));
}

TEST_F(InsuranceHubTest, ThePauseToggleChangesTheStoreBeforeTellingTheQueue)
{
    auto hub = makeHub();
    QSignalSpy paused(hub.get(), &InsuranceHub::isReadingPausedByDoctorChanged);
    hub->toggleReadingPause();
    EXPECT_TRUE(hub->isReadingPausedByDoctor());
    // A new store reads the saved setting, which shows that the pause was written and not just
    // held in the hub's own store.
    EXPECT_TRUE(InvoiceReadingPauseStore().isPausedByDoctor()) << "kept for the next launch";
    hub->toggleReadingPause();
    EXPECT_FALSE(hub->isReadingPausedByDoctor());
    // The queue is told the new state after each toggle: paused, then resumed.
    EXPECT_EQ(toldQueue, (QList<bool>{true, false}));
    EXPECT_EQ(paused.size(), 2);
}

TEST_F(InsuranceHubTest, AccountsAreAskedOnlyWhileInvoicesWait)
{
    auto hub = makeHub();
    // Leaves time for a check started by mistake to show up in the counter.
    drain();
    // With no invoice waiting the account counts as connected, although `accountUsable` is false,
    // so no banner appears for a problem that holds nothing up.
    EXPECT_TRUE(hub->isAccountConnected());
    EXPECT_EQ(accountChecks, 0) << "nothing waits: no account is asked";
    EXPECT_FALSE(hub->showNotConnectedBanner());

    storePendingInvoice();
    // The desk has to know of the waiting invoice first, since the hub asks for accounts only when
    // one waits.
    settled(hub->desk()->load());
    settled(hub->refreshAccountAvailability());
    // At least one, not exactly one: the hub may also have asked by itself when the desk loaded.
    EXPECT_GE(accountChecks, 1);
    EXPECT_FALSE(hub->isAccountConnected());
    EXPECT_TRUE(hub->showNotConnectedBanner());

    hub->toggleReadingPause();
    EXPECT_FALSE(hub->showNotConnectedBanner()) << "never while the doctor paused reading";
    hub->toggleReadingPause();

    // Set before the hub is told, because the check may read it on the pool at once. The answer
    // arrives later, so it is awaited.
    accountUsable = true;
    hub->accountsMayHaveChanged();
    EXPECT_TRUE(waitUntil([&] { return hub->isAccountConnected(); }));
    EXPECT_FALSE(hub->showNotConnectedBanner());
}

TEST_F(InsuranceHubTest, AReaderThatCannotTellCountsAsNoAccount)
{
    readerTellsAccounts = false;
    // An invoice has to wait here: with none, the hub would count the account as connected without
    // asking, and the test would show nothing about the missing function.
    storePendingInvoice();
    auto hub = makeHub();
    settled(hub->refreshAccountAvailability());
    EXPECT_FALSE(hub->isAccountConnected());
}

} // namespace
} // namespace mivra::test
