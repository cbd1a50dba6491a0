/*
 * Drives the insurance hub through its QML view and checks what the window shows, with a scripted
 * reader answering in place of the AI tool. The fixture builds a hub over the repositories
 * inherited from InsuranceTest, writes a small host QML into a temporary folder and loads it.
 * Tests then send mouse, key and drop events to that window and poll until the hub or the view has
 * followed. The hub must exist before show(), which hands its raw pointer to the QML. The screen
 * tests run in four language and appearance schemes, the path from dropped files to a paid report
 * in one.
 */
#include "Insurance/InsuranceHub.h"

#include "AITools/InvoiceAccountStore.h"
#include "AITools/InvoiceReadingPauseStore.h"
#include "Claims/ClaimsScreens.h"
#include "ClaimReports/ClaimSummaryViewModel.h"
#include "ClaimReports/SettlementDeskViewModel.h"
#include "Domain/InsuranceInvoiceReviewAuthorization.h"
#include "Domain/Uuid.h"
#include "InsuranceFixture.h"
#include "InvoiceFileFixtures.h"
#include "Insurance/ClaimReportController.h"
#include "Insurance/PaymentEditorModel.h"
#include "InvoiceReading/InsuranceInboxViewModel.h"
#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace mivra::test {
namespace {

// The visible item of that name, searched through the visual tree (popovers live in the overlay).
QQuickItem *findVisible(QQuickItem *item, const char *objectName)
{
    // isVisible() is the effective visibility, so children of a hidden item are hidden too and the
    // whole branch can be skipped.
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == QLatin1String(objectName))
        return item;
    // Depth first in child order: with two visible items of the same name, the one in the earlier
    // branch wins.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

// A store whose accounts answer at once: Claude connected, ChatGPT not signed in.
InvoiceAccountStore *quietAccountStore()
{
    InvoiceAccountStore::Tools tools;
    // The same answer for whichever engine is asked, given without running a command-line tool.
    // The three actions below do nothing, so pressing them in the screen changes no state here.
    tools.status = [](ConnectedInvoiceEngine, const CLIRunCancellation &) { return ConnectedInvoiceEngineStatus::notSignedIn; };
    tools.install = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
    tools.upgrade = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
    tools.signIn = [](ConnectedInvoiceEngine, const CLIRunCancellation &) {};
    return new InvoiceAccountStore(tools);
}

// The insurance hub in its screen, over a real database and sealed file store.
class InsuranceScreenTest : public InsuranceTest, public ::testing::WithParamInterface<Scheme>
{
protected:
    // Declared before the catcher, which takes this engine. Members are destroyed in reverse, so
    // the engine outlives the catcher.
    ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    QmlWarningCatcher catcher{&harness.engine()};
    std::unique_ptr<ClaimsScreens> claims = std::make_unique<ClaimsScreens>(ClaimsScreens::Factories{});
    std::shared_ptr<ScriptedReader> reader = std::make_shared<ScriptedReader>();
    std::shared_ptr<InvoiceReadingPauseStore> pauseStore;
    // Declared after the claims screens, the reader and the pause store so that it is destroyed
    // before them.
    std::unique_ptr<InsuranceHub> hub;
    // Holds the host QML, the files to drop and the exported PDF, and is deleted with its contents
    // when the fixture goes.
    QTemporaryDir desktop;

    void SetUp() override
    {
        InsuranceTest::SetUp();
        // Settings outlive the process, so a pause left by an earlier run is removed before the
        // store is built and can read it.
        QSettings().remove(QString::fromLatin1(InvoiceReadingPauseStore::settingsKey));
        pauseStore = std::make_shared<InvoiceReadingPauseStore>();
        InsuranceHub::Services services;
        services.invoices = invoices;
        services.reports = reports;
        services.makeInbox = [this] { return std::make_unique<InsuranceInboxViewModel>(invoices, patients, reader, store); };
        services.pauseStore = pauseStore;
        services.hasUsableAccount = [](const CLIRunCancellation &) { return false; };
        services.makeAccountStore = [] { return quietAccountStore(); };
        // The services are moved into the hub, so a test that needs another service has to set it
        // above this line.
        hub = std::make_unique<InsuranceHub>(std::move(services));
    }

