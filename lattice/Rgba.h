#pragma once

#include <cstdint>

// An 8-bit colour with alpha, free of any graphics library so that the
// core floors stay headless.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(Rgba x, Rgba y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend bool operator!=(Rgba x, Rgba y) { return !(x == y); }
};
