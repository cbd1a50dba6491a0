#include "Claims/ClaimsScreens.h"
#include "Claims/InvoicePages.h"
#include "Infrastructure/AppCurrency.h"

#include "InvoiceReading/InvoiceAuthorizationViewModel.h"
#include "InvoiceReading/InvoiceReviewDrafts.h"
#include "InvoiceReadingFixture.h"
#include "ClaimForms/PdfText.h"
#include "Crypto/AttachmentCrypto.h"
#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/DrawnBounds.h"
#include "TestSupport/QmlWarningCatcher.h"
#include "TestSupport/ScreenHarness.h"
#include "Waiting.h"

#include <QPainter>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <iostream>
#include <latch>

Q_IMPORT_QML_PLUGIN(Mivra_ClaimsPlugin)

namespace mivra::test {
namespace {

struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    const char *suffix;
};

void PrintTo(const Scheme &scheme, std::ostream *os)
{
    *os << scheme.suffix;
}

// The review sheet over a real database, shown the way the main window shows it.
class ReviewSheetScreenTest : public InvoiceReadingTest, public ::testing::WithParamInterface<Scheme>
{
protected:
    ScreenHarness harness{QString::fromLatin1(GetParam().language), GetParam().appearance};
    QmlWarningCatcher catcher{&harness.engine()};
    std::unique_ptr<ClaimsScreens> claims;
    QTemporaryDir hostFolder;
    std::shared_ptr<ScriptedReader> reader = std::make_shared<ScriptedReader>();
    std::shared_ptr<ProviderProfileRepositorySQLite> profiles;

    void SetUp() override
    {
        InvoiceReadingTest::SetUp();
        InvoicePages::setEncryptionKey(store->encryptionKey());
        profiles = std::make_shared<ProviderProfileRepositorySQLite>(pool);
        auto visits = std::make_shared<VisitRepositorySQLite>(pool);
        ClaimsScreens::Factories factories;
        factories.reviewViewModel = [this, visits] {
            return new InvoiceAuthorizationViewModel(invoices, patients, visits, reader, store, [] { return at(10); });
        };
        factories.claimsViewModel = [this] {
            return new PatientInsuranceClaimsViewModel(invoices, std::make_shared<ClaimReportRepositorySQLite>(pool));
        };
        factories.claimDetail = [this](const QUuid &invoiceID, bool isEditable) {
            return new PatientClaimDetailModel(invoices, store, invoiceID, isEditable);
        };
        factories.claimForm = [this, visits](const Visit &visit, const Patient &patient, const QList<Insurer> &accepted) {
            return std::make_unique<GenerateClaimViewModel>(
                visit, patient, accepted,
                GenerateClaimViewModel::Collaborators{profiles, invoices, patients, visits, store, [] { return at(12); }});
        };
        factories.printer = [](const QByteArray &, const QString &, const GenerateClaimScreenModel::PrintDone &done) {
            done(GenerateClaimScreenModel::PrintOutcome::printed);
        };
        claims = std::make_unique<ClaimsScreens>(std::move(factories));
    }

    void TearDown() override
    {
        InvoicePages::setEncryptionKey(std::nullopt);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(u'\n').toStdString();
    }

    // An invoice photographed on paper, sealed in the store, read with a doubtful amount.
    InsuranceInvoice storePhotographedInvoice()
    {
        QImage photo(1200, 1600, QImage::Format_RGB32);
        photo.fill(QColor(250, 248, 240));
        {
            QPainter painter(&photo);
            painter.setPen(Qt::black);
            QFont font = painter.font();
            font.setPixelSize(64);
            painter.setFont(font);
            painter.drawText(QRect(80, 120, 1040, 200), Qt::AlignLeft, QStringLiteral("ARS HUMANO"));
            font.setPixelSize(40);
            painter.setFont(font);
            painter.drawText(QRect(80, 400, 1040, 800), Qt::AlignLeft | Qt::TextWordWrap,
                             QStringLiteral("Paciente: María Altagracia Pérez\nConsulta\nTotal RD$ 1,500.00"));
        }
        const QString path = hostFolder.filePath(QStringLiteral("photo.jpg"));
        EXPECT_TRUE(photo.save(path, "JPEG"));
        const FileStorageManager::StoredFile stored = store->storeInsuranceInvoice(path);
        InsuranceInvoice invoice;
        invoice.id = QUuid::createUuid();
        invoice.filename = QStringLiteral("photo.jpg");
        invoice.fileSize = stored.size;
        invoice.contentType = QStringLiteral("public.jpeg");
        invoice.storagePath = stored.relativePath;
        invoice.attachedAt = at(3);
        invoice.updatedAt = at(3);
        invoice.status = InsuranceInvoiceStatus::needsReview;
        invoice.insurer = QStringLiteral("Humano");
        invoice.patientName = patient.name;
        invoice.serviceDate = visit.date;
        invoice.visitType = VisitType::consultation;
        invoice.rawOCRText = QStringLiteral("ARS HUMANO\nPaciente: María Altagracia Pérez\nTotal RD$ 1,500.00");
        invoice.fieldConfidence[InsuranceInvoiceFieldKey::amountClaimed] = 0.3;
        invoices->save(invoice, false);
        return invoice;
    }

