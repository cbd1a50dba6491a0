/*
 * Drives the settlement desk and two invoice screens as real QML pages over a SQLite database,
 * once per language and appearance. Invoices and reports go in through the repositories, the hub
 * publishes them to the desk's presenter, and the tests then act on the window with clicks and
 * keys and read the result back from the presenter or the scene. Loading is asynchronous, so
 * assertions on loaded data come after a wait. The services that pages look up for themselves are
 * process-wide, so SetUp installs them and TearDown clears them. A QML warning during a test fails
 * it at TearDown, even when its own assertions hold.
 */
#include "Claims/InvoicePages.h"
#include "ClaimReports/SettlementDeskViewModel.h"
#include "Insurance/InsuranceHub.h"
#include "Insurance/InvoiceScreenModels.h"
#include "Insurance/LedgerRowListModel.h"
#include "Insurance/QueuedInvoicePreviewModel.h"
#include "Insurance/ReportInvoiceDetailModel.h"
#include "Insurance/SettlementDeskPresenter.h"

#include "Domain/Uuid.h"
#include "InsuranceFixture.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "TestSupport/CaseName.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace mivra::test {
namespace {

// An item of the scene by its name, searched in the visual tree (delegates are not QObject children).
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // The search is depth first and a parent is tested before its children, so when a name occurs
    // twice the first in paint-tree order wins. The result is null when nothing matches, and
    // callers assert on it before use.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Local midnight in Santo Domingo, returned in UTC. The zone is four hours behind UTC, so
// dominican(9, 3) is 04:00 UTC on September 3; building the date in the machine's own zone could
// move a report or service date to a neighbouring day.
QDateTime dominican(int month, int day)
{
    return QDateTime(QDate(2026, month, day), QTime(0, 0), QTimeZone("America/Santo_Domingo")).toUTC();
}

// The desk and the invoice screens over a real database, in each language and appearance.
class SettlementDeskScreenTest : public InvoiceReadingTest, public ::testing::WithParamInterface<Scheme>
{
protected:
    // The harness is declared before the catcher because members are initialised in this order and
    // the catcher's initialiser needs the harness's engine.
    ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    QmlWarningCatcher catcher{&harness.engine()};
    std::shared_ptr<ClaimReportRepositorySQLite> reports;
    std::unique_ptr<InsuranceHub> hub;
    QTemporaryDir hostFolder;

    void SetUp() override
    {
        // The base fixture goes first: the store, pool and invoice repository used below come from
        // it.
        InvoiceReadingTest::SetUp();
        // The preview and detail pages are given an invoice id and nothing else, so the key and
        // the services they need are installed statically here. The hub, in contrast, gets its
        // services by hand.
        InvoicePages::setEncryptionKey(store->encryptionKey());
        InvoiceScreenModels::setServices(InvoiceScreenModels::Services{invoices, store});
        reports = std::make_shared<ClaimReportRepositorySQLite>(pool);
        InsuranceHub::Services services;
        services.invoices = invoices;
        services.reports = reports;
        // A fixed time keeps the arranged reports in their states whatever day the tests run: with
        // the clock in mid September, a report due September 1 is overdue and one due October 1 is
        // not.
        services.clock = [] { return at(15, 14); };
        hub = std::make_unique<InsuranceHub>(std::move(services));
    }

    void TearDown() override
    {
        // Loads still running on the pool would read a database that is about to go, and their
        // complaints would land in the next test's warnings.
        QThreadPool::globalInstance()->waitForDone();
        // Both are cleared only after the pool is idle, since a load still running could be using
        // them, and so that the next test does not start with this test's key and store.
        InvoicePages::setEncryptionKey(std::nullopt);
        InvoiceScreenModels::setServices(std::nullopt);
        // Checked last, so that warnings from the whole test, late loads included, are counted.
        // The joined text becomes the failure message.
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }

    // Writes a small QML page around the body and returns its path. The page's root declares a
    // required property, subject, so whoever shows it must pass a value under that name; the body
    // decides whether it is the hub or an invoice id.
    QString host(const char *name, const char *body)
    {
        // Opening for writing truncates, so a test that shows the desk twice simply rewrites the
        // same page.
        QFile file(hostFolder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.UI\nimport Mivra.Insurance\n"
                   "Rectangle {\n  required property var subject\n  color: Theme.windowBackground\n");
        file.write(body);
        file.write("\n}\n");
        // The name is copied into the result before the QFile is destroyed; its destructor flushes
        // and closes the file, so the page is complete on disk by the time the caller loads it.
        return file.fileName();
    }

