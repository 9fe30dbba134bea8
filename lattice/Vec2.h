#pragma once

#include <cmath>

// A pair of 32-bit floats: positions and directions in site units
// (x grows to the right, y downwards on the screen).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    Vec2& operator+=(Vec2 other) { x += other.x; y += other.y; return *this; }
    Vec2& operator-=(Vec2 other) { x -= other.x; y -= other.y; return *this; }
    friend Vec2 operator+(Vec2 a, Vec2 b) { return a += b; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return a -= b; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

    bool isZero() const { return x == 0.0f && y == 0.0f; }
};

// Length as (x² + y²)^0.5 in floats, the way the whole model measures it.
inline float length(Vec2 v) { return std::pow(v.x * v.x + v.y * v.y, 0.5f); }

// Unit vector along v; a zero vector stays zero.
inline Vec2 normalised(Vec2 v)
{
    const float l = length(v);
    if (l == 0.0f)
        return {};
    return {v.x / l, v.y / l};
}

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