    // The sheet as the main window holds it: in a Loader that has no size of its own.
    InvoiceAuthorizationSheetModel *open(const InsuranceInvoice &invoice, const QStringList &session = {},
                                         QSize window = {1100, 760})
    {
        QFile host(hostFolder.filePath(QStringLiteral("Host.qml")));
        EXPECT_TRUE(host.open(QIODevice::WriteOnly));
        host.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.UI\nimport Mivra.Claims\n"
                   "Rectangle {\n  id: host\n  required property var sheetModel\n  color: Theme.windowBackground\n"
                   "  Loader {\n    objectName: \"sheetLoader\"\n"
                   "    sourceComponent: InvoiceAuthorizationSheet { sheet: host.sheetModel; visible: true }\n  }\n}\n");
        host.close();
        auto *model = claims->makeReviewSheet(invoice.id.toString(QUuid::WithoutBraces), session, false, claims.get());
        EXPECT_NE(harness.show(QUrl::fromLocalFile(host.fileName()), window,
                               {{QStringLiteral("sheetModel"), QVariant::fromValue(model)}}),
                  nullptr)
            << catcher.warnings().join(u'\n').toStdString();
        EXPECT_TRUE(waitUntil([&] { return model->loaded(); }));
        return model;
    }

    // The claim form of a visit, shown as the main window shows it.
    GenerateClaimScreenModel *openClaimForm(const Visit &claimed)
    {
        QFile host(hostFolder.filePath(QStringLiteral("ClaimFormHost.qml")));
        EXPECT_TRUE(host.open(QIODevice::WriteOnly));
        host.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.UI\nimport Mivra.Claims\n"
                   "Rectangle {\n  required property var screens\n  color: Theme.windowBackground\n"
                   "  GenerateClaimView { id: sheet; objectName: \"claimForm\"; form: screens.makeClaimForm(sheet) }\n}\n");
        host.close();
        Patient stored = *patients->fetch(patient.id);
        claims->openClaimForm(claimed, stored, {Insurer::humano, Insurer::senasa});
        EXPECT_NE(harness.show(QUrl::fromLocalFile(host.fileName()), {1280, 860},
                               {{QStringLiteral("screens"), QVariant::fromValue(claims.get())}}),
                  nullptr)
            << catcher.warnings().join(u'\n').toStdString();
        QObject *sheet = harness.view()->rootObject()->findChild<QObject *>(QStringLiteral("claimForm"));
        auto *form = sheet ? sheet->property("form").value<GenerateClaimScreenModel *>() : nullptr;
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(waitUntil([&] { return form->claim()->profileLoaded(); }));
        }
        return form;
    }

    void shoot(const char *name)
    {
        const QString path = harness.saveScreenshot(QStringLiteral("%1-%2").arg(QLatin1String(name), QLatin1String(GetParam().suffix)));
        std::cout << "Screenshot: " << path.toStdString() << std::endl;
    }

    // Types as the keyboard does, one key at a time.
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, harness.view(), Qt::Key_unknown, c, Qt::NoModifier);
    }

    // By the items' visual tree: a repeater's rows are not its QObject children.
    static QQuickItem *findIn(QQuickItem *item, const QString &objectName)
    {
        if (item->objectName() == objectName)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, objectName))
                return found;
        }
        return nullptr;
    }

    QQuickItem *find(const char *objectName)
    {
        return findIn(harness.view()->contentItem(), QLatin1String(objectName));
    }
};

