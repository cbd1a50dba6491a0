#include "Waiting.h"
#include "UIKit/FlowLayout.h"
#include "UIKit/FlowLayoutEngine.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace mivra {
namespace {

using Sizes = std::vector<QSizeF>;
using Points = std::vector<QPointF>;

struct FlowCase {
    const char *name;
    Sizes items;
    std::optional<qreal> width;
    QSizeF size;
    // Placement within bounds of exactly the reported size.
    Points positions;
};

class FlowLayoutEngineTest : public ::testing::TestWithParam<FlowCase>
{
};

TEST_P(FlowLayoutEngineTest, SizesAndPlacesRowsAlike)
{
    const FlowCase &c = GetParam();
    const qreal spacing = 7;
    EXPECT_EQ(FlowLayoutEngine::size(c.items, spacing, c.width), c.size);
    EXPECT_EQ(FlowLayoutEngine::place(c.items, spacing, QRectF(QPointF(0, 0), c.size)), c.positions);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlowLayoutEngineTest,
    ::testing::Values(
        FlowCase{"Empty", {}, 300, {0, 0}, {}},
        FlowCase{"NoWidthIsOneRow", {{40, 20}, {30, 28}, {50, 10}}, std::nullopt, {134, 28}, {{0, 0}, {47, 0}, {84, 0}}},
        FlowCase{"ThirdButtonWraps", {{40, 20}, {40, 20}, {40, 24}}, 94, {87, 51}, {{0, 0}, {47, 0}, {0, 27}}},
        FlowCase{"EndingExactlyAtTheEdgeStays", {{40, 20}, {40, 20}}, 87, {87, 20}, {{0, 0}, {47, 0}}},
        FlowCase{"OnePointWiderWraps", {{40, 20}, {41, 20}}, 87, {41, 47}, {{0, 0}, {0, 27}}},
        FlowCase{"ZeroWidthGivesEveryItemARow", {{10, 5}, {20, 6}}, 0, {20, 18}, {{0, 0}, {0, 12}}},
        FlowCase{"TooWideItemSitsAlone", {{500, 30}, {20, 10}}, 100, {500, 47}, {{0, 0}, {0, 37}}},
        FlowCase{"TallestItemSetsTheRow", {{10, 40}, {10, 10}, {90, 10}}, 40, {90, 57}, {{0, 0}, {17, 0}, {0, 47}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Sizing counts a row holding only a zero-width item as empty, so the next item joins without
// spacing; placement has already moved past it by the spacing.
TEST(FlowLayoutEngineZeroWidthTest, SizingAndPlacementDisagreeAboutAZeroWidthFirstItem)
{
    const Sizes items{{0, 10}, {90, 10}};
    EXPECT_EQ(FlowLayoutEngine::size(items, 7, 90), QSizeF(90, 10));
    EXPECT_EQ(FlowLayoutEngine::place(items, 7, QRectF(0, 0, 90, 10)), (Points{{0, 0}, {0, 17}}));
}

TEST(FlowLayoutEngineBoundsTest, WiderBoundsFitMoreOnARowAndOffsetsFollowTheBounds)
{
    const Sizes items{{40, 20}, {40, 20}, {40, 20}};
    EXPECT_EQ(FlowLayoutEngine::place(items, 7, QRectF(10, 5, 200, 20)), (Points{{10, 5}, {57, 5}, {104, 5}}));
}

// The layout item in a window: it lays its children out on each polish, so a child that grows
// is measured again against the width the owner gave, or with none on one row.
TEST(FlowLayoutItemTest, WithoutAGivenWidthAGrowingChildStaysOnItsRow)
{
    QQuickWindow window;
    window.resize(400, 100);
    FlowLayout flow(window.contentItem());
    flow.setSpacing(7);
    std::vector<std::unique_ptr<QQuickItem>> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(std::make_unique<QQuickItem>(&flow));
        children.back()->setImplicitWidth(40);
        children.back()->setImplicitHeight(20);
    }
    window.show();
    const auto sizeIs = [&](QSizeF size) {
        return test::waitUntil([&] { return QSizeF(flow.implicitWidth(), flow.implicitHeight()) == size; });
    };
    ASSERT_TRUE(sizeIs({134, 20}));

    children[1]->setImplicitWidth(60);
    EXPECT_TRUE(sizeIs({154, 20})) << flow.implicitWidth() << "x" << flow.implicitHeight();
    EXPECT_EQ(children[2]->position(), QPointF(114, 0));

    // A width the owner gives does wrap the rows.
    flow.setWidth(110);
    EXPECT_TRUE(sizeIs({107, 47})) << flow.implicitWidth() << "x" << flow.implicitHeight();
    EXPECT_EQ(children[2]->position(), QPointF(0, 27));
}

} // namespace
} // namespace mivra