    void TearDown() override
    {
        // Loads still running on the pool would read a database that is about to go, and their
        // complaints would land in the next test's warnings.
        QThreadPool::globalInstance()->waitForDone();
        // A QML warning fails the test even when each check in its body passed. This must follow
        // the wait above, or late warnings would be missed.
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
        // Removed again because a test may have paused reading, and the setting would carry over
        // to the next one.
        QSettings().remove(QString::fromLatin1(InvoiceReadingPauseStore::settingsKey));
    }

    // The hub where the main window puts it: right of the sidebar.
    QQuickItem *show(QSize window = {1240, 860})
    {
        // The sidebar takes 220 pixels, so the default 1240 wide window leaves the hub view 1020,
        // and a 1600 wide one leaves 1380.
        QFile host(desktop.filePath(QStringLiteral("HubHost.qml")));
        EXPECT_TRUE(host.open(QIODevice::WriteOnly));
        host.write("import QtQuick\nimport Mivra.UI\nimport Mivra.Insurance\n"
                   "Rectangle {\n  id: host\n  required property var hub\n  required property var claims\n"
                   "  color: Theme.windowBackground\n"
                   "  Rectangle { id: sidebar; width: 220; height: parent.height; color: Theme.controlBackground }\n"
                   "  InsuranceView { objectName: \"hubView\"; anchors.left: sidebar.right; anchors.right: parent.right;"
                   " height: parent.height; hub: host.hub; claims: host.claims }\n}\n");
        // Closing flushes the buffered text to disk. The engine reads the file by its URL, so it
        // must be complete by then.
        host.close();
        // Both are required properties of the host, so they are passed as initial values; without
        // them the root object could not be created. The fixture keeps ownership of both objects.
        QQuickView *view = harness.show(QUrl::fromLocalFile(host.fileName()), window,
                                        {{QStringLiteral("hub"), QVariant::fromValue(hub.get())},
                                         {QStringLiteral("claims"), QVariant::fromValue(claims.get())}});
        EXPECT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        // A null result means the window or the view did not load. Callers assert on it, because
        // find() and click() use the harness's view without checking it.
        return view ? find("hubView") : nullptr;
    }

    QQuickItem *find(const char *name) const
    {
        // Searches the QObject tree below the root and ignores visibility: a hidden item is found
        // too, and a null result means that no such item exists. findVisible() is the one to use
        // when being shown matters.
        return harness.view()->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    void click(QQuickItem *item)
    {
        // A fatal assertion in a helper leaves only the helper. The calling test runs on and fails
        // at its next wait.
        ASSERT_NE(item, nullptr);
        // The centre is mapped to scene coordinates, which are the window's own: an item of 200 by
        // 40 at (300, 100) is clicked at (400, 120).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(harness.view(), Qt::LeftButton, {}, centre.toPoint());
    }

    void shoot(const char *name)
    {
        // The scheme's suffix keeps the runs apart, as in "insurance-queue-es-dark"; without it
        // each scheme would overwrite the last one's picture.
        const QString path =
            harness.saveScreenshot(QStringLiteral("%1-%2").arg(QLatin1String(name), QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }

    // Drops the files on the hub's window as a file manager would.
    void dropFiles(const QStringList &paths)
    {
        // Owned by this function. The events only point to it, and sendEvent() returns after
        // delivery, so it may be deleted once the drop has been sent.
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        QQuickView *view = harness.view();
        // The middle of the window lies right of the 220 pixel sidebar, so the drop lands on the
        // hub view: (620, 430) at the default size.
        const QPoint at(view->width() / 2, view->height() / 2);
        // Enter and move must come before the drop, as in a real drag: Qt Quick settles which
        // items receive the drag from these events and delivers the drop to them.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
        delete data;
    }
};

TEST_P(InsuranceScreenTest, QueueReportPaymentAndConnectAccount)
{
    // Six claims from 1250 on day 2 to 2500 on day 7, to fill the desk and the report. They do not
    // count towards the two rows expected in the queue.
    for (int day = 2; day <= 7; ++day)
        addClaim(750.0 + 250 * day, day);
    // This claim and the pending invoice below are the two queue rows. The keyboard check also
    // relies on this one being listed first.
    const InsuranceInvoice needsReview = addClaim(1800, 8, QStringLiteral("Humano"), InsuranceInvoiceStatus::needsReview);
    InsuranceInvoice waiting = storePendingInvoice();
    waiting.patientName = QStringLiteral("Juan Pérez");
    invoices->savePreservingFilePayload(waiting);
    pauseStore->pause();
    QQuickItem *root = show({1600, 1000});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !hub->desk()->isLoading(); }));

