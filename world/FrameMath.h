#pragma once

#include "lattice/Vec2.h"

// Angle arithmetic of the presumed frames. Angles are degrees; a positive
// angle turns clockwise on the screen, because rows grow downwards.

// Degrees to radians with the model's own constant.
constexpr float degreesToRadians = 0.0174532f;

// (x, y) turned by `degrees`; an angle of exactly 0 leaves v untouched.
Vec2 rotated(Vec2 v, float degrees);

// An angle brought into [0, 360).
float reducedAngle(float degrees);

// Turns angle a by the fraction f of the shorter way towards b. Equal and
// opposite angles give no preferred way, so a is returned (reduced).
float turnToward(float a, float b, float f);