TEST_P(ReviewSheetScreenTest, ShowsEachStateOfTheSheet)
{
    const InsuranceInvoice invoice = storePhotographedInvoice();
    const InsuranceInvoice second = storePhotographedInvoice();
    auto *sheet = open(invoice, {invoice.id.toString(QUuid::WithoutBraces), second.id.toString(QUuid::WithoutBraces)});
    auto *pages = find("invoiceImage") ? find("invoiceImage")->property("pages").value<InvoicePages *>() : nullptr;
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(waitUntil([&] { return pages->state() == InvoicePages::State::shown; }));
    shoot("review-sheet-needs-check");

    sheet->setVisitQuery(QStringLiteral("María"));
    ASSERT_TRUE(waitUntil([&] { return sheet->searchResults()->count() > 0; }));
    shoot("review-sheet-searching");

    sheet->leaveUnlinked();
    sheet->setVisitQuery(QString());
    shoot("review-sheet-unlinked");

    sheet->setShowingBrowseVisits(true);
    shoot("review-sheet-browse");
    QTest::keyClick(harness.view(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->showingBrowseVisits()) << "Escape leaves the browser, not the sheet";

    sheet->selectVisitById(visit.id.toString());
    sheet->setAmountText(QStringLiteral("1,500"));
    shoot("review-sheet-ready");

    // Another invoice already authorised for the chosen visit: said under the visit.
    sheet->changeVisit();
    InsuranceInvoice claimed = storePhotographedInvoice();
    claimed.status = InsuranceInvoiceStatus::processed;
    claimed.linkedPatientId = patient.id;
    claimed.linkedVisitId = visit.id;
    claimed.amountClaimed = 1500;
    claimed.visitType = VisitType::consultation;
    claimed.reviewAuthorizedAt = at(9);
    invoices->savePreservingFilePayload(claimed);
    ASSERT_TRUE(claimed.isClaimReady());
    sheet->selectVisitById(visit.id.toString());
    ASSERT_TRUE(waitUntil([&] { return find("visitClaimWarning") && find("visitClaimWarning")->isVisible(); }));
    shoot("review-sheet-visit-claimed");

    // The sections under the disclosures: the fields read with confidence and the raw text.
    find("otherFieldsToggle")->setProperty("checked", true);
    find("rawTextToggle")->setProperty("checked", true);
    ScreenHarness::waitUntilSettled(*harness.view()); // the opened sections laid out
    auto *form = find("reviewForm")->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(form, nullptr);
    form->setProperty("contentY", std::max(0.0, form->property("contentHeight").toReal() - form->height()));
    shoot("review-sheet-other-fields");
}

// In a big window the sheet takes the room it asks for, in the smallest it fits the window, and
// at both everything it draws (the right column, the footer with "Confirm & Ready") lies inside it.
TEST_P(ReviewSheetScreenTest, TheSheetFitsWhatItDrawsInBigAndSmallWindows)
{
    const InsuranceInvoice invoice = storePhotographedInvoice();
    struct Case {
        QSize window;
        QSizeF sheet;
    };
    for (const Case &size : {Case{{1600, 1000}, {1120, 780}}, Case{{780, 520}, {780, 520}}}) {
        SCOPED_TRACE(testing::Message() << size.window.width() << "x" << size.window.height());
        open(invoice, {}, size.window);
        QObject *popup = find("sheetLoader")->property("item").value<QObject *>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }));
        EXPECT_EQ(QSizeF(popup->property("width").toReal(), popup->property("height").toReal()), size.sheet);
        auto *card = popup->property("background").value<QQuickItem *>();
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(card && content);
        EXPECT_EQ(test::itemsOutside(*card, *content).join(u'\n').toStdString(), "");
        EXPECT_EQ(test::itemsOutside(*harness.view()->contentItem(), *card).join(u'\n').toStdString(), "");
        QQuickItem *confirm = find("confirmButton");
        ASSERT_NE(confirm, nullptr);
        EXPECT_TRUE(test::sceneRect(*card).contains(test::sceneRect(*confirm)));
    }
}

// Typed into the real sheet: the amount as the doctor writes it, the visit found by search,
// confirmed with Return.
TEST_P(ReviewSheetScreenTest, AReviewTypedIntoTheSheetIsAuthorised)
{
    const InsuranceInvoice invoice = storePhotographedInvoice();
    auto *sheet = open(invoice);
    QSignalSpy authorized(claims.get(), &ClaimsScreens::invoicesReviewed);

    QQuickItem *search = find("visitSearchField");
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    type(QStringLiteral("Altagracia"));
    ASSERT_TRUE(waitUntil([&] { return sheet->searchResults()->count() == 1; }));
    sheet->selectVisitById(sheet->searchResults()->rows().first().visit.id.toString());

    QQuickItem *amount = find("amountField");
    ASSERT_NE(amount, nullptr) << "the amount needs the doctor's check";
    amount->forceActiveFocus();
    // As the doctor writes fifteen hundred in the screen's language: "1,500" in English.
    const QString typed = QLocale().decimalPoint() == QStringLiteral(".") ? QStringLiteral("1,500")
                                                                          : QLocale().toString(1500.0, 'f', 2);
    type(typed);
    ASSERT_TRUE(sheet->canCommit()) << sheet->missingRequirementsHelp().toStdString();
    EXPECT_EQ(find("amountFact")->property("text").toString(), AppCurrency::format(1500, 2));

    // Return is the sheet's default action.
    QTest::keyClick(harness.view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return authorized.count() == 1; }));
    const InsuranceInvoice saved = stored(invoice.id);
    EXPECT_EQ(saved.amountClaimed, 1500.0);
    EXPECT_EQ(saved.linkedVisitId, visit.id);
    EXPECT_EQ(saved.status, InsuranceInvoiceStatus::processed);
}

