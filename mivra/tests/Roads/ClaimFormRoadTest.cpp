// The claim form, opened from a visit in the real main window: the sheet takes its size from the
// window, whatever item declares it, at the window's default and minimum sizes; and the form
// worked with the keyboard alone, printed through the print process and closed with Escape.
#include "PracticeProfile.h"
#include "RoadHarness.h"
#include "RoadPrintStandIn.h"
#include "RoadScheme.h"

#include "TestSupport/DrawnBounds.h"

#include "TestSupport/FixturePractice.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class ClaimFormRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// Opens the patient's record from the sidebar and, in it, the visit whose notes begin with `notes`.
void openVisit(Road &road, const QString &patient, const QString &notes)
{
    ASSERT_TRUE(road.clickText(patient));
    QQuickItem *card = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        return (card = road.itemWhere([&](const QQuickItem *item) {
                    return item->property("notesPreview").toString().contains(notes);
                })) != nullptr;
    })) << "the visit's card";
    road.click(card);
}

TEST_P(ClaimFormRoadTest, GenerateClaimOpensTheWholeSheetOverTheWindow)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    openVisit(road, road.practice().maria.name, QStringLiteral("cefalea de tres días"));
    // The editor's footer keeps its buttons within the page's margin, however narrow the window.
    QQuickItem *generate = road.waitForItem(QStringLiteral("generateClaimButton"));
    QQuickItem *footer = road.item(QStringLiteral("visitEditorFooter"));
    ASSERT_TRUE(generate && footer);
    road.shoot(QStringLiteral("visit-editor"));
    EXPECT_TRUE(liesWithin(sceneRect(*footer), sceneRect(*generate)))
        << describeRect(sceneRect(*generate)).toStdString() << " runs past the footer's margin at "
        << describeRect(sceneRect(*footer)).toStdString();
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));

    QObject *sheet = road.waitForSurface(Road::text("GenerateClaimView", "Claim form"));
    ASSERT_NE(sheet, nullptr) << "the claim form never opened";
    // The editor and the preview beside the toolbar, the sheet as large as the model asks within
    // the window.
    QQuickItem *editor = road.waitForItem(QStringLiteral("claimEditor"));
    ASSERT_NE(editor, nullptr);
    const QSize window = road.window().size();
    EXPECT_GE(sheet->property("width").toReal(), std::min(880, window.width()));
    EXPECT_GE(sheet->property("height").toReal(), std::min(600, window.height()));
    EXPECT_GT(editor->height(), 100);
    QQuickItem *preview = road.waitForItem(QStringLiteral("previewPage"));
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->width(), 200) << "the page of the preview";
    road.shoot(QStringLiteral("claim-form"));
    // Every field of the editor lies within the editor, never under the preview beside it.
    const qreal editorRight = editor->mapToScene(QPointF(editor->width(), 0)).x();
    QStringList spilling;
    road.itemWhere([&](const QQuickItem *item) {
        if (item->width() > 0 && item->height() > 0 && editor->isAncestorOf(item)
            && item->mapToScene(QPointF(item->width(), 0)).x() > editorRight + 1)
            spilling << QStringLiteral("%1 %2").arg(QString::fromLatin1(item->metaObject()->className()),
                                                    item->property("text").toString());
        return false;
    });
    EXPECT_TRUE(spilling.isEmpty()) << "past the editor's edge: " << spilling.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Close")));
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("claimEditor")) == nullptr; }));
}

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 '%2' \"%3\"").arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                                               item->property("text").toString().left(40));
}

// Presses Tab (Shift+Tab `backwards`) until `is` holds for the focused item; false, with the stops
// gone through, when a whole round never reaches it.
::testing::AssertionResult tabTo(Road &road, const std::function<bool(const QQuickItem *)> &is, bool backwards = false)
{
    QStringList stops;
    for (int press = 0; press < 150; ++press) {
        road.key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        const QQuickItem *focused = road.window().activeFocusItem();
        if (focused && is(focused))
            return ::testing::AssertionSuccess();
        stops << describe(focused);
    }
    return ::testing::AssertionFailure() << "Tab went through " << stops.join(u", ").toStdString();
}

