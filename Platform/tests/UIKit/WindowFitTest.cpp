#include "UIKit/WindowFit.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

struct FitCase {
    const char *screen;
    QSize wanted;
    QRect available;
    QSize fitted;
};

class WindowFitTest : public ::testing::TestWithParam<FitCase>
{
};

// Each side within the screen's room for a window, less the title bar, and never larger than asked.
TEST_P(WindowFitTest, FitsWithinTheRoomTheScreenLeaves)
{
    const FitCase &fit = GetParam();
    EXPECT_EQ(WindowFit::within(fit.wanted, fit.available), fit.fitted) << fit.screen;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFitTest,
    ::testing::Values(
        // 1280 × 800 at 1.25 scaling, a 27 px panel: the main window and the wizard come within it.
        FitCase{"scaled, main window", {1200, 800}, {0, 27, 1024, 613}, {1024, 573}},
        FitCase{"scaled, wizard", {860, 780}, {0, 27, 1024, 613}, {860, 573}},
        FitCase{"scaled, wizard's least size", {760, 640}, {0, 27, 1024, 613}, {760, 573}},
        // A large screen leaves the sizes asked for as they are.
        FitCase{"large", {1200, 800}, {0, 0, 2560, 1400}, {1200, 800}},
        FitCase{"exactly room", {1200, 800}, {0, 0, 1200, 840}, {1200, 800}},
        // No screen known yet: as asked.
        FitCase{"no screen", {860, 780}, {}, {860, 780}}));

} // namespace
} // namespace mivra
