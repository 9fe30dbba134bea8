/*
 * Angle helpers: a Rotation works out cosine and sine once, skipping them for an angle of exactly
 * zero, and turnToward reduces both angles to [0, 360) before stepping the fraction along the
 * shorter arc.
 */
#include "world/FrameMath.h"

#include <cmath>

Rotation::Rotation(float degrees) : identity(degrees == 0.0f)
{
    if (identity)
        return;
    const float radians = degrees * degreesToRadians;
    c = std::cos(radians);
    s = std::sin(radians);
}

float reducedAngle(float degrees)
{
    float reduced = std::fmod(degrees, 360.0f);
    if (reduced < 0.0f)
        reduced += 360.0f;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    if (reduced >= 360.0f)
        reduced = 0.0f;
    return reduced;
}

float turnToward(float a, float b, float f)
{
    a = reducedAngle(a);
    b = reducedAngle(b);
    const float difference = b - a;
    if (difference == 0.0f || std::fabs(difference) == 180.0f)
        return a;
    float turn = difference;
    // A gap of 180 or more goes the other way round: a = 10, b = 350 gives 340, so turn is -20,
    // and f = 0.5 yields 0.
    if (std::fabs(difference) >= 180.0f)
        turn = b > a ? difference - 360.0f : difference + 360.0f;
    return reducedAngle(a + turn * f);
}
