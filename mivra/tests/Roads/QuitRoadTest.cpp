// Quitting in the middle of the doctor's work, each way the application can be ended: the window's
// close button, the Quit command and SIGTERM (logout, shutdown). The words typed into a visit's
// notes an instant before are stored, with the rest of the notes, once the application has ended;
// so is a claim form saved an instant before, whole, with its PDF, and a signature drawn an
// instant before in the settings, and a reminder created an instant before.
#include "MariaVisit.h"
#include "PracticeProfile.h"
#include "RoadHarness.h"

#include "Container/MivraContainer.h"
#include "Domain/RichText.h"
#include "Files/FileStorageManager.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/ProviderProfileRepository.h"
#include "Repositories/VisitRepository.h"
#include "Shell/AppWindows.h"
#include "Shell/QuitController.h"
#include "Shell/SystemQuitRequests.h"
#include "TestSupport/FixturePractice.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace mivra::test {
namespace {

enum class QuitWay { closeWindow, quitCommand, sigterm };

class QuitRoadTest : public ::testing::TestWithParam<QuitWay>
{
};

TEST_P(QuitRoadTest, NotesTypedAnInstantBeforeAreStored)
{
    Road road;
    // As the application's quit does before its event loop ends.
    road.onQuit([] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->handle())
                window->close();
        }
    });
    const SystemQuitRequests systemQuit(road.quitController());

    ASSERT_TRUE(road.clickText(road.practice().maria.name));
    const QString headache = QStringLiteral("cefalea de tres días");
    std::optional<Visit> found;
    for (const Visit &visit : road.practice().visitsNewestFirst) {
        if (visit.richNotes.plainText().contains(headache))
            found = visit;
    }
    ASSERT_TRUE(found);
    const Visit visit = *found;
    QQuickItem *card = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        return (card = road.itemWhere([&](const QQuickItem *item) {
                    return item->property("notesPreview").toString().contains(headache);
                })) != nullptr;
    }));
    road.click(card);
    QQuickItem *notes = road.waitForItem(QStringLiteral("notesEditor"));
    ASSERT_NE(notes, nullptr);
    road.click(notes);
    road.key(Qt::Key_End, Qt::ControlModifier);
    road.type(QStringLiteral(" Ultima palabra"));

    switch (GetParam()) {
    case QuitWay::closeWindow:
        road.window().close();
        // What the platform reports from its event loop, which a road does not run.
        Q_EMIT qGuiApp->lastWindowClosed();
        break;
    case QuitWay::quitCommand:
        road.windows().quit();
        break;
    case QuitWay::sigterm:
        ::raise(SIGTERM);
        break;
    }
    ASSERT_TRUE(road.waitUntil([&] { return road.quitController().isQuitting(); })) << "the application never quit";
    road.endLikeTheApplication();

    const std::optional<Visit> stored = road.container().visitRepository().resolve()->fetch(visit.id);
    ASSERT_TRUE(stored);
    const QString text = stored->richNotes.plainText();
    EXPECT_TRUE(text.startsWith(visit.richNotes.plainText())) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u" Ultima palabra")) << "the last words were lost: " << text.toStdString();
}

// "Save claim" pressed, then Quit at once, while the claim's PDF is still being drawn.
TEST(QuitRoadTest, AClaimFormSavedAnInstantBeforeIsStoredWhole)
{
    Road road;
    addProviderProfile(road);
    ASSERT_NE(openMariasHeadacheVisit(road), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForItem(QStringLiteral("claimEditor")), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Save claim")));
    road.windows().quit();
    road.endLikeTheApplication();

    QList<InsuranceInvoice> claims;
    for (const InsuranceInvoice &invoice : road.container().insuranceInvoiceRepository().resolve()->fetchAll()) {
        if (invoice.formDataJSON)
            claims.append(invoice);
    }
    ASSERT_EQ(claims.size(), 1) << "the claim saved before the quit was dropped";
    const std::shared_ptr<FileStorageManager> files = road.container().fileStorageManager().resolve();
    EXPECT_TRUE(files->decryptedInsuranceInvoiceData(claims.first().storagePath).startsWith("%PDF"));
}

// A signature drawn and taken, then Quit at once, before the profile's save has waited its pause.
TEST(QuitRoadTest, ASignatureDrawnAnInstantBeforeIsStored)
{
    Road road;
    addProviderProfile(road);
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    road.click(road.waitForItem(QStringLiteral("railRow:signature")));
    road.click(road.waitForItem(QStringLiteral("drawSignature")));
    QQuickItem *pad = road.waitForItem(QStringLiteral("signaturePad"));
    ASSERT_NE(pad, nullptr) << "the drawing sheet never opened";
    const auto at = [&](qreal x, qreal y) { return pad->mapToScene(QPointF(pad->width() * x, pad->height() * y)).toPoint(); };
    QTest::mousePress(&road.window(), Qt::LeftButton, Qt::NoModifier, at(0.2, 0.5));
    QTest::mouseMove(&road.window(), at(0.5, 0.3));
    QTest::mouseRelease(&road.window(), Qt::LeftButton, Qt::NoModifier, at(0.8, 0.6));
    ASSERT_TRUE(road.waitUntil([&] { return !pad->property("isEmpty").toBool(); }));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("removeSignature")) != nullptr; }))
        << "the drawn signature never showed";
    road.windows().quit();
    road.endLikeTheApplication();

    const std::optional<ProviderProfile> stored = road.container().providerProfileRepository().resolve()->fetch();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->signatureImageData.value_or(QByteArray()).isEmpty()) << "the signature drawn before the quit was lost";
    EXPECT_EQ(stored->doctorName, QStringLiteral("Dra. Carmen Almonte"));
}

// "Create" pressed in the new reminder sheet, then Quit at once.
TEST(QuitRoadTest, AReminderCreatedAnInstantBeforeIsStored)
{
    Road road;
    const Patient &maria = road.practice().maria;
    ASSERT_TRUE(road.clickText(maria.name));
    ASSERT_TRUE(road.clickText(Road::text("PatientHeader", "Reminder")));
    QQuickItem *reason = road.waitForItem(QStringLiteral("reminderReason"));
    ASSERT_NE(reason, nullptr);
    road.click(reason);
    road.type(QStringLiteral("Llamar con resultados"));
    road.click(road.waitForItem(QStringLiteral("createButton")));
    road.windows().quit();
    road.endLikeTheApplication();

    const QList<ClinicalTimeline> stored = road.container().clinicalTimelineRepository().resolve()->fetchByPatientId(maria.id);
    ASSERT_EQ(stored.size(), 1) << "the reminder created before the quit was lost";
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitRoadTest,
                         ::testing::Values(QuitWay::closeWindow, QuitWay::quitCommand, QuitWay::sigterm),
                         [](const ::testing::TestParamInfo<QuitWay> &info) {
                             switch (info.param) {
                             case QuitWay::closeWindow:
                                 return "CloseWindow";
                             case QuitWay::quitCommand:
                                 return "QuitCommand";
                             case QuitWay::sigterm:
                                 return "Sigterm";
                             }
                             return "";
                         });

} // namespace
} // namespace mivra::test