    // Loads a fresh desk page over the test's one hub and returns the presenter that the page
    // itself exposes. The result is null when the page fails to load, has no item named desk, or
    // holds no presenter in its desk property. Calling it again gives a new page and leaves the
    // hub's state as it was.
    SettlementDeskPresenter *showDesk(QSize size = {1180, 780})
    {
        const QString page = host("Desk.qml", "  SettlementDeskPage { objectName: \"desk\"; anchors.fill: parent; hub: subject }");
        // The hub goes in as an initial property, because a required property has to be set while
        // the root object is being created.
        QQuickView *view = harness.show(QUrl::fromLocalFile(page), size,
                                        {{QStringLiteral("subject"), QVariant::fromValue(hub.get())}});
        EXPECT_NE(view, nullptr) << catcher.warnings().join(u'\n').toStdString();
        if (!view)
            return nullptr;
        // The page is declared directly inside the root, so the QObject tree is enough here; rows
        // and cards made by delegates need findItem.
        auto *deskPage = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("desk"));
        return deskPage ? deskPage->property("desk").value<SettlementDeskPresenter *>() : nullptr;
    }

    void shoot(const char *name)
    {
        // The suffix keeps the four runs apart: desk-loaded in Spanish and dark is saved as
        // desk-loaded-es-dark.
        const QString path =
            harness.saveScreenshot(QStringLiteral("%1-%2").arg(QLatin1String(name), QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }

    // An invoice photographed on paper and sealed in the store.
    InsuranceInvoice storePhoto(InsuranceInvoiceStatus status, std::optional<QString> name,
                                std::optional<QString> insurer, std::optional<double> amount)
    {
        // A real picture is drawn and saved as JPEG, so the screens have a file to open and the
        // screenshots show something readable.
        QImage photo(900, 1200, QImage::Format_RGB32);
        photo.fill(QColor(250, 248, 240));
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is saved.
            QPainter painter(&photo);
            painter.setPen(Qt::black);
            QFont font = painter.font();
            font.setPixelSize(56);
            painter.setFont(font);
            painter.drawText(QRect(60, 100, 780, 160), Qt::AlignLeft, QStringLiteral("ARS HUMANO"));
            font.setPixelSize(34);
            painter.setFont(font);
            painter.drawText(QRect(60, 320, 780, 600), Qt::AlignLeft | Qt::TextWordWrap,
                             QStringLiteral("Paciente: María Altagracia Pérez\nConsulta\nTotal RD$ 1,500.00"));
        }
        const QString path = hostFolder.filePath(QStringLiteral("photo.jpg"));
        EXPECT_TRUE(photo.save(path, "JPEG"));
        // The record takes its size and path from what the store returns, not from the temporary
        // photo, so it points at the stored file. The next call can therefore overwrite photo.jpg.
        const FileStorageManager::StoredFile file = store->storeInsuranceInvoice(path);
        InsuranceInvoice invoice;
        invoice.id = QUuid::createUuid();
        invoice.filename = QStringLiteral("IMG_2026_09_14_factura_humano.jpg");
        invoice.fileSize = file.size;
        invoice.contentType = QStringLiteral("public.jpeg");
        invoice.storagePath = file.relativePath;
        invoice.attachedAt = at(14, 15);
        invoice.updatedAt = at(15, 13);
        // Nothing is linked here. A test that needs a patient, a visit or form data sets them on
        // the returned copy and saves it again.
        invoice.status = status;
        invoice.patientName = std::move(name);
        invoice.insurer = std::move(insurer);
        invoice.amountClaimed = amount;
        invoices->save(invoice, false);
        return invoice;
    }

    ClaimReport addReport(const QString &insurer, int month, ClaimReportStatus status, const QDateTime &due,
                          double claimed, std::optional<double> paid = std::nullopt)
    {
        // Stores a report for the insurer's given month, with the claim count fixed at three. An
        // absent paid amount means nothing has been recorded as paid, which is not the same as
        // zero.
        ClaimReport report;
        report.id = QUuid::createUuid();
        report.insurer = insurer;
        report.periodStart = dominican(month, 1);
        report.status = status;
        report.claimCount = 3;
        report.amountClaimed = claimed;
        report.amountPaid = paid;
        report.dueDate = due;
        // A report goes out on the third of the following month, so July's is sent August 3. The
        // month has to be 11 or less, because no year is carried over.
        report.sentAt = dominican(month + 1, 3);
        report.updatedAt = report.sentAt;
        reports->save(report, false);
        return report;
    }

    // A claim-ready invoice of this month, and reports sent earlier: overdue, awaiting and paid;
    // four claims that need the doctor and two waiting to be read.
    void arrangePractice()
    {
        // Order and amounts matter to the tests that use this data: they wait for one main row,
        // two earlier rows and four attention cards, so a claim or report added here changes those
        // counts.
        InsuranceInvoice ready = storePhoto(InsuranceInvoiceStatus::processed, patient.name, QStringLiteral("Humano"), 1500);
        // storePhoto has already saved the invoice without links, so patient, visit, service date
        // and type are set on the copy and written with a second save.
        ready.linkedPatientId = patient.id;
        ready.linkedVisitId = visit.id;
        ready.serviceDate = dominican(9, 3);
        ready.visitType = VisitType::consultation;
        invoices->savePreservingFilePayload(ready);
        // Partly paid and past its due date: 1,000 of 4,200 has come in, so 3,200 is still owed.
        // The ledger click test expects this report behind the first rail tile.
        addReport(QStringLiteral("Senasa"), 7, ClaimReportStatus::sent, dominican(9, 1), 4200, 1000);
        addReport(QStringLiteral("Mapfre Salud"), 8, ClaimReportStatus::sent, dominican(10, 1), 2600);
        addReport(QStringLiteral("Universal"), 8, ClaimReportStatus::paid, dominican(9, 30), 1800, 1800);
        // The failed invoice and the three needing review make up the four attention cards; each
        // of the three lacks something different or nothing at all. The two pending ones at the
        // end do not count towards them.
        storePhoto(InsuranceInvoiceStatus::failed, std::nullopt, std::nullopt, std::nullopt);
        storePhoto(InsuranceInvoiceStatus::needsReview, QStringLiteral("Juan Carlos Rodríguez"), QStringLiteral("Humano"), 2350);
        storePhoto(InsuranceInvoiceStatus::needsReview, std::nullopt, QStringLiteral("Senasa"), std::nullopt);
        storePhoto(InsuranceInvoiceStatus::needsReview, QStringLiteral("Ana Pérez"), std::nullopt, 900);
        storePhoto(InsuranceInvoiceStatus::pending, std::nullopt, std::nullopt, std::nullopt);
        storePhoto(InsuranceInvoiceStatus::pending, std::nullopt, std::nullopt, std::nullopt);
    }
};

TEST_P(SettlementDeskScreenTest, FirstUseThenLoadedWithAttentionCards)
{
    // The desk is shown before the hub starts, which is the only way to observe the loading state;
    // after start the database is found empty and the state moves on to first use.
    SettlementDeskPresenter *desk = showDesk();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::loading);
    hub->start();
    ASSERT_TRUE(waitUntil([&] { return desk->contentState() != SettlementDeskPresenter::ContentState::loading; }));
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::firstUse);
    // It promises only what this computer does: files dropped or added here, no phone scanner.
    auto *firstUse = findItem(harness.view()->rootObject(), QStringLiteral("deskFirstUse"));
    ASSERT_NE(firstUse, nullptr);
    EXPECT_EQ(firstUse->property("description").toString(),
              QString::fromLatin1(GetParam().language) == QLatin1String("es")
                  ? QStringLiteral("Fotos o PDF, en cualquier orden. Mivra lee cada una y la archiva con el paciente correcto.")
                  : QStringLiteral("Photos or PDFs, in any order. Mivra reads each one and files it to the right patient."));
    shoot("desk-first-use");

    // The hub follows the stored claims: the desk fills as they are written.
    arrangePractice();
    // The claims are written one by one, so the count climbs through smaller values. The wait
    // needs both conditions at once, and the state is compared only after that.
    ASSERT_TRUE(waitUntil([&] { return desk->attentionCount() == 4 && desk->showsNotConnectedBanner(); }));
    EXPECT_EQ(desk->contentState(), SettlementDeskPresenter::ContentState::desk);
    shoot("desk-loaded");
}