TEST_P(ReviewSheetScreenTest, ShowsAPatientsClaims)
{
    const InsuranceInvoice invoice = storePhotographedInvoice();
    InsuranceInvoice claim = invoice;
    claim.status = InsuranceInvoiceStatus::processed;
    claim.amountClaimed = 1500.0;
    claim.linkedPatientId = patient.id;
    claim.linkedVisitId = visit.id;
    claim.submissionStatus = InsuranceClaimSubmissionStatus::rejected;
    invoices->savePreservingFilePayload(claim);
    InsuranceInvoice second = storePhotographedInvoice();
    second.status = InsuranceInvoiceStatus::processed;
    second.insurer = QStringLiteral("Senasa");
    second.amountClaimed = 2350.5;
    second.linkedPatientId = patient.id;
    second.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(second);

    QFile host(hostFolder.filePath(QStringLiteral("ClaimsHost.qml")));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.UI\nimport Mivra.Claims\n"
               "Rectangle {\n  id: host\n  required property var claimsModel\n  color: Theme.windowBackground\n"
               "  Loader {\n    objectName: \"claimsLoader\"\n"
               "    sourceComponent: PatientInsuranceClaimsView { objectName: \"claimsList\"; claims: host.claimsModel; visible: true }\n"
               "  }\n}\n");
    host.close();
    auto *model = claims->makePatientClaims(patient.id.toString(QUuid::WithoutBraces), patient.name, claims.get());
    ASSERT_NE(harness.show(QUrl::fromLocalFile(host.fileName()), {800, 700},
                           {{QStringLiteral("claimsModel"), QVariant::fromValue(model)}}),
              nullptr);
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 2; }));
    shoot("patient-claims");
    // The list changes nothing: it closes, it does not cancel.
    ASSERT_NE(find("claimsListClose"), nullptr);
    EXPECT_EQ(find("claimsListClose")->property("text").toString(),
              QCoreApplication::translate("PatientInsuranceClaimsView", "Close"));

    // Held in a Loader without a size, as the main window holds it, the sheet still takes its size.
    QObject *list = find("claimsLoader")->property("item").value<QObject *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(QSizeF(list->property("width").toReal(), list->property("height").toReal()), QSizeF(620, 640));

    // A row opens its claim's detail.
    ASSERT_NE(list, nullptr);
    QSignalSpy chosen(list, SIGNAL(claimChosen(QString,bool)));
    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = find("claimRow")) != nullptr; }));
    QTest::mouseClick(harness.view(), Qt::LeftButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), model->data(model->index(0), PatientClaimListModel::InvoiceIdRole).toString());
}

// A filed claim's detail: read-only with its menu, then in the edit form with a typed amount, then
// with the review sheet of "Change Patient…" over it.
TEST_P(ReviewSheetScreenTest, ShowsAClaimsDetailReadOnlyEditedAndRelinked)
{
    InsuranceInvoice claim = storePhotographedInvoice();
    claim.status = InsuranceInvoiceStatus::processed;
    claim.amountClaimed = 1500.0;
    claim.memberId = QStringLiteral("00112345678");
    claim.linkedPatientId = patient.id;
    claim.linkedVisitId = visit.id;
    invoices->savePreservingFilePayload(claim);

    QFile host(hostFolder.filePath(QStringLiteral("DetailHost.qml")));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.UI\nimport Mivra.Claims\n"
               "Rectangle {\n  id: host\n  required property var detailModel\n  required property var screens\n"
               "  color: Theme.windowBackground\n"
               "  Loader {\n    objectName: \"detailLoader\"\n"
               "    sourceComponent: PatientClaimDetailView { detail: host.detailModel; claims: host.screens; visible: true }\n"
               "  }\n}\n");
    host.close();
    auto *model = claims->makeClaimDetail(claim.id.toString(QUuid::WithoutBraces), true, claims.get());
    // A big window, the sheet held in a Loader without a size, as the main window holds it.
    ASSERT_NE(harness.show(QUrl::fromLocalFile(host.fileName()), {1600, 1000},
                           {{QStringLiteral("detailModel"), QVariant::fromValue(model)},
                            {QStringLiteral("screens"), QVariant::fromValue(claims.get())}}),
              nullptr)
        << catcher.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return model->hasInvoice(); }));
    ASSERT_TRUE(model->canEdit());
    shoot("claim-detail");
    QObject *sheet = find("detailLoader")->property("item").value<QObject *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(QSizeF(sheet->property("width").toReal(), sheet->property("height").toReal()), QSizeF(960, 720));
    auto *card = sheet->property("background").value<QQuickItem *>();
    auto *content = sheet->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(card && content);
    EXPECT_EQ(test::itemsOutside(*card, *content).join(u'\n').toStdString(), "");

    model->beginEditing();
    model->setAmountText(QStringLiteral("1,500"));
    shoot("claim-detail-editing");
    EXPECT_EQ(test::itemsOutside(*card, *content).join(u'\n').toStdString(), "");
    model->cancelEditing();

    settled(model->changePatient());
    ASSERT_FALSE(model->reviewInvoiceId().isEmpty());
    shoot("claim-detail-change-patient");

    settled(model->reviewEnded()); // the sheet closed without a new link
    ASSERT_TRUE(waitUntil([&] { return stored(claim.id).status == InsuranceInvoiceStatus::processed && model->canEdit(); }));
}

// The interactive viewer: a quarter turn, then a double-click zooms in about the pointer.
TEST_P(ReviewSheetScreenTest, ShowsTheInvoiceTurnedAndZoomed)
{
    const InsuranceInvoice invoice = storePhotographedInvoice();
    QFile host(hostFolder.filePath(QStringLiteral("ViewerHost.qml")));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.write("import QtQuick\nimport Mivra.UI\nimport Mivra.Claims\n"
               "Rectangle {\n  required property string fileUrl\n  color: Theme.windowBackground\n"
               "  InvoiceImageView { objectName: \"viewer\"; anchors.fill: parent; anchors.margins: 16;"
               " url: fileUrl; isInteractive: true; rotationQuarterTurns: 1 }\n}\n");
    host.close();
    ASSERT_NE(harness.show(QUrl::fromLocalFile(host.fileName()), {640, 520},
                           {{QStringLiteral("fileUrl"), store->existingInsuranceInvoiceURL(invoice.storagePath).value()}}),
              nullptr)
        << catcher.warnings().join(u'\n').toStdString();
    auto *pages = find("viewer")->property("pages").value<InvoicePages *>();
    ASSERT_TRUE(waitUntil([&] { return pages->state() == InvoicePages::State::shown; }));
    shoot("invoice-viewer-turned");

    const QPoint point(545, 150); // on the insurer's name
    QTest::mouseDClick(harness.view(), Qt::LeftButton, {}, point);
    shoot("invoice-viewer-zoomed");
}


