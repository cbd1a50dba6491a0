// The insurance road after the reading, in the real main window: the claim read from José's
// invoice photo is reviewed, matched to his emergency visit and confirmed; the claim form is opened
// from that visit, filled, exported and saved; the month's claim report is exported; the insurer's
// payment is entered, and the month, the visit's claim and the desk all show it as paid. The
// exported PDFs are read back with pdftotext, as the insurer would read them.
#include "JoseInvoice.h"
#include "PracticeProfile.h"
#include "RoadHarness.h"
#include "RoadScheme.h"
#include "RoadScrolling.h"

#include "ClaudeAccount.h"
#include "Domain/Calendar.h"
#include "InvoiceReading/InvoiceAccountState.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/FixturePractice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class ClaimPaymentRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// What a PDF shows, as poppler's pdftotext reads it.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Saves through the shown save dialog into the road's home under the name it proposes;
// answers the written file's path.
QString acceptSaveDialog(Road &road, const QString &what)
{
    QObject *dialog = road.waitForFileDialog();
    if (!dialog) {
        ADD_FAILURE() << "the save dialog for " << what.toStdString() << " never opened";
        return {};
    }
    const QString proposed = dialog->property("currentFile").toUrl().fileName();
    EXPECT_FALSE(proposed.isEmpty()) << "the dialog proposes no file name for " << what.toStdString();
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(road.home()));
    road.shoot(QStringLiteral("claim-payment-save-") + what);
    road.acceptFileDialog();
    const QString path = QDir(road.home()).filePath(proposed);
    if (!road.waitUntil([&] { return QFileInfo(path).size() > 0; }))
        ADD_FAILURE() << "nothing was written to " << path.toStdString();
    return path;
}

QQuickItem *waitForItemWhere(Road &road, const std::function<bool(const QQuickItem *)> &matches)
{
    QQuickItem *found = nullptr;
    road.waitUntil([&] { return (found = road.itemWhere(matches)) != nullptr; });
    return found;
}

// The cell of the claim's first line item in the column `key`.
QQuickItem *lineItemCell(Road &road, const QString &key)
{
    QQuickItem *first = nullptr;
    road.waitUntil([&] {
        road.itemWhere([&](const QQuickItem *item) {
            if (item->objectName() != u"lineItemCell" || !item->parentItem()
                || item->parentItem()->property("modelData").toMap().value(QStringLiteral("key")).toString() != key)
                return false;
            if (!first || item->mapToScene(QPointF(0, 0)).y() < first->mapToScene(QPointF(0, 0)).y())
                first = const_cast<QQuickItem *>(item);
            return false;
        });
        return first != nullptr;
    });
    return first;
}

// Turns the wheel sideways over the table `cell` lies in until the cell is wholly in sight, as
// far as the table scrolls.
void scrollSidewaysIntoSight(Road &road, QQuickItem *cell)
{
    QQuickItem *table = cell->parentItem();
    while (table && !table->inherits("QQuickFlickable"))
        table = table->parentItem();
    ASSERT_NE(table, nullptr) << "the cell is in no scrolling table";
    const auto inSight = [&] {
        return table->mapRectToScene(table->boundingRect()).contains(cell->mapRectToScene(cell->boundingRect()));
    };
    for (int turn = 0; turn < 20 && !inSight(); ++turn) {
        const QPointF at = table->mapToScene(QPointF(table->width() / 2, 6));
        const bool right = cell->mapToScene(QPointF(cell->width(), 0)).x() > at.x();
        const QVariant before = table->property("contentX");
        road.turnWheel(at, right ? -1 : 1, Qt::Horizontal);
        road.waitUntil([&] { return !table->property("moving").toBool(); });
        if (table->property("contentX") == before)
            break;
    }
}

// The desk's ledger row of the insurer.
// The row of the insurer's month, in the ledger named (the month's own or the one of months awaiting
// from earlier) or in either.
QQuickItem *ledgerRowOf(Road &road, const QString &insurer, const QString &ledger = {})
{
    return waitForItemWhere(road, [&](const QQuickItem *item) {
        if (!item->objectName().startsWith(QStringLiteral("ledgerRow_")))
            return false;
        if (!ledger.isEmpty()) {
            const QQuickItem *table = item->parentItem();
            while (table && table->objectName() != ledger)
                table = table->parentItem();
            if (!table)
                return false;
        }
        return road.itemWhere([&](const QQuickItem *cell) {
                   return cell->objectName() == u"ledgerCell_insurer" && item->isAncestorOf(cell)
                          && cell->property("text").toString() == insurer;
               }) != nullptr;
    });
}

