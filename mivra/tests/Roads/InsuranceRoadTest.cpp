// The insurance road in the real main window: an invoice photo dropped on the insurance desk of a
// fresh home waits for an account; the doctor connects Claude from the desk (with its consent),
// and the photo is read by the tool (a fake one, as the invoice-reading tests fake it) into a
// claim for the patient it names, waiting for the doctor's review.
#include "JoseInvoice.h"
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "ClaudeAccount.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/FixturePractice.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class InsuranceRoadTest : public ::testing::TestWithParam<Scheme>
{
};

QString nameLineOf(const QQuickItem *item)
{
    return item->property("card").toMap().value(QStringLiteral("nameLine")).toString();
}

TEST_P(InsuranceRoadTest, APhotoDroppedOnTheDeskIsReadOnceTheDoctorConnectsAnAccount)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    FakeAITools tools;
    const QString patient = road.practice().jose.name;
    installClaude(road, tools, readingOf(patient));
    const QString photo = writeInvoicePhoto(road.home());
    ASSERT_FALSE(photo.isEmpty());

    QQuickItem *dropArea = openInsuranceDesk(road);
    ASSERT_NE(dropArea, nullptr);
    road.shoot(QStringLiteral("insurance-desk"));

    road.dropFiles({photo}, dropArea);
    // No account is connected in a fresh home: the photo waits, and the desk offers to connect one.
    ASSERT_TRUE(road.clickText(Road::text("SettlementDeskPage", "Connect account")));
    ASSERT_NE(road.waitForSurface(Road::text("ConnectAccountSheet", "Connect an account")), nullptr);
    road.shoot(QStringLiteral("insurance-connect"));
    connectClaude(road);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("connectAccountDoneButton")) != nullptr; }));
    road.click(road.item(QStringLiteral("connectAccountDoneButton")));
    QQuickItem *card = nullptr;
    ASSERT_TRUE(road.waitUntil(
        [&] {
            return (card = road.itemWhere([&](const QQuickItem *item) { return nameLineOf(item).contains(patient); }))
                   != nullptr;
        },
        std::chrono::seconds(60)))
        << "the photo was never read; the tool was asked: " << tools.hasRead(ConnectedInvoiceEngine::claude);
    road.shoot(QStringLiteral("insurance-read"));
    // What the tool read is stored on the invoice, linked to José by his name, for his review.
    const auto read = [&]() -> std::optional<InsuranceInvoice> {
        for (const InsuranceInvoice &stored : road.practice().invoices().fetchAll()) {
            if (stored.linkedPatientId == road.practice().jose.id)
                return stored;
        }
        return std::nullopt;
    }();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->insurer, QStringLiteral("SeNaSa"));
    EXPECT_EQ(read->amountClaimed, 3200.0);
    EXPECT_EQ(read->status, InsuranceInvoiceStatus::needsReview);
}

// A report sent for the month `monthsAgo` before this one, with nothing paid yet.
void addSentReport(Road &road, const QString &insurer, int monthsAgo, double claimed)
{
    const QTimeZone santoDomingo("America/Santo_Domingo");
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(santoDomingo).date();
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-monthsAgo);
    ClaimReport report;
    report.id = QUuid::createUuid();
    report.insurer = insurer;
    report.periodStart = QDateTime(month, QTime(0, 0), santoDomingo).toUTC();
    report.status = ClaimReportStatus::sent;
    report.claimCount = 3;
    report.amountClaimed = claimed;
    report.sentAt = QDateTime(month.addMonths(1).addDays(2), QTime(9, 0), santoDomingo).toUTC();
    report.dueDate = report.sentAt.addDays(60);
    report.updatedAt = report.sentAt;
    ClaimReportRepositorySQLite(road.practice().pool()).save(report, false);
}

// `count` photographed claims waiting for review, the newest first, a minute apart.
void addClaimsToReview(Road &road, int count)
{
    for (int i = 0; i < count; ++i) {
        InsuranceInvoice claim;
        claim.id = QUuid::createUuid();
        claim.filename = QStringLiteral("factura-%1.jpg").arg(i);
        claim.contentType = QStringLiteral("public.jpeg");
        claim.storagePath = claim.filename;
        claim.attachedAt = road.practice().now().addSecs(-60 * i);
        claim.status = InsuranceInvoiceStatus::needsReview;
        claim.insurer = QStringLiteral("SeNaSa");
        claim.patientName = QStringLiteral("Paciente %1").arg(i + 1);
        claim.amountClaimed = 1000.0 + i;
        claim.updatedAt = claim.attachedAt;
        road.practice().invoices().save(claim, false);
    }
}

