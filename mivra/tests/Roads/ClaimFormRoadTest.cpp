// The claim form, opened from a visit in the real main window: the sheet takes its size from the
// window, whatever item declares it, at the window's default and minimum sizes.
#include "RoadHarness.h"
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

INSTANTIATE_TEST_SUITE_P(Schemes, ClaimFormRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