// The shelf's cards say their whole action, in either language: "Terminar formulario de
// reclamación" was cut to "Terminar formulario de reclam…" on a card of the desk's width.
TEST_P(SettlementDeskScreenTest, AnAttentionCardsWordsAreWhole)
{
    // A processed claim with no amount and an empty form object, linked to patient and visit
    // below, is the one thing that needs attention, so the shelf holds a single card.
    InsuranceInvoice form = storePhoto(InsuranceInvoiceStatus::processed, patient.name, QStringLiteral("Humano Seguros"),
                                       std::nullopt);
    form.linkedPatientId = patient.id;
    form.linkedVisitId = visit.id;
    form.formDataJSON = QStringLiteral("{}");
    invoices->savePreservingFilePayload(form);
    SettlementDeskPresenter *desk = showDesk();
    ASSERT_NE(desk, nullptr);
    hub->start();
    ASSERT_TRUE(waitUntil([&] { return desk->attentionCount() == 1; }));
    QQuickItem *shelf = nullptr;
    // The presenter's count can change before the scene has built the shelf, hence a second wait
    // that looks the item up afresh on each try.
    ASSERT_TRUE(waitUntil([&] {
        shelf = findItem(harness.view()->rootObject(), QStringLiteral("attentionShelf"));
        return shelf && shelf->isVisible();
    }));
    QStringList texts, cut;
    // A std::function, because the lambda calls itself by name to walk the shelf's whole visual
    // tree.
    std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
        // Testing by inheritance also takes in controls derived from Text, such as Label. The
        // truncated property is true when the text was elided, which the text property alone would
        // not reveal, as it holds the full string.
        if (item->inherits("QQuickText") && item->isVisible()) {
            texts << item->property("text").toString();
            if (item->property("truncated").toBool())
                cut << item->property("text").toString();
        }
        for (QQuickItem *child : item->childItems())
            look(child);
    };
    look(shelf);
    shoot("desk-unfinished-form");
    // Shows that the walk reached the card. Without it, an empty shelf would leave the list of cut
    // texts empty and the next check would pass for nothing.
    EXPECT_TRUE(texts.contains(QCoreApplication::translate("Mivra", "Finish claim form"))) << texts.join(u" | ").toStdString();
    EXPECT_TRUE(cut.isEmpty()) << "cut: " << cut.join(u" | ").toStdString();
}

