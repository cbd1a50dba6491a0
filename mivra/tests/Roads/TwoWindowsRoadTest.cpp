// Two main windows on one patient's record, as a doctor opens them from File › New Window: notes
// typed in either reach the other and none are lost; a visit or a follow-up deleted in one window
// is not left open, unmarked, in the other, where typing or saving would go nowhere; a claim form
// saved in one window is not silently replaced from the other, and shows as generated in both;
// words typed in one window's notes an instant before it moves to another patient stay with their
// visit; what is clicked or pressed in one window moves that window only; the New Window key works
// over an open claim form.
#include "MariaVisit.h"
#include "NewReminder.h"
#include "PracticeProfile.h"
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "Container/MivraContainer.h"
#include "Domain/RichText.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRevisionRepository.h"
#include "TestSupport/FixturePractice.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

// Each case's road, in the case's scheme; `first` is the main window shown at the start.
class TwoWindowsRoadTest : public ::testing::TestWithParam<Scheme>
{
protected:
    Road road{{QString::fromLatin1(GetParam().language), GetParam().appearance, GetParam().size}};
    QQuickWindow *const first = &road.window();
};

// Opens María's headache visit in the window driven and answers its id; null (the test has
// failed) when the visit editor never shows.
QUuid openHeadacheVisit(Road &road)
{
    if (!openMariasHeadacheVisit(road) || !road.waitForItem(QStringLiteral("notesEditor"))) {
        ADD_FAILURE() << "the visit editor never opened";
        return {};
    }
    return mariasHeadacheVisit(road.practice()).id;
}

// Types at the end of the notes, as the doctor does after clicking into them.
void typeAtEndOfNotes(Road &road, const QString &text)
{
    QQuickItem *notes = road.waitForItem(QStringLiteral("notesEditor"));
    ASSERT_NE(notes, nullptr);
    road.click(notes);
    road.key(Qt::Key_End, Qt::ControlModifier);
    road.type(text);
}

QString notesShown(Road &road)
{
    QQuickItem *notes = road.item(QStringLiteral("notesEditor"));
    return notes ? RichText::fromStoredText(notes->property("storedText").toString()).plainText() : QString();
}

QString notesStored(Road &road, const QUuid &visitId)
{
    const std::optional<Visit> visit = road.container().visitRepository().resolve()->fetch(visitId);
    return visit ? visit->richNotes.plainText() : QString();
}

// Notes typed in either window are stored, shown in the other, and build on each other: the last
// text holds both windows' words.
TEST_P(TwoWindowsRoadTest, NotesTypedInEitherWindowReachTheOther)
{
    const QUuid visitId = openHeadacheVisit(road);
    ASSERT_FALSE(visitId.isNull());
    typeAtEndOfNotes(road, QStringLiteral(" Tension alta"));

    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(openHeadacheVisit(road).isNull());
    ASSERT_TRUE(road.waitUntil([&] { return notesShown(road).contains(u"Tension alta"); }))
        << "the other window's words never showed here: " << notesShown(road).toStdString();
    typeAtEndOfNotes(road, QStringLiteral(" Control en dos semanas"));
    road.shoot(QStringLiteral("two-windows-notes"));
    ASSERT_TRUE(road.waitUntil([&] { return notesStored(road, visitId).contains(u"Control en dos semanas"); }));

    road.drive(first);
    ASSERT_TRUE(road.waitUntil([&] { return notesShown(road).contains(u"Control en dos semanas"); }))
        << "the second window's words never showed in the first: " << notesShown(road).toStdString();
    const QString stored = notesStored(road, visitId);
    EXPECT_TRUE(stored.contains(mariasHeadacheNotes) && stored.contains(u"Tension alta") && stored.contains(u"Control en dos semanas"))
        << stored.toStdString();
}

