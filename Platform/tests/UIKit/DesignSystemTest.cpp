/*
 * Checks two parts of the motion tokens. Slide offsets are compared edge by edge with fixed
 * points. Springs are replayed frame by frame to find how long they take to settle and how far
 * they pass the target, and both figures are then held against limits, the settling time against
 * the token's own response.
 */
#include "UIKit/DesignSystem.h"
#include "UIKit/MotionRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mivra {
namespace {

struct SlideCase {
    MotionTokens::Edge edge;
    QPointF insertion;
    QPointF removal;
};

class SlideOffsetsTest : public ::testing::TestWithParam<SlideCase>
{
};

TEST_P(SlideOffsetsTest, ComesInFromTheEdgeAndLeavesTowardsTheOtherSide)
{
    const auto offsets = MotionTokens::slideOffsets(GetParam().edge);
    EXPECT_EQ(offsets.insertion, GetParam().insertion);
    EXPECT_EQ(offsets.removal, GetParam().removal);
    EXPECT_EQ(offsets.insertion, -offsets.removal);
}

INSTANTIATE_TEST_SUITE_P(Edges, SlideOffsetsTest,
                         ::testing::Values(SlideCase{MotionTokens::Top, {0, -20}, {0, 20}},
                                           SlideCase{MotionTokens::Leading, {-20, 0}, {20, 0}},
                                           SlideCase{MotionTokens::Bottom, {0, 20}, {0, -20}},
                                           SlideCase{MotionTokens::Trailing, {20, 0}, {-20, 0}}));

// Steps a SpringAnimation as Qt does (16 ms frames, unit mass) from 0 to 1 and reports when it
// stays within 1 % of the target, and how far it overshot.
struct Settling {
    qreal seconds = 0;
    qreal overshoot = 0;
};

Settling simulate(const SpringToken &token)
{
    qreal position = 0;
    qreal velocity = 0;
    Settling result;
    qreal lastOutside = 0;
    // 1000 frames cover 16 s; a spring that never settles reports those 16 s and so fails the
    // upper limit for a response of a few seconds or less.
    for (int frame = 1; frame <= 1000; ++frame) {
        // The velocity changes first and the position then uses the new value. Only the position
        // step is scaled by the 16 ms frame; spring and damping act once per frame.
        velocity += token.spring() * (1 - position) - token.damping() * velocity;
        position += velocity * 0.016;
        result.overshoot = std::max(result.overshoot, position - 1);
        if (std::abs(1 - position) > 0.01)
            lastOutside = frame * 0.016;
    }
    result.seconds = lastOutside;
    return result;
}

TEST(SpringTokenTest, SpringAnimationSettlesWithinTheSpringsResponse)
{
    MotionTokens motion(nullptr);
    for (const SpringToken *token : {motion.quickSpring(), motion.spring(), motion.gentleSpring(), motion.bouncySpring()}) {
        const Settling settling = simulate(*token);
        // For example, a response of 0.4 s must settle after 0.12 s and before 0.6 s.
        EXPECT_GT(settling.seconds, 0.3 * token->response()) << token->response();
        EXPECT_LT(settling.seconds, 1.5 * token->response()) << token->response();
        // At most a barely visible overshoot.
        EXPECT_LT(settling.overshoot, 0.02) << token->response();
    }
}

} // namespace
} // namespace mivra