std::optional<InsuranceInvoice> invoiceOf(Road &road, const QUuid &patientId)
{
    for (const InsuranceInvoice &stored : road.practice().invoices().fetchAll()) {
        if (stored.linkedPatientId == patientId)
            return stored;
    }
    return std::nullopt;
}

TEST_P(ClaimPaymentRoadTest, ReadClaimReviewedClaimedReportedAndPaid)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    FixturePractice &practice = road.practice();
    const Patient jose = practice.jose;
    const Visit emergency = *std::find_if(practice.visitsNewestFirst.cbegin(), practice.visitsNewestFirst.cend(),
                                          [&](const Visit &visit) { return visit.patientId == jose.id; });
    addProviderProfile(road);
    // The doctor's Claude account was connected on an earlier day.
    FakeAITools tools;
    installClaude(road, tools, readingOf(jose.name));
    InvoiceAccountConsent::setGranted(true, ConnectedInvoiceEngine::claude);
    const QString photo = writeInvoicePhoto(road.home());
    ASSERT_FALSE(photo.isEmpty());

    // The photo dropped on the desk is read into a claim that needs the doctor.
    QQuickItem *dropArea = openInsuranceDesk(road);
    ASSERT_NE(dropArea, nullptr);
    road.dropFiles({photo}, dropArea);
    QQuickItem *card = nullptr;
    ASSERT_TRUE(road.waitUntil(
        [&] {
            return (card = road.itemWhere([&](const QQuickItem *item) {
                        return item->property("card").toMap().value(QStringLiteral("nameLine")).toString().contains(jose.name);
                    })) != nullptr;
        },
        std::chrono::seconds(60)))
        << "the photo was never read";
    road.shoot(QStringLiteral("claim-payment-desk-read"));
    // The day printed on the invoice is the day the claim keeps, where the practice is.
    const std::optional<InsuranceInvoice> read = invoiceOf(road, jose.id);
    ASSERT_TRUE(read && read->serviceDate);
    EXPECT_EQ(Calendar::current().dayOf(*read->serviceDate), QDate(2026, 3, 11));

    // Reviewed: the likely visit is José's emergency, and Confirm & Ready files the claim.
    road.click(card);
    ASSERT_NE(road.waitForSurface(Road::text("InvoiceAuthorizationSheet", "Review claim")), nullptr);
    QQuickItem *likely = waitForItemWhere(road, [&](const QQuickItem *item) {
        return item->inherits("QQuickItemDelegate") && item->property("patientName").toString() == jose.name;
    });
    ASSERT_NE(likely, nullptr) << "the review proposes no visit of José";
    road.shoot(QStringLiteral("claim-payment-review"));
    road.click(likely);
    QQuickItem *confirm = road.waitForItem(QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return confirm->isEnabled(); })) << "Confirm & Ready stays off after the match";
    road.shoot(QStringLiteral("claim-payment-review-matched"));
    // Each field's row, its editor included, stays within the section it is listed in, whatever
    // the window's width.
    QStringList pastTheirRow;
    road.itemWhere([&](const QQuickItem *row) {
        if (!QString::fromLatin1(row->metaObject()->className()).startsWith(QStringLiteral("ReviewFieldRow")))
            return false;
        const QQuickItem *section = row->parentItem();
        const qreal rowRight = section->mapToScene(QPointF(section->width(), 0)).x();
        road.itemWhere([&](const QQuickItem *item) {
            if ((item == row || row->isAncestorOf(item)) && item->width() > 0
                && item->mapToScene(QPointF(item->width(), 0)).x() > rowRight + 1)
                pastTheirRow << QString::fromLatin1(item->metaObject()->className());
            return false;
        });
        return false;
    });
    EXPECT_TRUE(pastTheirRow.isEmpty()) << "past their field's section: " << pastTheirRow.join(u' ').toStdString();
    road.click(confirm);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reviewForm")) == nullptr; }))
        << "the review sheet stays open after Confirm & Ready";
    std::optional<InsuranceInvoice> claim;
    ASSERT_TRUE(road.waitUntil([&] {
        claim = invoiceOf(road, jose.id);
        return claim && claim->status == InsuranceInvoiceStatus::processed;
    }));
    EXPECT_EQ(claim->linkedVisitId, emergency.id);
    EXPECT_EQ(claim->visitType, VisitType::emergency);
    road.shoot(QStringLiteral("claim-payment-desk-authorised"));

    // The claim form, from the visit: its invoice is filed, no longer waiting for review.
    ASSERT_TRUE(road.openRecordOf(jose.name));
    QQuickItem *visitCard = waitForItemWhere(road, [](const QQuickItem *item) {
        return item->property("notesPreview").toString().contains(QStringLiteral("Dolor abdominal agudo"));
    });
    ASSERT_NE(visitCard, nullptr) << "José's emergency visit is not listed";
    road.click(visitCard);
    QQuickItem *invoiceCard = waitForItemWhere(road, [](const QQuickItem *item) {
        return item->objectName() == u"fileCard" && item->property("isInvoice").toBool();
    });
    ASSERT_NE(invoiceCard, nullptr) << "the visit shows no invoice card";
    EXPECT_TRUE(road.waitUntil([&] {
        return invoiceCard->property("caption").toString() == Road::text("PatientClaimListModel", "Not yet sent");
    })) << "the visit's invoice card reads " << invoiceCard->property("caption").toString().toStdString();
    road.shoot(QStringLiteral("claim-payment-visit"));
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForSurface(Road::text("GenerateClaimView", "Claim form")), nullptr);
    road.shoot(QStringLiteral("claim-payment-form-open"));
    QQuickItem *formTitle = road.waitForText(Road::text("GenerateClaimView", "Claim form"));
    ASSERT_NE(formTitle, nullptr);
    // At the default size the toolbar has room for the whole title (a narrow window lets it give way).
    if (scheme.size == Road::WindowSize::standard) {
        EXPECT_FALSE(formTitle->property("truncated").toBool()) << "the form's title is cut with room beside it";
    }
    QQuickItem *diagnosisRow = waitForItemWhere(road, [](const QQuickItem *item) {
        return item->property("field").toMap().value(QStringLiteral("key")).toString() == u"diagnosis";
    });
    ASSERT_NE(diagnosisRow, nullptr) << "the form has no diagnosis";
    QQuickItem *diagnosis = waitForItemWhere(road, [&](const QQuickItem *item) {
        return item->inherits("QQuickTextArea") && diagnosisRow->isAncestorOf(item);
    });
    ASSERT_NE(diagnosis, nullptr);
    road.click(diagnosis);
    road.type(QStringLiteral("Apendicitis aguda"));
    // The member number on the invoice, and the amount claimed on the procedure's line.
    QQuickItem *memberRow = waitForItemWhere(road, [](const QQuickItem *item) {
        return item->property("label").toString() == Road::text("ClaimFormEditor", "Member/carnet no.");
    });
    ASSERT_NE(memberRow, nullptr);
    road.click(waitForItemWhere(road, [&](const QQuickItem *item) {
        return item->objectName() == u"claimField" && memberRow->isAncestorOf(item);
    }));
    road.type(QStringLiteral("SN-7781-22"));
    QQuickItem *amount = lineItemCell(road, QStringLiteral("claimedAmount"));
    ASSERT_NE(amount, nullptr) << "the form has no claimed amount on its first line";
    scrollIntoSight(road, amount);
    // The form's columns are wider than the editor: the table's bar shows it scrolls sideways
    // before the doctor touches it.
    QQuickItem *sidewaysBar = road.itemWhere([&](const QQuickItem *item) {
        if (!item->inherits("QQuickScrollBar") || item->property("orientation").toInt() != Qt::Horizontal)
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == u"lineItemScroll")
                return up->isAncestorOf(amount);
        }
        return false;
    });
    ASSERT_NE(sidewaysBar, nullptr) << "the procedures table has no sideways bar";
    auto *handle = sidewaysBar->property("contentItem").value<QQuickItem *>();
    EXPECT_TRUE(handle && handle->isVisible() && handle->opacity() > 0)
        << "the procedures table hides that it scrolls to its amount columns";
    scrollSidewaysIntoSight(road, amount);
    road.click(amount);
    road.type(QStringLiteral("3200.00"));
    road.shoot(QStringLiteral("claim-payment-form"));
    // Exported: the PDF carries the patient, the insurer's fields and the amount.
    QQuickItem *exportButton = road.item(QStringLiteral("exportButton"));
    ASSERT_NE(exportButton, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return exportButton->isEnabled(); })) << "Export PDF… stays off";
    road.click(exportButton);
    const QString claimPdf = acceptSaveDialog(road, QStringLiteral("claim"));
    ASSERT_TRUE(QFileInfo(claimPdf).size() > 0) << "no claim PDF at " << claimPdf.toStdString();
    const QString claimText = pdfText(claimPdf);
    // The form prints a single line's amount as the doctor typed it.
    for (const QString &expected : {jose.name, QStringLiteral("SN-7781-22"), QStringLiteral("Apendicitis aguda"),
                                    QStringLiteral("11/03/2026"), QStringLiteral("PSS-44120"), QStringLiteral("MED-9031"),
                                    QStringLiteral("3200.00")})
        EXPECT_TRUE(claimText.contains(expected)) << expected.toStdString() << " is missing from the claim PDF:\n"
                                                  << claimText.toStdString();
    // Saved, for this claim alone.
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Save claim")));
    // The save may ask whether the typed details become the defaults; it asks once it has saved.
    const QString justThisClaim = Road::text("GenerateClaimView", "Just this claim");
    ASSERT_TRUE(road.waitUntil([&] {
        return road.itemWithText(justThisClaim) != nullptr || road.item(QStringLiteral("claimEditor")) == nullptr;
    }));
    if (road.itemWithText(justThisClaim)) {
        ASSERT_TRUE(road.clickText(justThisClaim));
    }
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("claimEditor")) == nullptr; }))
        << "the claim form stays open after Save claim";
    road.shoot(QStringLiteral("claim-payment-visit-claimed"));

    // The month's report, from the desk's ledger: exported, which marks it sent.
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Back to record")));
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Insurance")));
    QQuickItem *ledgerRow = ledgerRowOf(road, QStringLiteral("SeNaSa"));
    ASSERT_NE(ledgerRow, nullptr) << "the desk's ledger lists no report, in "
                                  << road.shoot(QStringLiteral("claim-payment-no-ledger")).toStdString();
    road.shoot(QStringLiteral("claim-payment-ledger"));
    road.click(ledgerRow);
    QQuickItem *exportReport = road.waitForItem(QStringLiteral("exportReportButton"));
    ASSERT_NE(exportReport, nullptr) << "the report never opened";
    ASSERT_TRUE(road.waitUntil([&] { return exportReport->isEnabled(); })) << "the report's Export PDF… stays off";
    road.shoot(QStringLiteral("claim-payment-report"));
    // The page beside the report's fields is seen whole, its amounts at the right edge too, however
    // narrow the window.
    QQuickItem *reportPage = road.item(QStringLiteral("reportPageView"));
    QQuickItem *reportPane = road.item(QStringLiteral("reportPreview"));
    ASSERT_TRUE(reportPage && reportPane);
    // Across, that is: the page is taller than the pane and scrolls down.
    const QRectF paneRect = sceneRect(*reportPane);
    const QRectF pageRect = sceneRect(*reportPage);
    EXPECT_TRUE(pageRect.left() >= paneRect.left() - 1 && pageRect.right() <= paneRect.right() + 1)
        << "the report's page at " << describeRect(sceneRect(*reportPage)).toStdString() << " is cut by its pane at "
        << describeRect(sceneRect(*reportPane)).toStdString();
    road.click(exportReport);
    const QString reportPdf = acceptSaveDialog(road, QStringLiteral("report"));
    ASSERT_TRUE(QFileInfo(reportPdf).size() > 0) << "no report PDF at " << reportPdf.toStdString();
    // The page carries the insurer, the practice and the amount the report's screen claims.
    QQuickItem *claimedTile = road.itemWhere([](const QQuickItem *item) {
        return item->property("title").toString() == Road::text("ClaimReportPage", "Claimed");
    });
    ASSERT_NE(claimedTile, nullptr);
    const QString claimedAmount = claimedTile->property("amount").toString().remove(QStringLiteral("RD$")).trimmed();
    // The visit is claimed once, at its claim form's amount, though its invoice photo was filed too.
    EXPECT_EQ(claimedAmount, QStringLiteral("3,200.00"));
    const QString reportText = pdfText(reportPdf);
    for (const QString &expected : {QStringLiteral("SeNaSa"), QStringLiteral("Centro Médico Almonte"),
                                    QStringLiteral("Dra. Carmen Almonte"), QStringLiteral("MED-9031"), claimedAmount})
        EXPECT_TRUE(reportText.contains(expected)) << expected.toStdString() << " is missing from the report PDF:\n"
                                                   << reportText.toStdString();

    // The insurer paid in full: the month reads Paid.
    QQuickItem *reconciliation = road.waitForItem(QStringLiteral("reconciliationRow"));
    ASSERT_NE(reconciliation, nullptr);
    const QString paid = Road::text("mivra::PaymentEditorModel", "Paid");
    road.click(reconciliation);
    QQuickItem *statusPicker = road.waitForItem(QStringLiteral("paymentStatusPicker"));
    ASSERT_NE(statusPicker, nullptr) << "the payment editor never opened";
    QQuickItem *paidSegment = waitForItemWhere(road, [&](const QQuickItem *item) {
        return statusPicker->isAncestorOf(item) && item->property("text").toString() == paid;
    });
    ASSERT_NE(paidSegment, nullptr);
    road.click(paidSegment);
    road.click(road.item(QStringLiteral("amountPaidField")));
    road.type(QStringLiteral("3200"));
    road.shoot(QStringLiteral("claim-payment-payment"));
    // Every row of the editor lies within the card's content, none with its edge clipped off.
    QQuickItem *editorContent = statusPicker->parentItem();
    const qreal contentRight = editorContent->mapToScene(QPointF(editorContent->width(), 0)).x();
    QStringList clipped;
    road.itemWhere([&](const QQuickItem *item) {
        if (editorContent->isAncestorOf(item) && item->width() > 0
            && item->mapToScene(QPointF(item->width(), 0)).x() > contentRight + 0.01)
            clipped << QString::fromLatin1(item->metaObject()->className());
        return false;
    });
    EXPECT_TRUE(clipped.isEmpty()) << "cut at the payment editor's right edge: " << clipped.join(u' ').toStdString();
    road.click(road.item(QStringLiteral("savePaymentButton")));
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("paymentStatusPicker")) == nullptr; }))
        << "the payment editor stays open after Save";
    ClaimReportRepositorySQLite reports(road.practice().pool());
    ASSERT_TRUE(road.waitUntil([&] {
        for (const ClaimReport &report : reports.fetchAll()) {
            if (report.status == ClaimReportStatus::paid && report.amountPaid == 3200.0)
                return true;
        }
        return false;
    })) << "the payment was not stored";
    // The month reads Paid on the report, on the desk's ledger and on the patient's claims.
    EXPECT_TRUE(road.waitUntil([&] {
        return road.itemWhere([&](const QQuickItem *item) {
                   return reconciliation->isAncestorOf(item) && item->property("text").toString() == paid;
               }) != nullptr;
    })) << "the report's status row does not read Paid";
    road.shoot(QStringLiteral("claim-payment-paid"));
    QQuickItem *paidTile = road.itemWhere([](const QQuickItem *item) {
        return item->property("title").toString() == Road::text("ClaimReportPage", "Paid");
    });
    ASSERT_NE(paidTile, nullptr);
    const QString paidAmount = paidTile->property("amount").toString();
    // A paid month no longer waits among the earlier ones: the doctor steps back to it.
    road.click(road.item(QStringLiteral("reportBackButton")));
    QQuickItem *previousMonth = road.waitForItem(QStringLiteral("previousMonth"));
    ASSERT_NE(previousMonth, nullptr);
    const QDate today = QDateTime::currentDateTime().date();
    const QDate serviceMonth = practice.now().date();
    for (int step = 0; step < (today.year() - serviceMonth.year()) * 12 + today.month() - serviceMonth.month(); ++step)
        road.click(previousMonth);
    QQuickItem *paidRow = ledgerRowOf(road, QStringLiteral("SeNaSa"));
    ASSERT_NE(paidRow, nullptr) << "the paid month is not in its month's ledger, in "
                                << road.shoot(QStringLiteral("claim-payment-no-paid-row")).toStdString();
    EXPECT_TRUE(road.waitUntil([&] {
        return road.itemWhere([&](const QQuickItem *item) {
                   return item->objectName() == u"ledgerCell_paid" && paidRow->isAncestorOf(item)
                          && item->property("text").toString() == paidAmount;
               }) != nullptr;
    })) << "the desk's ledger does not show the " << paidAmount.toStdString() << " paid";
    road.shoot(QStringLiteral("claim-payment-desk-paid"));

    ASSERT_TRUE(road.openRecordOf(jose.name));
    ASSERT_TRUE(road.clickText(Road::text("InsuranceClaimsRailCard", "Insurance Claims")));
    QList<QString> badges;
    ASSERT_TRUE(road.waitUntil([&] {
        badges.clear();
        road.itemWhere([&](const QQuickItem *item) {
            if (item->objectName() == u"claimRow")
                badges.append(item->property("badge").toString());
            return false;
        });
        return !badges.isEmpty();
    })) << "José's claims are not listed";
    for (const QString &badge : badges)
        EXPECT_EQ(badge, Road::text("PatientClaimListModel", "Paid")) << "a claim of the paid month reads otherwise";
    road.shoot(QStringLiteral("claim-payment-patient-claims"));
}

