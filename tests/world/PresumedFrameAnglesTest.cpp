#include "world/FrameMath.h"

#include <gtest/gtest.h>

TEST(PresumedFrameAngles, TurnTowardTakesTheShorterWay)
{
    struct Case {
        float a, b, f, expected;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 0.0f},    // across 0 upwards
        {10.0f, 350.0f, 0.5f, 0.0f},    // across 0 downwards
        {0.0f, 180.0f, 0.5f, 0.0f},     // opposite: no turn
        {270.0f, 90.0f, 0.5f, 270.0f},  // opposite the other way round
        {30.0f, 30.0f, 0.5f, 30.0f},    // equal
        {-10.0f, 20.0f, 0.5f, 5.0f},    // a reduced first
        {370.0f, 20.0f, 1.0f, 20.0f},   // a full turn too many
        {0.0f, 90.0f, 0.015f, 1.35f},   // the alignment step's fraction
        {100.0f, 300.0f, 0.5f, 20.0f},  // |b - a| > 180, b > a: turn backwards over 0
        {300.0f, 100.0f, 0.25f, 340.0f},// |b - a| > 180, a > b: turn forwards over 360
        {0.0f, -180.0f, 0.5f, 0.0f},    // -180 reduces to 180: opposite
        {45.0f, 405.0f, 0.5f, 45.0f},   // same angle after reduction
    };
    for (const Case& c : cases)
        EXPECT_NEAR(turnToward(c.a, c.b, c.f), c.expected, 1e-4f) << c.a << " -> " << c.b << " by " << c.f;
}

TEST(PresumedFrameAngles, TurnTowardStaysInOneTurn)
{
    for (float a = -720.0f; a <= 720.0f; a += 37.5f)
        for (float b = -720.0f; b <= 720.0f; b += 41.0f) {
            const float turned = turnToward(a, b, 0.3f);
            ASSERT_GE(turned, 0.0f);
            ASSERT_LT(turned, 360.0f);
        }
    EXPECT_EQ(reducedAngle(-1e-7f), 0.0f);
    EXPECT_EQ(reducedAngle(360.0f), 0.0f);
    EXPECT_EQ(reducedAngle(-90.0f), 270.0f);
}

TEST(PresumedFrameAngles, RotationTurnsClockwiseOnScreen)
{
    struct Case {
        Vec2 v;
        float degrees;
        Vec2 expected;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}},   // east turns to south (down)
        {{0.0f, 1.0f}, 90.0f, {-1.0f, 0.0f}},  // south turns to west
        {{0.5f, -0.5f}, 90.0f, {0.5f, 0.5f}},
        {{2.0f, 3.0f}, 180.0f, {-2.0f, -3.0f}},
        {{2.0f, 3.0f}, -90.0f, {3.0f, -2.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 r = rotated(c.v, c.degrees);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
    }
    // Exactly 0 is skipped, so the vector comes back bit for bit.
    const Vec2 odd(0.1f, 1e-30f);
    EXPECT_EQ(rotated(odd, 0.0f), odd);
}