// The doctor types in María's visit, and a request from no window in particular (every window
// follows it) chooses José's visit: the words typed are stored in María's visit, not in José's.
TEST_P(TwoWindowsRoadTest, NotesTypedBeforeAnotherWindowMovesToAnotherPatientStayWithTheirVisit)
{
    const QUuid visitId = openHeadacheVisit(road);
    ASSERT_FALSE(visitId.isNull());
    const Patient &jose = road.practice().jose;
    std::optional<Visit> josesVisit;
    for (const Visit &visit : road.practice().visitsNewestFirst) {
        if (visit.patientId == jose.id)
            josesVisit = visit;
    }
    ASSERT_TRUE(josesVisit);
    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);

    road.drive(first);
    typeAtEndOfNotes(road, QStringLiteral(" Palabra final"));
    road.drive(second);
    EventBus::shared().send(AppEvent::visitSelected(*josesVisit));

    road.drive(first);
    ASSERT_TRUE(road.waitUntil([&] { return road.itemWithText(jose.name) != nullptr; })) << "this window never moved to José";
    road.shoot(QStringLiteral("two-windows-moved-to-jose"));
    EXPECT_TRUE(road.waitUntil([&] { return notesStored(road, visitId).endsWith(u" Palabra final"); }))
        << "the words typed in María's visit were lost: " << notesStored(road, visitId).toStdString();
    for (const Visit &visit : road.container().visitRepository().resolve()->fetchByPatientId(jose.id))
        EXPECT_FALSE(visit.richNotes.plainText().contains(u"Palabra final")) << "María's words went into José's visit";
}

// A visit deleted in one window while the other edits it: the other says so at once, and what is
// typed there afterwards goes into no visit.
TEST_P(TwoWindowsRoadTest, AVisitDeletedInOneWindowIsMarkedDeletedInTheOther)
{
    const QUuid visitId = openHeadacheVisit(road);
    ASSERT_FALSE(visitId.isNull());
    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(openHeadacheVisit(road).isNull());

    road.drive(first);
    road.click(road.waitForItem(QStringLiteral("visitOverflowMenu")));
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Delete visit")));
    ASSERT_NE(road.waitForSurface(Road::text("VisitEditorScreen", "Delete this visit?")), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Delete")));
    ASSERT_TRUE(road.waitUntil([&] { return !road.container().visitRepository().resolve()->fetch(visitId); }));

    road.drive(second);
    const QString deleted = Road::text("VisitEditorScreen", "This visit was deleted — notes are no longer saved");
    EXPECT_NE(road.waitForText(deleted), nullptr) << "the deleted visit stays open here as if it were stored";
    road.shoot(QStringLiteral("two-windows-visit-deleted"));
    const auto railRows = [&] {
        int rows = 0;
        road.itemWhere([&](const QQuickItem *item) {
            rows += QString::fromLatin1(item->metaObject()->className()).startsWith(u"VisitRailRow") ? 1 : 0;
            return false;
        });
        return rows;
    };
    EXPECT_TRUE(road.waitUntil([&] { return railRows() == 2; })) << "the rail lists " << railRows() << " visits, not the 2 left";
    QQuickItem *claim = road.item(QStringLiteral("generateClaimButton"));
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->isEnabled()) << "a claim can still be made for the deleted visit";

    typeAtEndOfNotes(road, QStringLiteral(" Texto tardio"));
    road.waitUntil([&] { return road.itemWithText(deleted) != nullptr; });
    for (const Visit &visit : road.container().visitRepository().resolve()->fetchByPatientId(road.practice().maria.id))
        EXPECT_FALSE(visit.richNotes.plainText().contains(u"Texto tardio")) << "typed text went into another visit";
    EXPECT_NE(notesShown(road).indexOf(u"Texto tardio"), -1) << "the typed text left the screen";
}

// A reminder open in both windows and deleted in one: the other's detail closes rather than offer
// a save that would store nothing.
TEST_P(TwoWindowsRoadTest, AFollowUpDeletedInOneWindowClosesItsDetailInTheOther)
{
    const Patient &maria = road.practice().maria;
    ASSERT_TRUE(createReminder(road, maria, QStringLiteral("Llamar con resultados")));
    const auto reminderRow = [&] {
        return road.itemWhere([](const QQuickItem *item) {
            const auto *content = item->property("contentItem").value<QQuickItem *>();
            return item->objectName() == u"followUpRow" && content
                   && content->property("title").toString().contains(u"Llamar con resultados");
        });
    };
    ASSERT_TRUE(road.waitUntil([&] { return reminderRow() != nullptr; })) << "the reminder never reached the rail";

    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(road.openRecordOf(maria.name));
    ASSERT_TRUE(road.waitUntil([&] { return reminderRow() != nullptr; }));
    road.click(reminderRow());
    ASSERT_NE(road.waitForItem(QStringLiteral("reminderNote")), nullptr) << "the reminder's detail never opened";

    road.drive(first);
    road.click(reminderRow());
    road.click(road.waitForItem(QStringLiteral("detailDelete")));
    ASSERT_NE(road.waitForSurface(Road::text("Mivra", "Delete")), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("Mivra", "Delete")));
    ASSERT_TRUE(road.waitUntil([&] {
        return road.container().clinicalTimelineRepository().resolve()->fetchByPatientId(maria.id).isEmpty();
    }));

    road.drive(second);
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reminderNote")) == nullptr; }))
        << "the deleted reminder's detail stays open here";
    EXPECT_TRUE(road.waitUntil([&] { return reminderRow() == nullptr; })) << "the deleted reminder stays in the rail here";
}