// The practice's profile as the doctor set it up: two insurers, their provider codes, the price
// of a consultation.
void storeProfile(ProviderProfileRepositorySQLite &profiles, const QDateTime &updatedAt)
{
    ProviderProfile profile;
    profile.id = QUuid::createUuid();
    profile.doctorName = QStringLiteral("Dra. Carmen Féliz");
    profile.healthProviderName = QStringLiteral("Centro Médico Las Palmas");
    profile.acceptedInsurers = {Insurer::humano, Insurer::senasa};
    profile.insurerProviderCodes.insert(Insurer::humano, QStringLiteral("PSS-4471"));
    profile.visitTypePrices.insert(VisitType::consultation, QStringLiteral("1,500.00"));
    profile.updatedAt = updatedAt;
    profiles.save(profile, false);
}

// A reviewed invoice becomes its visit's claim form: typed into the real sheet and linked to a
// visit two years old, found by search past the practice's 200 newest; the claim form of that
// visit filled, saved and exported; the saved PDF read back as an insurer's clerk would.
TEST_P(ReviewSheetScreenTest, AReviewedInvoiceBecomesTheExportedClaimForm)
{
    storeProfile(*profiles, at(1));
    const Visit olderVisit = makeVisit(patient.id, at(1).addYears(-2));
    const Patient other = makePatient(QStringLiteral("Juan Bautista Rosario"), at(1));
    patients->save(other, false);
    pool->write([&](SQLite::Database &db) {
        DatabaseRecord::insert(db, VisitRecord(olderVisit));
        for (int i = 0; i < 200; ++i)
            DatabaseRecord::insert(db, VisitRecord(makeVisit(other.id, at(3).addSecs(i * 60))));
    });
    const InsuranceInvoice invoice = storePhotographedInvoice();
    auto *sheet = open(invoice);
    ASSERT_EQ(sheet->viewModel().recentVisits().size(), 200);

    QQuickItem *search = find("visitSearchField");
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    type(QStringLiteral("Altagracia"));
    QQuickItem *olderRow = nullptr;
    const QString olderId = olderVisit.id.toString(QUuid::WithoutBraces);
    std::function<QQuickItem *(QQuickItem *)> rowOf = [&](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == QLatin1String("searchResultRow") && item->isVisible()
            && item->property("visitId").toString().contains(olderId))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = rowOf(child))
                return found;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return (olderRow = rowOf(harness.view()->contentItem())) != nullptr; }))
        << "the visit two years back is not among the results";
    QTest::mouseClick(harness.view(), Qt::LeftButton, {},
                      olderRow->mapToScene(QPointF(olderRow->width() / 2, olderRow->height() / 2)).toPoint());
    ASSERT_TRUE(sheet->hasSelectedVisit());
    ASSERT_EQ(sheet->selectedVisit()->id, olderVisit.id);

    QQuickItem *amount = find("amountField");
    ASSERT_NE(amount, nullptr);
    amount->forceActiveFocus();
    // Fifteen hundred as the doctor writes it in the screen's language.
    type(QLocale().decimalPoint() == QStringLiteral(".") ? QStringLiteral("1,500") : QLocale().toString(1500.0, 'f', 2));
    ASSERT_TRUE(sheet->canCommit()) << sheet->missingRequirementsHelp().toStdString();
    QSignalSpy authorized(claims.get(), &ClaimsScreens::invoicesReviewed);
    QTest::keyClick(harness.view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return authorized.count() == 1; }));
    EXPECT_EQ(stored(invoice.id).linkedVisitId, olderVisit.id);
    EXPECT_EQ(stored(invoice.id).amountClaimed, 1500.0);

    // The visit editor of the older visit hands it over with the insurer chosen there.
    Visit claimed = olderVisit;
    claimed.insurer = Insurer::humano;
    GenerateClaimScreenModel *form = openClaimForm(claimed);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(waitUntil([&] { return form->previewState() == GenerateClaimScreenModel::PreviewState::shown; }));
    EXPECT_EQ(form->claim()->code(), QStringLiteral("PSS-4471"));

    // A second line, typed cell by cell with the keyboard.
    QQuickItem *cell = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cell = find("lineItemCell")) != nullptr; }));
    QList<QQuickItem *> cells;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("lineItemCell") && item->isVisible())
            cells.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(harness.view()->contentItem());
    const QVariantList columns = form->lineItemColumns();
    const auto columnOf = [&](const QString &key) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).toMap().value(QStringLiteral("key")) == key)
                return i;
        }
        return -1;
    };
    const int description = columnOf(QStringLiteral("description"));
    ASSERT_GE(description, 0);
    // A screen reader tells the cells apart: each is named by its column and its row.
    const auto accessibleName = [](const QQuickItem *item) {
        for (const QObject *child : item->children()) {
            if (child->inherits("QQuickAccessibleAttached"))
                return child->property("name").toString();
        }
        return QString();
    };
    QHash<QString, int> named;
    for (int i = 0; i < cells.size(); ++i) {
        const QString name = accessibleName(cells.at(i));
        EXPECT_FALSE(named.contains(name)) << "cells " << named.value(name) << " and " << i << " are both read as "
                                           << name.toStdString();
        named.insert(name, i);
    }
    EXPECT_EQ(accessibleName(cells.at(columns.size() + description)),
              QCoreApplication::translate("LineItemTable", "%1, row %2")
                  .arg(columns.at(description).toMap().value(QStringLiteral("label")).toString())
                  .arg(2));
    cells.at(columns.size() + description)->forceActiveFocus();
    type(QStringLiteral("Sonografía pélvica"));
    QTest::keyClick(harness.view(), Qt::Key_Tab);
    // Tab moves along the row to the next cell; the claimed amount is typed in its own cell.
    cells.at(columns.size() + columnOf(QStringLiteral("claimedAmount")))->forceActiveFocus();
    type(QStringLiteral("2,000")); // as the form prints it, in either language
    EXPECT_TRUE(waitUntil([&] { return form->showsTotal(); }));
    EXPECT_EQ(find("totalText")->property("text").toString(), GenerateClaimViewModel::formatAmount(3500));
    // The preview shown before stays up while the new line is drawn: wait for the one that has it.
    ASSERT_TRUE(waitUntil([&] { return form->previewIsCurrent(); }));
    ASSERT_EQ(form->previewState(), GenerateClaimScreenModel::PreviewState::shown);
    shoot("claim-form-filled");
    // Further down the editor: the insurer's own sections and the procedures table.
    auto *editorView = find("claimEditor")->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(editorView, nullptr);
    editorView->setProperty("contentY", 760);
    shoot("claim-form-sections");
    QQuickItem *toggle = find("claimToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
              Theme::instance()->primaryText())
        << "the toggle's label reads on the sheet in either appearance";
    // The insurer's choices stay within their section: side by side while they fit, else in a menu
    // (the service type's long "Procedimiento Ambulatorio" does not fit).
    QQuickItem *editor = find("claimEditor");
    bool fellBack = false;
    std::function<void(QQuickItem *)> checkChoices = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("segmentedChoice") && item->isVisible()) {
            // Whole (a squeezed track still draws its segments at full size) and within the
            // field's row, which is as wide as its section.
            QQuickItem *row = item->parentItem();
            EXPECT_LE(item->x() + item->implicitWidth(), row->width());
        }
        if (item->objectName() == QLatin1String("segmentedChoiceMenu") && item->isVisible())
            fellBack = true;
        for (QQuickItem *child : item->childItems())
            checkChoices(child);
    };
    checkChoices(editor);
    EXPECT_TRUE(fellBack);
    editorView->setProperty("contentY", 1500);
    shoot("claim-form-procedures");

    // Export: the claim is saved first, then offered under the insurer's and the patient's name.
    QSignalSpy exporting(form, &GenerateClaimScreenModel::exportRequested);
    QSignalSpy finished(form, &GenerateClaimScreenModel::actionFinished);
    QQuickItem *exportButton = find("exportButton");
    ASSERT_NE(exportButton, nullptr);
    exportButton->forceActiveFocus();
    QTest::keyClick(harness.view(), Qt::Key_Space);
    EXPECT_FALSE(form->canAct()) << "off at the press";
    ASSERT_TRUE(waitUntil([&] { return exporting.size() == 1; }));
    EXPECT_EQ(exporting.first().first().toString(), displayName(Insurer::humano) + QStringLiteral(" - ") + patient.name);
    const QString path = hostFolder.filePath(QStringLiteral("exported.pdf"));
    form->writeExport(QUrl::fromLocalFile(path).toString());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = test::layoutText(file.readAll());
    for (const QString &expected : {QStringLiteral("María Altagracia"), QStringLiteral("Pérez"), QStringLiteral("PSS-4471"),
                                    QStringLiteral("Sonografía pélvica"), QStringLiteral("1,500.00"),
                                    QStringLiteral("2,000"), QStringLiteral("3,500.00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " missing from:\n" << text.toStdString();
    const QList<InsuranceInvoice> saved = invoices->fetchByLinkedVisitId(olderVisit.id);
    const auto generated = std::find_if(saved.begin(), saved.end(), [](const InsuranceInvoice &i) { return i.formDataJSON.has_value(); });
    ASSERT_NE(generated, saved.end());
    EXPECT_EQ(generated->amountClaimed, 3500.0);
    EXPECT_TRUE(form->showsSaved());
    // The claim as it was saved, sealed in the store: the same pages as the exported file.
    const std::optional<QString> sealed = store->existingInsuranceInvoiceURL(generated->storagePath);
    ASSERT_TRUE(sealed.has_value());
    const QString savedText = test::layoutText(AttachmentCrypto::readFileDecryptingIfNeeded(*sealed, store->encryptionKey()));
    for (const QString &expected : {QStringLiteral("María Altagracia"), QStringLiteral("1,500.00"), QStringLiteral("3,500.00"),
                                    olderVisit.date.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))})
        EXPECT_TRUE(savedText.contains(expected)) << expected.toStdString() << " missing from:\n" << savedText.toStdString();
}