// The claim form saved for María's latest visit before it could be claimed: no amount on its lines.
InsuranceInvoice saveUnfinishedClaimForm(FixturePractice &practice, const Visit &visit)
{
    InsuranceInvoice form;
    form.id = QUuid::createUuid();
    form.filename = QStringLiteral("SeNaSa - ") + practice.maria.name + QStringLiteral(".pdf");
    form.fileSize = 4096;
    form.contentType = QStringLiteral("com.adobe.pdf");
    form.storagePath = form.id.toString(QUuid::WithoutBraces) + QStringLiteral(".pdf");
    form.attachedAt = practice.now();
    form.status = InsuranceInvoiceStatus::processed;
    form.linkedPatientId = practice.maria.id;
    form.linkedVisitId = visit.id;
    form.insurer = QStringLiteral("SeNaSa");
    form.insurerId = Insurer::senasa;
    form.patientName = practice.maria.name;
    form.serviceDate = visit.date;
    form.visitType = visit.visitType;
    form.formDataJSON = QStringLiteral("{}");
    form.updatedAt = practice.now();
    practice.invoices().save(form, false);
    return form;
}

// The attention card of the invoice `id` on the desk, if it is shown.
QQuickItem *attentionCardOf(Road &road, const QUuid &id)
{
    const QString text = id.toString(QUuid::WithoutBraces);
    return road.itemWhere([&](const QQuickItem *item) {
        return item->property("card").toMap().value(QStringLiteral("id")).toString().compare(text, Qt::CaseInsensitive)
               == 0;
    });
}

