/*
 * Checks the zoom arithmetic: which changes count, the limits, and the factor of 1.1 for each
 * wheel notch.
 */
#include "UIKit/ZoomRules.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

TEST(ZoomRulesTest, ChangesOfAThousandthOrLessAreIgnored)
{
    EXPECT_FALSE(ZoomRules::differs(1.0, 1.0005));
    EXPECT_FALSE(ZoomRules::differs(1.0, 0.9995));
    EXPECT_TRUE(ZoomRules::differs(1.0, 1.01));
    EXPECT_TRUE(ZoomRules::differs(1.5, 1.0));
}

TEST(ZoomRulesTest, StaysWithinTheLimitsAndStepsATenthPerWheelNotch)
{
    EXPECT_DOUBLE_EQ(ZoomRules::clamped(5, 0.5, 3), 3);
    EXPECT_DOUBLE_EQ(ZoomRules::clamped(0.1, 0.5, 3), 0.5);
    EXPECT_DOUBLE_EQ(ZoomRules::afterWheel(1, 120, 0.5, 3), 1.1);
    // A notch back divides by 1.1, so it undoes a notch forward exactly.
    EXPECT_DOUBLE_EQ(ZoomRules::afterWheel(1, -120, 0.5, 3), 1 / 1.1);
    // 240 is two notches: 2.9 × 1.21 is about 3.51, which the limit cuts to 3.
    EXPECT_DOUBLE_EQ(ZoomRules::afterWheel(2.9, 240, 0.5, 3), 3);
}

} // namespace
} // namespace mivra