// One visit's claim form open in both windows: saved in one, then saved in the other. The other
// says plainly that its form was not saved, rather than replace (or unlink) the claim just saved.
TEST_P(TwoWindowsRoadTest, AClaimFormSavedInOneWindowIsNotOverwrittenFromTheOther)
{
    addProviderProfile(road);
    const QString formTitle = Road::text("GenerateClaimView", "Claim form");
    const QUuid visitId = openHeadacheVisit(road);
    ASSERT_FALSE(visitId.isNull());
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForSurface(formTitle), nullptr);
    ASSERT_NE(road.waitForItem(QStringLiteral("claimEditor")), nullptr);
    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(openHeadacheVisit(road).isNull());
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForSurface(formTitle), nullptr);
    ASSERT_NE(road.waitForItem(QStringLiteral("claimEditor")), nullptr);

    const auto claims = [&] {
        QList<InsuranceInvoice> found;
        for (const InsuranceInvoice &invoice : road.container().insuranceInvoiceRepository().resolve()->fetchAll()) {
            if (invoice.formDataJSON)
                found.append(invoice);
        }
        return found;
    };
    road.drive(first);
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Save claim")));
    ASSERT_TRUE(road.waitUntil([&] { return claims().size() == 1; })) << "the first window's claim was never saved";
    const InsuranceInvoice saved = claims().first();

    road.drive(second);
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Save claim")));
    const QString refused = Road::text("Mivra", "This visit's claim was saved in another window or on another computer "
                                                "while this form was open, so this form was not saved. Close it and "
                                                "open the visit's claim form again to see that claim.");
    EXPECT_NE(road.waitForText(refused), nullptr) << "the second save says nothing of the claim it would replace";
    road.shoot(QStringLiteral("two-windows-claim-refused"));
    const QList<InsuranceInvoice> after = claims();
    ASSERT_EQ(after.size(), 1) << "a second claim was stored for the visit";
    EXPECT_EQ(after.first().id, saved.id);
    EXPECT_EQ(after.first().linkedVisitId, visitId);
    EXPECT_EQ(after.first().storagePath, saved.storagePath) << "the first window's claim was replaced";
}

// The main view's navigation model in the window driven.
QObject *navigation(Road &road)
{
    QQuickItem *mainView = road.item(QStringLiteral("mainView"));
    return mainView ? mainView->property("viewModel").value<QObject *>() : nullptr;
}

QString modeShown(Road &road)
{
    QObject *model = navigation(road);
    return model ? model->property("mode").toString() : QString();
}