    hub->openQueue();
    ASSERT_TRUE(waitUntil([&] { return find("claimsQueueList") != nullptr; }));
    shoot("insurance-queue");

    // The keyboard alone: the list has focus, Down selects the first claim, Return opens its review.
    // Each key waits for the state it acts on: the list focused with both rows shown (a loaded
    // machine can delay either), then the first row current.
    QSignalSpy reviews(hub.get(), &InsuranceHub::reviewRequested);
    QQuickItem *list = find("claimsQueueList");
    ASSERT_TRUE(waitUntil([&] { return list->hasActiveFocus() && list->property("count").toInt() == 2; }));
    QTest::keyClick(harness.view(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return list->property("currentIndex").toInt() == 0; }));
    QTest::keyClick(harness.view(), Qt::Key_Return);
    // The wait ends at the first signal and the size check follows, so a Return that asked for two
    // reviews at once would fail.
    ASSERT_TRUE(waitUntil([&] { return !reviews.isEmpty(); }));
    ASSERT_EQ(reviews.size(), 1);
    // The signal carries the id as text in the database's form, so the expected id is converted
    // the same way.
    EXPECT_EQ(reviews.at(0).at(0).toString(), Uuid::toDatabaseText(needsReview.id));

    settled(hub->openReport(QStringLiteral("Humano"), at(1)));
    ASSERT_TRUE(waitUntil([&] { return find("reportPageView") != nullptr; }));
    shoot("insurance-report");

    // The row's hint is whole, and the payment popover's arrow points at the row it opened from.
    EXPECT_FALSE(find("paymentHint")->property("truncated").toBool());
    QQuickItem *row = find("reconciliationRow");
    click(row);
    ASSERT_TRUE(waitUntil([&] { return find("amountPaidField") != nullptr; }));
    shoot("insurance-payment");
    // The search starts at the window's content item because the overlay is not below the host's
    // root.
    QQuickItem *arrow = findVisible(harness.view()->contentItem(), "popoverArrow");
    QQuickItem *card = findVisible(harness.view()->contentItem(), "popoverCard");
    ASSERT_TRUE(arrow && card);
    // The horizontal centres may differ by one pixel for rounding: a row from 300 to 1200 has its
    // centre at 750, so the arrow must lie between 749 and 751.
    EXPECT_NEAR(sceneRect(*arrow).center().x(), sceneRect(*row).center().x(), 1.0);
    // Comparing the joined names with an empty string, not just testing for emptiness, makes a
    // failure print which items stick out of the card.
    EXPECT_EQ(itemsOutside(*harness.view()->contentItem(), *card).join(u'\n').toStdString(), "");
    QTest::keyClick(harness.view(), Qt::Key_Escape);
    // find() sees hidden items as well, so this waits for the popover's content to be destroyed,
    // not merely hidden.
    ASSERT_TRUE(waitUntil([&] { return find("amountPaidField") == nullptr; }));

    root->setProperty("showingConnectAccount", true);
    ASSERT_TRUE(waitUntil([&] { return find("connectAccountDoneButton") != nullptr; }));
    shoot("insurance-connect-account");
    click(find("connectAccountDoneButton"));
    // Opening was done by setting the property, so this checks the way back: Done has to write
    // false to the same property of the view.
    EXPECT_TRUE(waitUntil([&] { return !root->property("showingConnectAccount").toBool(); }));
}