// The claim form's other faces: without an insurer, with a preview that could not be drawn, and
// while a save runs.
TEST_P(ReviewSheetScreenTest, ShowsTheClaimFormsStates)
{
    storeProfile(*profiles, at(1));
    GenerateClaimScreenModel *form = openClaimForm(visit);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->hasInsurer());
    EXPECT_FALSE(find("saveButton")->isEnabled());
    shoot("claim-form-empty");

    form->setPreviewRenderer([](const InsurerFormRenderer::PreviewRequest &) { return std::optional<QByteArray>(); });
    form->chooseInsurer(QStringLiteral("humano"));
    ASSERT_TRUE(waitUntil([&] { return form->previewState() == GenerateClaimScreenModel::PreviewState::failed; }));
    EXPECT_TRUE(find("previewFailed")->isVisible());
    shoot("claim-form-preview-failed");
    // The failure is logged as such; nothing else went wrong.
    EXPECT_EQ(catcher.warnings().size(), 1) << catcher.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(catcher.warnings().value(0).contains(QStringLiteral("preview could not be drawn")));
    catcher.clear();

    // An amount written the other way round: nothing is saved until it is mended, and the
    // toolbar says why.
    form->setPreviewRenderer(&InsurerFormRenderer::preview);
    form->setCell(1, QStringLiteral("claimedAmount"), QStringLiteral("1.500,00"));
    ASSERT_TRUE(waitUntil([&] { return find("actionBlockedReason") && find("actionBlockedReason")->isVisible(); }));
    EXPECT_FALSE(find("saveButton")->isEnabled());
    EXPECT_FALSE(find("printButton")->isEnabled());
    EXPECT_FALSE(find("exportButton")->isEnabled());
    shoot("claim-form-amount-refused");
    form->setCell(1, QStringLiteral("claimedAmount"), QString());
    EXPECT_TRUE(find("saveButton")->isEnabled());

    // A save held up behind another write of the database: the toolbar shows it running.
    std::latch writing(1);
    std::latch release(1);
    // The holder waits on a thread of its own: Qt's raster painter splits its fills over the global
    // pool, which on two cores has two threads, one of them taken by the held-up save itself.
    QThreadPool holderThread;
    QFuture<void> holder = QtConcurrent::run(&holderThread, [&] {
        pool->write([&](SQLite::Database &) {
            writing.count_down();
            release.wait();
        });
    });
    writing.wait();
    // The holder lets go however the test ends.
    auto letGo = qScopeGuard([&] {
        release.count_down();
        holder.waitForFinished();
    });
    form->saveClaim();
    ASSERT_TRUE(waitUntil([&] { return form->claim()->saving(); }));
    EXPECT_TRUE(find("savingIndicator")->isVisible());
    EXPECT_FALSE(find("printButton")->isEnabled());
    shoot("claim-form-saving");
    letGo.dismiss();
    release.count_down();
    holder.waitForFinished();
    QSignalSpy closing(form, &GenerateClaimScreenModel::closeRequested);
    ASSERT_TRUE(waitUntil([&] { return !form->busy(); }));
}