// How far the item's drawn text reaches, in the window's coordinates.
qreal rightOfText(const QQuickItem *text)
{
    return text->mapToScene(QPointF(0, 0)).x() + text->property("contentWidth").toReal();
}

// The ledger keeps to its pane beside the money rail and clear of the desk's scroll bar, its
// header and every cell whole and in its own column.
TEST_P(InsuranceRoadTest, TheLedgerKeepsToItsPaneBesideTheMoneyRail)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    addSentReport(road, QStringLiteral("Mapfre Salud"), 0, 12600);
    addSentReport(road, QStringLiteral("Senasa"), 2, 48250.5);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Insurance")));
    QQuickItem *earlier = road.waitForItem(QStringLiteral("earlierLedger"));
    ASSERT_NE(earlier, nullptr) << "the earlier reports are not listed";
    QQuickItem *rail = road.waitForItem(QStringLiteral("moneyRail"));
    QQuickItem *scroll = road.item(QStringLiteral("deskScroll"));
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(scroll, nullptr);
    road.shoot(QStringLiteral("insurance-ledger"));
    // The pane ends at the rail, or before the desk's scroll bar where that is drawn over the pane.
    qreal paneRight = std::min(rail->mapToScene(QPointF(0, 0)).x(), scroll->mapToScene(QPointF(scroll->width(), 0)).x());
    if (QQuickItem *bar = road.item(QStringLiteral("deskScrollBar")))
        paneRight = std::min(paneRight, bar->mapToScene(QPointF(0, 0)).x());
    for (const QString &name : {QStringLiteral("mainLedger"), QStringLiteral("earlierLedger")}) {
        QQuickItem *table = road.item(name);
        ASSERT_NE(table, nullptr) << name.toStdString();
        EXPECT_LE(table->mapToScene(QPointF(table->width(), 0)).x(), paneRight + 1) << name.toStdString() << " runs under the rail";
    }
    QQuickItem *header = road.itemWithText(Road::text("SettlementDeskPage", "Awaiting from earlier"));
    ASSERT_NE(header, nullptr);
    EXPECT_LE(rightOfText(header), paneRight + 1) << "the earlier section's header is cut";

    // Each cell's text stays within its own column: the claimed amount never runs into the paid one.
    QQuickItem *row = road.item(QStringLiteral("ledgerRow_0"));
    ASSERT_NE(row, nullptr);
    QList<QQuickItem *> cells;
    road.itemWhere([&](const QQuickItem *item) {
        if (item->objectName().startsWith(QStringLiteral("ledgerCell_")) && row->isAncestorOf(item))
            cells.append(const_cast<QQuickItem *>(item));
        return false;
    });
    ASSERT_EQ(cells.size(), 4) << "the row's four cells";
    for (const QQuickItem *cell : cells) {
        const QString text = cell->property("text").toString();
        EXPECT_LE(cell->property("contentWidth").toReal(), cell->width() + 1) << text.toStdString() << " spills out of its column";
        EXPECT_FALSE(cell->property("truncated").toBool()) << text.toStdString() << " is cut";
    }
}

// The claims queue by the keyboard alone: Down past the rows in sight selects the row it reaches
// (the list scrolls to it), and Return opens that row's review.
TEST_P(InsuranceRoadTest, TheQueuesKeysReachRowsBelowTheFold)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    constexpr int claimCount = 30;
    constexpr int target = 24;
    addClaimsToReview(road, claimCount);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Insurance")));
    QQuickItem *viewAll = road.waitForItem(QStringLiteral("viewAllButton"));
    ASSERT_NE(viewAll, nullptr);
    road.click(viewAll);
    QQuickItem *list = road.waitForItem(QStringLiteral("claimsQueueList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return list->hasActiveFocus() && list->property("count").toInt() == claimCount; }));
    auto *queue = list->property("model").value<QObject *>();
    const auto *rows = qobject_cast<const QAbstractItemModel *>(queue);
    ASSERT_NE(rows, nullptr);
    const QString targetId = rows->data(rows->index(target, 0), rows->roleNames().key("claimId")).toString();

    QSignalSpy reviews(queue, SIGNAL(reviewRequested(QString)));
    for (int i = 0; i <= target; ++i)
        road.key(Qt::Key_Down);
    ASSERT_TRUE(road.waitUntil([&] {
        const auto *current = list->property("currentItem").value<QQuickItem *>();
        return queue->property("selectedId").toString() == targetId && list->property("currentIndex").toInt() == target
               && current && liesWithin(sceneRect(*list), sceneRect(*current));
    })) << "the selection did not reach row " << target << " in sight";
    // Scrolled, the rows run up to the rule under the header: no empty band is left above them.
    QQuickItem *rule = road.item(QStringLiteral("queueHeaderRule"));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(sceneRect(*list).top(), sceneRect(*rule).bottom()) << "a band above the scrolled rows";
    road.shoot(QStringLiteral("insurance-queue-keys"));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return !reviews.isEmpty(); }));
    EXPECT_EQ(reviews.at(0).at(0).toString(), targetId);
    // Shot once its symbols are drawn: none is left drawing on the image thread as the road ends.
    road.shoot(QStringLiteral("insurance-queue-review"));
}