TEST_P(SettlementDeskScreenTest, ClickingTheSelectedLedgerRowOpensItsReportAgain)
{
    // Two clicks on one row must give two open requests. A row that reacted only to a change of
    // selection would give one, and the doctor could not reopen the report just closed.
    arrangePractice();
    SettlementDeskPresenter *desk = showDesk();
    ASSERT_NE(desk, nullptr);
    hub->start();
    ASSERT_TRUE(waitUntil([&] { return desk->earlierRows()->count() == 2 && desk->mainRows()->count() == 1; }));
    // The ledger's rows laid out where they stay.
    ScreenHarness::waitUntilSettled(*harness.view());
    auto *row = findItem(harness.view()->rootObject(), QStringLiteral("ledgerRow_0"));
    ASSERT_NE(row, nullptr);
    QSignalSpy opened(desk, &SettlementDeskPresenter::openReportRequested);
    // Mouse events take window coordinates, so the row's centre is mapped to the scene once the
    // layout has settled; a row still moving would be missed.
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseClick(harness.view(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(harness.view(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(opened.count(), 2) << "back from the report, the selected row opens again";

    // The overdue tile highlights Senasa's July among the earlier rows without opening it.
    auto *tile = findItem(harness.view()->rootObject(), QStringLiteral("railTile_0"));
    ASSERT_NE(tile, nullptr);
    // This click lands six pixels inside the tile's right edge, at half its height. The count must
    // stay at 2 while the selection moves to Senasa.
    QTest::mouseClick(harness.view(), Qt::LeftButton, {},
                      tile->mapToScene(QPointF(tile->width() - 6, tile->height() / 2)).toPoint());
    EXPECT_EQ(opened.count(), 2);
    // The row id begins with the insurer and a bar, so the prefix proves the insurer but leaves
    // the rest of the id free to change.
    EXPECT_TRUE(desk->selectedLedgerRowID().startsWith(QStringLiteral("Senasa|")));
}

TEST_P(SettlementDeskScreenTest, KeyboardOpensARowAndTheDeskReopensWhereItWasLeft)
{
    arrangePractice();
    // The window is 420 high instead of the default 780, so less of the desk fits and scrolling
    // matters.
    SettlementDeskPresenter *desk = showDesk({1180, 420});
    ASSERT_NE(desk, nullptr);
    hub->start();
    ASSERT_TRUE(waitUntil([&] { return desk->earlierRows()->count() == 2 && desk->mainRows()->count() == 1; }));
    // The ledger's rows laid out where they stay.
    ScreenHarness::waitUntilSettled(*harness.view());

    QSignalSpy opened(desk, &SettlementDeskPresenter::openReportRequested);
    QQuickItem *focused = nullptr;
    // Tab is pressed until the first ledger row has focus, whatever controls come before it. The
    // limit of 40 turns an unreachable row into a failed assertion instead of an endless loop.
    for (int tab = 0; tab < 40 && (!focused || focused->objectName() != QStringLiteral("ledgerRow_0")); ++tab) {
        QTest::keyClick(harness.view(), Qt::Key_Tab);
        focused = harness.view()->activeFocusItem();
    }
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->objectName(), QStringLiteral("ledgerRow_0")) << "the ledger is reached with Tab";
    QTest::keyClick(harness.view(), Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);

    auto *scroller = findItem(harness.view()->rootObject(), QStringLiteral("deskScroll"));
    ASSERT_NE(scroller, nullptr);
    // Moving the content must reach the hub's desk model at once, since the next line does not
    // wait. An offset never recorded reads as 0 there and fails the comparison.
    scroller->setProperty("contentY", 120);
    ASSERT_EQ(hub->desk()->scrollOffset().value_or(QPointF()).y(), 120);

    // Back from a report: a new desk over the same model opens where the doctor left it.
    ASSERT_NE(showDesk({1180, 420}), nullptr);
    scroller = findItem(harness.view()->rootObject(), QStringLiteral("deskScroll"));
    ASSERT_TRUE(waitUntil([&] { return scroller->property("contentY").toReal() == 120; }))
        << scroller->property("contentY").toReal();
}

// Both are opened by an invoice id alone, as the hub and the report screen open them.
TEST_P(SettlementDeskScreenTest, QueuedInvoicePreview)
{
    // Here subject is the invoice's id as database text. The page builds its own model from that
    // and the services set in SetUp, and the read is asynchronous, hence the wait for hasInvoice.
    const InsuranceInvoice queued = storePhoto(InsuranceInvoiceStatus::pending, std::nullopt, std::nullopt, std::nullopt);
    const QString page = host("Preview.qml", "  QueuedInvoicePreviewView { objectName: \"preview\"; invoiceId: subject }");
    ASSERT_NE(harness.show(QUrl::fromLocalFile(page), {900, 760},
                           {{QStringLiteral("subject"), Uuid::toDatabaseText(queued.id)}}),
              nullptr)
        << catcher.warnings().join(u'\n').toStdString();
    auto *view = findItem(harness.view()->rootObject(), QStringLiteral("preview"));
    ASSERT_NE(view, nullptr);
    auto *preview = view->property("preview").value<QueuedInvoicePreviewModel *>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitUntil([&] { return preview->hasInvoice(); }));
    preview->rotateClockwise();
    shoot("queued-invoice-preview");

    // The view's type is used here only as a QQuickItem, so its closed signal has no member
    // pointer to connect to and the spy takes the signal by its text.
    QSignalSpy closed(view, SIGNAL(closed()));
    QTest::keyClick(harness.view(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}

TEST_P(SettlementDeskScreenTest, ReportInvoiceDetail)
{
    // Apart from the waits for the page and its invoice, this test relies on the warning check in
    // TearDown: a broken binding in the detail page fails it there.
    InsuranceInvoice read = storePhoto(InsuranceInvoiceStatus::processed, patient.name, QStringLiteral("Humano"), 1500);
    read.memberId = QStringLiteral("00112345678");
    read.serviceDate = dominican(9, 3);
    invoices->savePreservingFilePayload(read);
    const QString page = host("Detail.qml", "  ReportInvoiceDetailView { objectName: \"detail\"; anchors.fill: parent; invoiceId: subject }");
    ASSERT_NE(harness.show(QUrl::fromLocalFile(page), {980, 640},
                           {{QStringLiteral("subject"), Uuid::toDatabaseText(read.id)}}),
              nullptr)
        << catcher.warnings().join(u'\n').toStdString();
    auto *view = findItem(harness.view()->rootObject(), QStringLiteral("detail"));
    ASSERT_NE(view, nullptr);
    auto *detail = view->property("detail").value<ReportInvoiceDetailModel *>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return detail->hasInvoice(); }));
    shoot("report-invoice-detail");
}

// Two languages by two appearances give four runs of each test. The suffix names both the test
// case and its screenshots, so it has to be unique in this list.
INSTANTIATE_TEST_SUITE_P(Schemes, SettlementDeskScreenTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "en-light"}, Scheme{"es", Theme::Dark, "es-dark"},
                                           Scheme{"en", Theme::Dark, "en-dark"}, Scheme{"es", Theme::Light, "es-light"}),
                         test::caseNamedBy(&Scheme::suffix));

} // namespace
} // namespace mivra::test