// An invoice read for María's visit of 11 March and confirmed goes where the doctor looks next:
// her claims (the card's count is the list's), the desk's ledger for March (among the months
// awaiting from earlier, and on March's own page), and from there into March's claim report,
// which sends it. A claim form saved for the same visit without an amount takes nothing away: it
// waits on the desk as an unfinished claim form until the invoice is confirmed, and then gives way
// to it.
TEST_P(ClaimPaymentRoadTest, AnAuthorisedInvoiceReachesItsMonthsReport)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    FixturePractice &practice = road.practice();
    const Patient maria = practice.maria;
    const Visit latest = *std::find_if(practice.visitsNewestFirst.cbegin(), practice.visitsNewestFirst.cend(),
                                       [&](const Visit &visit) { return visit.patientId == maria.id; });
    const InsuranceInvoice form = saveUnfinishedClaimForm(practice, latest);
    addProviderProfile(road);
    FakeAITools tools;
    installClaude(road, tools, readingOf(maria.name));
    InvoiceAccountConsent::setGranted(true, ConnectedInvoiceEngine::claude);
    const QString photo = writeInvoicePhoto(road.home());
    ASSERT_FALSE(photo.isEmpty());

    QQuickItem *dropArea = openInsuranceDesk(road);
    ASSERT_NE(dropArea, nullptr);
    road.dropFiles({photo}, dropArea);
    std::optional<InsuranceInvoice> read;
    ASSERT_TRUE(road.waitUntil(
        [&] {
            for (const InsuranceInvoice &stored : practice.invoices().fetchAll()) {
                if (!stored.formDataJSON && stored.insurer == u"SeNaSa" && stored.linkedPatientId == maria.id)
                    read = stored;
            }
            return read && attentionCardOf(road, read->id) != nullptr;
        },
        std::chrono::seconds(60)))
        << "the photo was never read onto the desk";
    // The claim form saved without an amount waits on the desk as what it is.
    const auto formCardSays = [&] {
        QQuickItem *card = attentionCardOf(road, form.id);
        return card ? card->property("card").toMap().value(QStringLiteral("actionLine")).toString() : QString();
    };
    EXPECT_TRUE(road.waitUntil([&] { return formCardSays() == Road::text("Mivra", "Finish claim form"); }))
        << "the unfinished claim form's card says " << formCardSays().toStdString();
    road.shoot(QStringLiteral("authorised-invoice-desk-read"));

    // Confirmed for her visit of 12 March; the invoice keeps its own service day, 11 March.
    road.click(attentionCardOf(road, read->id));
    ASSERT_NE(road.waitForSurface(Road::text("InvoiceAuthorizationSheet", "Review claim")), nullptr);
    QQuickItem *visitRow = waitForItemWhere(road, [&](const QQuickItem *item) {
        return item->property("visitId").toString().compare(latest.id.toString(QUuid::WithoutBraces), Qt::CaseInsensitive)
               == 0;
    });
    ASSERT_NE(visitRow, nullptr) << "the review does not offer María's visit";
    road.click(visitRow);
    QQuickItem *confirm = road.waitForItem(QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return confirm->isEnabled(); })) << "Confirm & Ready stays off after the match";
    road.click(confirm);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reviewForm")) == nullptr; }))
        << "the review sheet stays open after Confirm & Ready";
    ASSERT_TRUE(road.waitUntil([&] {
        read = practice.invoices().fetch(read->id);
        return read && read->isProcessedAndClaimReady();
    })) << "the confirmed invoice is not ready to claim";
    EXPECT_EQ(Calendar::current().dayOf(*read->serviceDate), QDate(2026, 3, 11));

    // The invoice is confirmed and leaves the desk; it is the visit's claim now, so the unfinished
    // claim form no longer waits there either.
    EXPECT_TRUE(road.waitUntil([&] { return attentionCardOf(road, read->id) == nullptr; }));
    EXPECT_TRUE(road.waitUntil([&] { return attentionCardOf(road, form.id) == nullptr; }))
        << "the unfinished claim form still waits on the desk: " << formCardSays().toStdString();
    road.shoot(QStringLiteral("authorised-invoice-desk-confirmed"));

    // Her claims: the card counts what its list shows, the confirmed invoice among them, not yet sent.
    ASSERT_TRUE(road.openRecordOf(maria.name));
    QQuickItem *claimsCard = road.waitForItem(QStringLiteral("claimsRailCard"));
    ASSERT_NE(claimsCard, nullptr);
    const auto claimRows = [&] {
        QList<QQuickItem *> rows;
        road.itemWhere([&](const QQuickItem *item) {
            if (item->objectName() == u"claimRow")
                rows.append(const_cast<QQuickItem *>(item));
            return false;
        });
        return rows;
    };
    // The fixture's filed invoice of her first visit, and this one.
    const QString twoClaims = Road::text("mivra::PatientRailModel", "%n claim(s)", 2);
    EXPECT_TRUE(road.waitUntil([&] { return claimsCard->property("summary").toString() == twoClaims; }))
        << "the card reads " << claimsCard->property("summary").toString().toStdString();
    road.shoot(QStringLiteral("authorised-invoice-record"));
    road.click(claimsCard);
    EXPECT_TRUE(road.waitUntil([&] { return claimRows().size() == 2; }))
        << claimRows().size() << " claims listed, in " << road.shoot(QStringLiteral("authorised-invoice-claims-wrong")).toStdString();
    const auto rowOf = [&](const QUuid &id) -> QQuickItem * {
        for (QQuickItem *row : claimRows()) {
            if (row->property("invoiceId").toString().compare(id.toString(QUuid::WithoutBraces), Qt::CaseInsensitive) == 0)
                return row;
        }
        return nullptr;
    };
    ASSERT_NE(rowOf(read->id), nullptr) << "the confirmed invoice is not among her claims";
    EXPECT_EQ(rowOf(read->id)->property("badge").toString(), Road::text("PatientClaimListModel", "Not yet sent"));
    road.shoot(QStringLiteral("authorised-invoice-claims"));
    road.key(Qt::Key_Escape);
    ASSERT_TRUE(road.waitUntil([&] { return claimRows().isEmpty(); })) << "Escape left her claims open";

    // The desk: March's SeNaSa month waits to be sent, among the months awaiting from earlier and
    // on March's own page.
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Insurance")));
    ASSERT_NE(ledgerRowOf(road, QStringLiteral("SeNaSa")), nullptr)
        << "the desk lists no SeNaSa month, in " << road.shoot(QStringLiteral("authorised-invoice-no-ledger")).toStdString();
    road.shoot(QStringLiteral("authorised-invoice-ledger"));
    QQuickItem *previousMonth = road.waitForItem(QStringLiteral("previousMonth"));
    ASSERT_NE(previousMonth, nullptr);
    const QDate today = QDateTime::currentDateTime().date();
    for (int step = 0; step < (today.year() - 2026) * 12 + today.month() - 3; ++step)
        road.click(previousMonth);
    // The earlier months' row of the pages stepped through goes as March's own comes.
    QQuickItem *march = ledgerRowOf(road, QStringLiteral("SeNaSa"), QStringLiteral("mainLedger"));
    ASSERT_NE(march, nullptr) << "March's page lists no SeNaSa month, in "
                              << road.shoot(QStringLiteral("authorised-invoice-no-march")).toStdString();
    road.shoot(QStringLiteral("authorised-invoice-march"));

    // Its report, exported: the month is sent, and so is the claim.
    road.click(march);
    QQuickItem *exportReport = road.waitForItem(QStringLiteral("exportReportButton"));
    ASSERT_NE(exportReport, nullptr) << "the report never opened";
    ASSERT_TRUE(road.waitUntil([&] { return exportReport->isEnabled(); })) << "the report's Export PDF… stays off";
    QQuickItem *claimedTile = road.itemWhere([](const QQuickItem *item) {
        return item->property("title").toString() == Road::text("ClaimReportPage", "Claimed");
    });
    ASSERT_NE(claimedTile, nullptr);
    // RD$ 3,200.00 in either language's digits: the invoice, claimed once.
    EXPECT_EQ(claimedTile->property("amount").toString().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
              QStringLiteral("320000"));
    road.shoot(QStringLiteral("authorised-invoice-report"));
    road.click(exportReport);
    const QString reportPdf = acceptSaveDialog(road, QStringLiteral("march-report"));
    ASSERT_TRUE(QFileInfo(reportPdf).size() > 0) << "no report PDF at " << reportPdf.toStdString();
    ASSERT_TRUE(road.waitUntil([&] {
        read = practice.invoices().fetch(read->id);
        return read && read->submissionStatus == InsuranceClaimSubmissionStatus::sent && read->claimReportId;
    })) << "the exported report did not send the claim";
    std::optional<ClaimReport> report;
    for (const ClaimReport &stored : ClaimReportRepositorySQLite(practice.pool()).fetchAll()) {
        if (stored.id == *read->claimReportId)
            report = stored;
    }
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->insurer, QStringLiteral("SeNaSa"));
    EXPECT_EQ(Calendar::current().dayOf(report->periodStart), QDate(2026, 3, 1));
    EXPECT_EQ(report->claimCount, 1);
    EXPECT_EQ(report->amountClaimed, 3200.0);
    road.shoot(QStringLiteral("authorised-invoice-sent"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ClaimPaymentRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