// Escape leaves the month's report as its Back button does, whatever the keyboard is on in the
// report, a text field too; a popover open over it takes the first Escape. The claims queue, the
// desk's other page with a Back button, is left the same way.
TEST_P(InsuranceRoadTest, EscapeGoesBackToTheDeskAsBackDoes)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    addSentReport(road, QStringLiteral("Mapfre Salud"), 0, 12600);
    // Enough claims waiting for the desk to offer the whole queue.
    addClaimsToReview(road, 4);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Insurance")));
    const auto onDesk = [&] {
        return road.item(QStringLiteral("mainLedger")) != nullptr && road.item(QStringLiteral("reportBackButton")) == nullptr
               && road.item(QStringLiteral("claimsQueueList")) == nullptr;
    };
    // Opened from its row of the ledger with Return: the row, which had the focus, goes with the desk.
    const auto openReport = [&] {
        ASSERT_NE(road.waitForItem(QStringLiteral("ledgerRow_0")), nullptr) << "the report is not listed on the desk";
        bool reached = false;
        for (int press = 0; press < 60 && !reached; ++press) {
            road.key(Qt::Key_Tab);
            const QQuickItem *focused = road.window().activeFocusItem();
            reached = focused && focused->objectName() == u"ledgerRow_0";
        }
        ASSERT_TRUE(reached) << "the report's row is out of the keyboard's reach";
        road.key(Qt::Key_Return);
        ASSERT_NE(road.waitForItem(QStringLiteral("reportBackButton")), nullptr) << "the report did not open";
    };
    QQuickItem *report = nullptr;
    const auto inReport = [&](const QQuickItem *item) {
        return (report = road.item(QStringLiteral("claimReportSplit"))) != nullptr && report->isAncestorOf(item);
    };

    SCOPED_TRACE("the report");
    ASSERT_NO_FATAL_FAILURE(openReport());
    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil(onDesk)) << "Escape did not leave the report";

    SCOPED_TRACE("a field of the report, typed into");
    ASSERT_NO_FATAL_FAILURE(openReport());
    bool reached = false;
    for (int press = 0; press < 40 && !reached; ++press) {
        road.key(Qt::Key_Tab);
        const QQuickItem *focused = road.window().activeFocusItem();
        reached = focused && focused->inherits("QQuickTextInput") && inReport(focused);
    }
    ASSERT_TRUE(reached) << "no field of the report is in the keyboard's reach";
    road.type(QStringLiteral("Clínica"));
    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil(onDesk)) << "Escape in a field did not leave the report";

    SCOPED_TRACE("the payment popover over the report");
    ASSERT_NO_FATAL_FAILURE(openReport());
    QQuickItem *reconciliation = road.waitForItem(QStringLiteral("reconciliationRow"));
    ASSERT_NE(reconciliation, nullptr);
    road.click(reconciliation);
    ASSERT_NE(road.waitForItem(QStringLiteral("savePaymentButton")), nullptr) << "the payment popover did not open";
    road.key(Qt::Key_Escape);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("savePaymentButton")) == nullptr; }))
        << "Escape left the payment popover open";
    EXPECT_NE(road.item(QStringLiteral("reportBackButton")), nullptr) << "the popover's Escape also left the report";
    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil(onDesk)) << "Escape after the popover did not leave the report";

    SCOPED_TRACE("the claims queue");
    QQuickItem *viewAll = road.waitForItem(QStringLiteral("viewAllButton"));
    ASSERT_NE(viewAll, nullptr);
    road.click(viewAll);
    ASSERT_NE(road.waitForItem(QStringLiteral("claimsQueueList")), nullptr);
    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil(onDesk)) << "Escape did not leave the claims queue";
}

INSTANTIATE_TEST_SUITE_P(Schemes, InsuranceRoadTest,
                         ::testing::Values(Scheme{"en", Theme::Light, Road::WindowSize::standard},
                                           Scheme{"es", Theme::Dark, Road::WindowSize::minimum}),
                         schemeName);

} // namespace
} // namespace mivra::test
