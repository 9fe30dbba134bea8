#pragma once

#include "lattice/Vec2.h"

// Angle arithmetic of the presumed frames. Angles are degrees; a positive
// angle turns clockwise on the screen, because rows grow downwards.

// Degrees to radians with the model's own constant.
constexpr float degreesToRadians = 0.0174532f;

// A turn by a fixed angle, with its cosine and sine worked out once for
// turning many vectors. An angle of exactly 0 leaves vectors untouched.
class Rotation {
public:
    explicit Rotation(float degrees);

    Vec2 operator()(Vec2 v) const
    {
        if (identity)
            return v;
        return Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
    }

private:
    bool identity;
    float c = 1.0f;
    float s = 0.0f;
};

// (x, y) turned by `degrees`; an angle of exactly 0 leaves v untouched.
inline Vec2 rotated(Vec2 v, float degrees) { return Rotation(degrees)(v); }

// An angle brought into [0, 360).
float reducedAngle(float degrees);

// Turns angle a by the fraction f of the shorter way towards b. Equal and
// opposite angles give no preferred way, so a is returned (reduced).
float turnToward(float a, float b, float f);
