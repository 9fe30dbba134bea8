#include "lattice/RandomGenerator.h"

namespace {
// 64-bit linear congruential step (Knuth's MMIX constants). The top bits of
// such a generator are the good ones, so a draw takes the highest 15.
constexpr std::uint64_t multiplier = 6364136223846793005ULL;
constexpr std::uint64_t increment = 1442695040888963407ULL;
}

RandomGenerator::RandomGenerator(std::uint32_t seedValue) { seed(seedValue); }

void RandomGenerator::seed(std::uint32_t seedValue)
{
    state = seedValue;
    // Spread small seeds over the whole state before the first draw.
    for (int i = 0; i < 4; ++i)
        next();
}

int RandomGenerator::next()
{
    state = state * multiplier + increment;
    return static_cast<int>(state >> 49);
}

float RandomGenerator::unit() { return static_cast<float>(next()) / 32767.0f; }

float RandomGenerator::signedUnit() { return static_cast<float>(next()) / 16383.5f - 1.0f; }

RandomGenerator& randomGenerator()
{
    static RandomGenerator generator;
    return generator;
}