// A visit chosen in the second window's home feed, then its Settings key: the second window
// moves, and the first stays in the visit editor it had open.
TEST_P(TwoWindowsRoadTest, WhatIsChosenInOneWindowLeavesTheOtherWhereItWas)
{
    ASSERT_FALSE(openHeadacheVisit(road).isNull());
    ASSERT_EQ(modeShown(road), QStringLiteral("visitEditor"));
    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);
    const QString jose = road.practice().jose.name;
    QQuickItem *opener = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        return (opener = road.itemWhere([&](const QQuickItem *item) {
                    if (!item->inherits("QQuickAbstractButton"))
                        return false;
                    for (const QQuickItem *row = item->parentItem(); row; row = row->parentItem()) {
                        if (row->property("openLabel").isValid())
                            return row->property("patientName").toString() == jose;
                    }
                    return false;
                })) != nullptr;
    })) << "José's visit never showed in the home feed";
    road.click(opener);
    ASSERT_TRUE(road.waitUntil([&] { return road.itemWithText(jose) != nullptr && modeShown(road) != u"home"; }))
        << "this window never opened José's visit";

    road.drive(first);
    road.shoot(QStringLiteral("two-windows-other-window-chose"));
    EXPECT_EQ(modeShown(road), QStringLiteral("visitEditor")) << "a visit chosen in the other window moved this one";
    EXPECT_TRUE(notesShown(road).contains(mariasHeadacheNotes)) << notesShown(road).toStdString();

    road.drive(second);
    road.key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(road.waitUntil([&] { return modeShown(road) == u"settings"; })) << "Settings never opened here";
    road.drive(first);
    EXPECT_EQ(modeShown(road), QStringLiteral("visitEditor")) << "the other window's Settings key moved this one";
}

// The New Window key, pressed while the claim form is open, opens another window, as the menu does.
TEST_P(TwoWindowsRoadTest, TheNewWindowKeyWorksOverAnOpenClaimForm)
{
    addProviderProfile(road);
    ASSERT_FALSE(openHeadacheVisit(road).isNull());
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForSurface(Road::text("GenerateClaimView", "Claim form")), nullptr);
    const auto shown = [] {
        int count = 0;
        for (QWindow *window : QGuiApplication::topLevelWindows())
            count += qobject_cast<QQuickWindow *>(window) && window->isVisible() ? 1 : 0;
        return count;
    };
    const int before = shown();
    road.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(road.waitUntil([&] { return shown() == before + 1; }, std::chrono::seconds(20)))
        << "Ctrl+Shift+N opened no window over the claim form";
}

// A claim generated in one window: the other window's record of the patient shows the visit's
// claim, not the invitation to generate one. The practice has set no price, so the form is saved
// without an amount and shows as an unfinished claim form, as the insurance desk lists it. The
// visit's read invoice is removed first: an authorised one would be the visit's claim, and an
// unfinished form gives way to it.
TEST_P(TwoWindowsRoadTest, AClaimGeneratedInOneWindowShowsAsGeneratedInTheOther)
{
    addProviderProfile(road);
    const QUuid headacheId = mariasHeadacheVisit(road.practice()).id;
    const auto invoices = road.container().insuranceInvoiceRepository().resolve();
    for (const InsuranceInvoice &invoice : invoices->fetchByLinkedVisitId(headacheId))
        invoices->deleteInvoice(invoice.id);
    const QUuid visitId = openHeadacheVisit(road);
    ASSERT_FALSE(visitId.isNull());
    QQuickWindow *second = road.openAnotherWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    const auto headacheCard = [&] {
        return road.itemWhere([](const QQuickItem *item) {
            return item->property("notesPreview").toString().contains(mariasHeadacheNotes)
                   && item->property("claimState").isValid();
        });
    };
    const auto claimState = [&] {
        const QQuickItem *card = headacheCard();
        return card ? card->property("claimState").toString() : QString();
    };
    ASSERT_TRUE(road.waitUntil([&] { return claimState() == u"none"; }))
        << "the headache visit's card never offered a claim: " << claimState().toStdString();

    road.drive(first);
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForSurface(Road::text("GenerateClaimView", "Claim form")), nullptr);
    ASSERT_NE(road.waitForItem(QStringLiteral("claimEditor")), nullptr);
    // The form takes no action until it has read the visit's claim.
    QQuickItem *save = road.waitForItem(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return save->isEnabled(); })) << "Save claim never became available";
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Save claim")));
    ASSERT_TRUE(road.waitUntil([&] {
        for (const InsuranceInvoice &invoice : road.container().insuranceInvoiceRepository().resolve()->fetchByLinkedVisitId(visitId)) {
            if (invoice.formDataJSON)
                return true;
        }
        return false;
    })) << "the claim was never saved";

    road.drive(second);
    EXPECT_TRUE(road.waitUntil([&] { return claimState() == u"unfinished"; }))
        << "the other window still offers to generate the claim just saved: " << claimState().toStdString();
    road.shoot(QStringLiteral("two-windows-claim-generated"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, TwoWindowsRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