// The claim form with the keyboard alone: a field typed into, Print pressed with Space, the
// print dialog (the print process, stood in for) answered printed, cancelled and failed, each
// answer leaving the form as the doctor expects, and Escape closing it.
TEST_P(ClaimFormRoadTest, TheFormPrintsAndClosesWithTheKeyboardAlone)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    PrintStandIn dialog(road.home() + QStringLiteral("/print-process"));
    // Humano, the visit's insurer, among those the practice takes: the form opens with it chosen.
    addProviderProfile(road);
    openVisit(road, road.practice().maria.name, QStringLiteral("cefalea de tres días"));
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    QQuickItem *editor = road.waitForItem(QStringLiteral("claimEditor"));
    ASSERT_NE(editor, nullptr) << "the claim form never opened";
    QQuickItem *print = road.item(QStringLiteral("printButton"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return print->isEnabled(); })) << "Print is off on a fresh form";

    // A field of the editor, the member's number, typed into.
    const QString memberId = road.practice().maria.memberId.value_or(QString());
    ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) {
        return item->inherits("QQuickTextInput") && editor->isAncestorOf(item) && item->property("text").toString() == memberId;
    })) << "the member's number is out of the keyboard's reach";
    road.key(Qt::Key_End);
    road.type(QStringLiteral("-2"));

    const QString printed = Road::text("mivra::GenerateClaimScreenModel", "The claim was saved but could not be printed.");
    const auto pressPrint = [&](const char *step) {
        SCOPED_TRACE(step);
        if (!print->hasActiveFocus()) {
            // Back from the editor's fields to the toolbar above them.
            ASSERT_TRUE(tabTo(road, [&](const QQuickItem *item) { return item == print; }, true))
                << "Print is out of the keyboard's reach";
        }
        road.key(Qt::Key_Space);
        ASSERT_TRUE(road.waitUntil([&] { return dialog.isAsked(); })) << "Space on Print started no print";
        // Behind the print dialog the form's actions are off, as behind a modal dialog.
        EXPECT_FALSE(print->isEnabled());
        EXPECT_NE(road.item(QStringLiteral("savingIndicator")), nullptr);
    };
    // Answered: the form takes the doctor's keys again, the focus back on Print, the claim saved.
    const auto expectAnswered = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(road.waitUntil([&] { return print->isEnabled(); })) << "the form's actions stayed off";
        EXPECT_TRUE(road.waitUntil([&] { return print->hasActiveFocus(); }))
            << "the focus went to " << describe(road.window().activeFocusItem()).toStdString() << ", not back to Print";
        EXPECT_NE(road.item(QStringLiteral("savedIndicator")), nullptr) << "the claim is not shown saved";
        EXPECT_NE(road.item(QStringLiteral("claimEditor")), nullptr) << "the form closed";
    };

    ASSERT_NO_FATAL_FAILURE(pressPrint("printed"));
    EXPECT_TRUE(dialog.pdf().startsWith("%PDF")) << "the print process got no PDF";
    EXPECT_EQ(dialog.arguments().value(0), QStringLiteral("--print-claim"));
    EXPECT_TRUE(dialog.fileName().endsWith(QStringLiteral(" - %1.pdf").arg(road.practice().maria.name)))
        << "the file offered is " << dialog.fileName().toStdString();
    road.shoot(QStringLiteral("claim-form-printing"));
    dialog.answer(ClaimPrintProtocol::printed);
    expectAnswered("printed");
    EXPECT_EQ(road.itemWithText(printed), nullptr) << "a print said to have failed";

    ASSERT_NO_FATAL_FAILURE(pressPrint("cancelled"));
    dialog.answer(ClaimPrintProtocol::cancelled);
    expectAnswered("cancelled");
    EXPECT_EQ(road.itemWithText(printed), nullptr) << "a cancelled print said to have failed";

    ASSERT_NO_FATAL_FAILURE(pressPrint("failed"));
    road.expectWarning(QStringLiteral("The print process ended with"));
    dialog.answer(ClaimPrintProtocol::failed);
    ASSERT_NE(road.waitForText(printed), nullptr) << "a failed print was not said";
    road.shoot(QStringLiteral("claim-form-print-failed"));
    // The alert is dismissed with the keyboard; the form stays, as it was.
    road.key(Qt::Key_Return);
    EXPECT_TRUE(road.waitUntil([&] { return road.itemWithText(printed) == nullptr; })) << "Return left the alert open";
    expectAnswered("failed");

    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("claimEditor")) == nullptr; })) << "Escape left the form open";
    EXPECT_FALSE(dialog.isAsked());
}

INSTANTIATE_TEST_SUITE_P(Schemes, ClaimFormRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