// The claim form worked with the keyboard alone: Tab reaches the insurer picker, Space opens it,
// the arrows and Return choose an insurer, and Return saves the claim.
TEST_P(ReviewSheetScreenTest, TheClaimFormWorksWithTheKeyboardAlone)
{
    storeProfile(*profiles, at(1));
    GenerateClaimScreenModel *form = openClaimForm(visit);
    ASSERT_NE(form, nullptr);
    QSignalSpy closing(form, &GenerateClaimScreenModel::closeRequested);
    QQuickItem *picker = find("insurerPickerButton");
    ASSERT_NE(picker, nullptr);
    QStringList walked;
    for (int presses = 0; presses < 12 && !picker->hasActiveFocus(); ++presses) {
        QTest::keyClick(harness.view(), Qt::Key_Tab);
        QQuickItem *focused = harness.view()->activeFocusItem();
        walked.append(focused ? focused->objectName() + u':' + QString::fromLatin1(focused->metaObject()->className())
                              : QStringLiteral("none"));
    }
    ASSERT_TRUE(picker->hasActiveFocus()) << "Tab never reached the insurer: " << walked.join(u' ').toStdString();

    QTest::keyClick(harness.view(), Qt::Key_Space);
    ScreenHarness::waitUntilSettled(*harness.view()); // the menu open
    // "No insurer", then the first accepted insurer.
    QTest::keyClick(harness.view(), Qt::Key_Down);
    QTest::keyClick(harness.view(), Qt::Key_Down);
    QTest::keyClick(harness.view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return form->hasInsurer(); })) << "the menu chose nothing";
    EXPECT_EQ(form->insurerKey(), QStringLiteral("humano"));
    EXPECT_EQ(closing.size(), 0) << "Return in the menu chose an insurer; it did not save";

    ScreenHarness::waitUntilSettled(*harness.view()); // the menu gone
    QTest::keyClick(harness.view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closing.size() == 1; })) << "Return saves the claim";
    EXPECT_EQ(invoices->fetchByLinkedVisitId(visit.id).size(), 1);
}