// Once the desk has content the doctor still adds invoices through the picker: the hub's toolbar
// offers it beside the destination's title on the desk, and leaves it to the other destinations'
// own bars.
TEST_P(InsuranceScreenTest, TheDeskToolbarOffersAddClaimsOnceTheDeskHasContent)
{
    addClaim(900, 2);
    QQuickItem *root = show();
    ASSERT_NE(root, nullptr);
    // The end of loading alone is not enough, since the view switches to the desk's content
    // through its bindings.
    ASSERT_TRUE(waitUntil([&] { return !hub->desk()->isLoading() && find("deskScroll")->isVisible(); }));
    QQuickItem *add = find("addClaimsButton");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isVisible());
    EXPECT_EQ(add->property("text").toString(), GetParam().language == std::string("es")
                                                    ? QStringLiteral("Agregar reclamaciones…")
                                                    : QStringLiteral("Add Claims…"));
    // Looked up as a plain QObject because a dialog is no QQuickItem, and find() returns only
    // items.
    QObject *picker = root->findChild<QObject *>(QStringLiteral("claimsPicker"));
    ASSERT_NE(picker, nullptr);
    click(add);
    ASSERT_TRUE(waitUntil([&] { return picker->property("visible").toBool(); }));
    shoot("insurance-desk-add-claims");
    // Called by name since the dialog's C++ type is not known here. Rejecting closes it without
    // choosing a file, so nothing is imported.
    QMetaObject::invokeMethod(picker, "reject");
    ASSERT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));

    hub->openQueue();
    ASSERT_TRUE(waitUntil([&] { return find("claimsQueueList") != nullptr; }));
    // The toolbar stays in the tree and is only hidden, which is why find() can still return it
    // here.
    EXPECT_FALSE(find("insuranceToolbar")->isVisible());
}

// Both languages in both appearances. The third value names the screenshots.
INSTANTIATE_TEST_SUITE_P(Schemes, InsuranceScreenTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "en-light"}, Scheme{"es", Theme::Dark, "es-dark"},
                                           Scheme{"en", Theme::Dark, "en-dark"}, Scheme{"es", Theme::Light, "es-light"}));

// From a drop on the hub to a settled month.
class InsuranceEndToEndTest : public InsuranceScreenTest
{
};

