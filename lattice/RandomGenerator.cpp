#include "lattice/RandomGenerator.h"

RandomGenerator::RandomGenerator(std::uint32_t seedValue) { seed(seedValue); }

void RandomGenerator::seed(std::uint32_t seedValue)
{
    state = seedValue;
    // Spread small seeds over the whole state before the first draw.
    for (int i = 0; i < 4; ++i)
        next();
}

float RandomGenerator::unit() { return static_cast<float>(next()) / 32767.0f; }

float RandomGenerator::signedUnit() { return static_cast<float>(next()) / 16383.5f - 1.0f; }