// Export through the file picker itself: it opens over the sheet offering the claim under its
// suggested name, and the PDF is written in the folder and under the name the doctor chose.
TEST_P(ReviewSheetScreenTest, ExportGoesThroughTheFilePicker)
{
    storeProfile(*profiles, at(1));
    Visit claimed = visit;
    claimed.insurer = Insurer::humano;
    GenerateClaimScreenModel *form = openClaimForm(claimed);
    ASSERT_NE(form, nullptr);
    QObject *dialog = nullptr;
    for (QObject *child : harness.view()->rootObject()->findChildren<QObject *>()) {
        if (child->inherits("QQuickFileDialog"))
            dialog = child;
    }
    ASSERT_NE(dialog, nullptr);
    QSignalSpy finished(form, &GenerateClaimScreenModel::actionFinished);
    QSignalSpy exporting(form, &GenerateClaimScreenModel::exportRequested);
    form->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return exporting.size() == 1; })) << form->errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); })) << catcher.warnings().join(u'\n').toStdString();
    const QString suggested = form->exportFileUrl().fileName();
    QQuickItem *name = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (name = find("fileNameTextField")) != nullptr && name->isVisible(); }));
    EXPECT_EQ(name->property("text").toString(), suggested);
    shoot("claim-form-export-picker");

    dialog->setProperty("currentFolder", QUrl::fromLocalFile(hostFolder.path()));
    ScreenHarness::waitUntilSettled(*harness.view()); // the folder listed
    name->forceActiveFocus();
    name->setProperty("text", QString());
    type(suggested); // the picker empties the name when the folder changes
    QTest::keyClick(harness.view(), Qt::Key_Return);
    QMetaObject::invokeMethod(dialog, "accept"); // its Save button
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    EXPECT_TRUE(form->errorMessage().isEmpty()) << form->errorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(hostFolder.filePath(suggested)));
}

// "Add insurer…" opens the settings under the modal claim form: the form steps aside, keeping what
// was typed, and comes back once the settings are left.
TEST_P(ReviewSheetScreenTest, AddInsurerStepsAsideForTheSettings)
{
    storeProfile(*profiles, at(1));
    GenerateClaimScreenModel *form = openClaimForm(visit);
    ASSERT_NE(form, nullptr);
    form->claim()->setMemberId(QStringLiteral("00112345678"));
    QObject *sheet = harness.view()->rootObject()->findChild<QObject *>(QStringLiteral("claimForm"));
    ASSERT_TRUE(sheet->property("visible").toBool());
    QSignalSpy settings(claims.get(), &ClaimsScreens::insuranceSettingsRequested);

    // The menu's last entry, with the keyboard: "No insurer", the two accepted insurers, "Add insurer…".
    find("insurerPickerButton")->forceActiveFocus();
    QTest::keyClick(harness.view(), Qt::Key_Space);
    ScreenHarness::waitUntilSettled(*harness.view()); // the menu open
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(harness.view(), Qt::Key_Down);
    QTest::keyClick(harness.view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return settings.size() == 1; }));
    EXPECT_TRUE(form->parked());
    EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); })) << "the settings would open behind it";

    claims->settingsLeft();
    EXPECT_TRUE(waitUntil([&] { return sheet->property("visible").toBool(); }));
    EXPECT_FALSE(form->parked());
    EXPECT_EQ(form->claim()->memberId(), QStringLiteral("00112345678"));
}

// The claim form's question after a save, in its 420 px alert: the title wraps and shows whole.
TEST_P(ReviewSheetScreenTest, TheDefaultsQuestionAfterASaveShowsWhole)
{
    QFile host(hostFolder.filePath(QStringLiteral("AlertHost.qml")));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.write("import QtQuick\nimport QtQuick.Controls\nimport Mivra.UI\n"
               "Rectangle {\n  color: Theme.windowBackground\n"
               "  AlertDialog {\n    objectName: \"defaultsAlert\"\n    visible: true\n"
               "    title: qsTranslate(\"GenerateClaimView\", \"Make these the default for future claims?\")\n"
               "    message: \"Patient: member number\"\n"
               "    SecondaryButton { text: \"Just this claim\" }\n  }\n}\n");
    host.close();
    ASSERT_NE(harness.show(QUrl::fromLocalFile(host.fileName()), {1024, 420}), nullptr);
    QQuickItem *title = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QObject *alert = harness.view()->contentItem()->findChild<QObject *>(QStringLiteral("defaultsAlert"));
        title = alert ? alert->property("header").value<QQuickItem *>() : nullptr;
        return title && title->isVisible() && title->width() > 0;
    }));
    ScreenHarness::waitUntilSettled(*harness.view());
    shoot("claim-defaults-question");
    EXPECT_FALSE(title->property("truncated").toBool())
        << "cut: " << title->property("text").toString().toStdString();
    EXPECT_LE(title->property("contentWidth").toReal(), title->width() - title->property("leftPadding").toReal()
                                                             - title->property("rightPadding").toReal() + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ReviewSheetScreenTest,
                         ::testing::Values(Scheme{"en", Theme::Light, "en-light"}, Scheme{"es", Theme::Dark, "es-dark"},
                                           Scheme{"en", Theme::Dark, "en-dark"}, Scheme{"es", Theme::Light, "es-light"}));

} // namespace
} // namespace mivra::test
