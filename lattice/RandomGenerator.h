#pragma once

#include <cstdint>

// Integers uniform in 0 to 32767, the range the whole model is written
// against. One generator serves the program (see randomGenerator()), so a
// run is reproduced exactly by its seed.
class RandomGenerator {
public:
    static constexpr int maxValue = 32767;
    static constexpr std::uint32_t defaultSeed = 143223;

    explicit RandomGenerator(std::uint32_t seed = defaultSeed);

    void seed(std::uint32_t seed);

    // Uniform integer in 0 to maxValue.
    int next();

    // next() / 32767: uniform in [0, 1].
    float unit();

    // next() / 16383.5 - 1: uniform in [-1, 1].
    float signedUnit();

private:
    std::uint64_t state;
};

// The program-wide generator, seeded with RandomGenerator::defaultSeed.
RandomGenerator& randomGenerator();

// Shorthand for randomGenerator().next().
inline int randomInteger() { return randomGenerator().next(); }