TEST_P(InsuranceEndToEndTest, DroppedInvoicesBecomeAnExportedAndSettledReport)
{
    // A blank page is enough, because the scripted reader supplies the answer whatever the picture
    // shows.
    QImage photo(800, 1000, QImage::Format_RGB32);
    photo.fill(QColor(250, 248, 240));
    const QString photoPath = desktop.filePath(QStringLiteral("factura.jpg"));
    ASSERT_TRUE(photo.save(photoPath, "JPEG"));
    const QString pdfPath = desktop.filePath(QStringLiteral("factura.pdf"));
    {
        QFile pdf(pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(mivra::testing::invoicePdfBytes());
    }
    // The bytes are taken before the drop, so the comparison afterwards shows whether the import
    // changed, moved or deleted a source file.
    QMap<QString, QByteArray> originals;
    for (const QString &path : {photoPath, pdfPath}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        originals[path] = file.readAll();
    }
    ASSERT_NE(show(), nullptr);

    // Dropped: both queued, the originals untouched.
    dropFiles({photoPath, pdfPath});
    // Importing goes on after the drop event returns; the repository is read only once it has
    // finished.
    settled(hub->pendingImports());
    QList<InsuranceInvoice> queued = invoices->fetchAll();
    ASSERT_EQ(queued.size(), 2);
    for (const InsuranceInvoice &invoice : queued)
        EXPECT_EQ(invoice.status, InsuranceInvoiceStatus::pending);
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
        QFile file(it.key());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(file.readAll(), it.value());
    }

    // Read by the AI tool.
    InsuranceExtractionResult read;
    read.insurer = QStringLiteral("Humano");
    read.patientName = patient.name;
    read.serviceDate = QDateTime(at(2).date(), QTime(0, 0), QTimeZone::utc());
    read.amountClaimed = 1500;
    // One answer serves both invoices, so each is read as 1500 from the same insurer and the
    // report must add up to 3000.
    reader->answer = read;
    for (const InsuranceInvoice &invoice : queued)
        settled(hub->inbox()->runExtraction(invoice.id));

    // Reviewed: linked to the patient's visit and authorised.
    InvoiceAuthorizationViewModel review(invoices, patients, std::make_shared<VisitRepositorySQLite>(pool), reader, store,
                                         [] { return at(10); });
    for (const InsuranceInvoice &invoice : queued) {
        // Only says that reading moved the invoice on from pending; which state it reached is left
        // open.
        EXPECT_NE(stored(invoice.id).status, InsuranceInvoiceStatus::pending);
        InsuranceInvoiceReviewAuthorization authorization;
        authorization.insurer = QStringLiteral("Humano");
        authorization.serviceDate = at(2);
        authorization.amountClaimed = 1500;
        authorization.visitType = VisitType::consultation;
        authorization.linkedPatientId = patient.id;
        authorization.linkedPatientName = patient.name;
        authorization.linkedVisitId = visit.id;
        // The review model is reused for both invoices, so each is loaded before it is confirmed.
        settled(review.load(invoice.id));
        ASSERT_TRUE(settled(review.confirm(invoice.id, authorization))) << review.errorMessage().toStdString();
    }
    // The review model above was made by the test, not by the hub, so the hub has to be told that
    // claims were authorised.
    hub->reviewAuthorized();

    // The month's report, exported as a PDF.
    settled(hub->openReport(QStringLiteral("Humano"), at(1)));
    ASSERT_TRUE(waitUntil([&] { return find("reportPageView") != nullptr; }));
    auto *report = find("reportPageView")->property("controller").value<ClaimReportController *>();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(waitUntil([&] { return report->canExport(); }));
    ASSERT_TRUE(report->beginExport());
    const QString exported = desktop.filePath(report->suggestedFileName());
    // The path is passed without an extension and the file is read back below with ".pdf" added,
    // so finishExport() must append it.
    ASSERT_TRUE(report->finishExport(QUrl::fromLocalFile(exported)));
    QProcess pdftotext;
    // Needs pdftotext on the search path. "-layout" keeps a table row on one line, which the TOTAL
    // pattern relies on, and "-" writes the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), exported + QStringLiteral(".pdf"), QStringLiteral("-")});
    ASSERT_TRUE(test::waitForExit(pdftotext));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Humano"))) << text.toStdString();
    // Two claims of 1500 give a count of 2 and a total of 3,000.00; the pattern accepts any width
    // of space between the columns.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+2\\s+3,000\\.00")))) << text.toStdString();
    // Exporting also stores a report for the insurer, which reaches the summaries some time after
    // finishExport() returns.
    ASSERT_TRUE(waitUntil([&] { return hub->summaries()->existingReport(QStringLiteral("Humano")).has_value(); }));

    // Paid in full: the desk shows the month settled.
    std::unique_ptr<PaymentEditorModel> payment(report->makePaymentEditor(nullptr));
    // Connected before save() so that the signal cannot be missed.
    QSignalSpy saved(payment.get(), &PaymentEditorModel::saved);
    payment->setStatusIndex(int(ClaimReportStatus::paid));
    payment->setAmountPaidText(QStringLiteral("3000"));
    payment->save();
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 1; }));
    // A second wait, because the summaries may take up the stored payment later than the editor
    // reports it saved.
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = hub->summaries()->existingReport(QStringLiteral("Humano"));
        return stored && stored->status == ClaimReportStatus::paid;
    }));
    // Loaded explicitly so that the rows below are built from the paid report, not from an earlier
    // load.
    settled(hub->desk()->load());
    const QList<LedgerRow> rows = hub->desk()->allLedgerRows();
    const auto month = std::find_if(rows.cbegin(), rows.cend(), [](const LedgerRow &row) { return row.insurer == QStringLiteral("Humano"); });
    ASSERT_NE(month, rows.cend());
    EXPECT_EQ(month->bucket, LedgerBucket::paid);
}

// Tests of the base class are not repeated here, since parameters are given per suite; that is why
// the long path has a class of its own.
INSTANTIATE_TEST_SUITE_P(English, InsuranceEndToEndTest, ::testing::Values(Scheme{"en", Theme::Light, "en-light"}));

} // namespace
} // namespace mivra::test
