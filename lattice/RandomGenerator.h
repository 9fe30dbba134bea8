#pragma once

#include <cstdint>

// Integers uniform in 0 to 32767, the range the whole model is written
// against. One generator serves the program (see randomGenerator()), so a
// run is reproduced exactly by its seed.
class RandomGenerator {
public:
    static constexpr int maxValue = 32767;
    static constexpr std::uint32_t defaultSeed = 143223;

    // constexpr, so that the program-wide generator is initialised before
    // any code runs and a draw needs no first-use check.
    constexpr explicit RandomGenerator(std::uint32_t seedValue = defaultSeed) : state(seedValue)
    {
        spreadSeed();
    }

    constexpr void seed(std::uint32_t seedValue)
    {
        state = seedValue;
        spreadSeed();
    }

    // Uniform integer in 0 to maxValue. A 64-bit linear congruential step
    // (Knuth's MMIX constants); its top bits are the good ones, so a draw
    // takes the highest 15. Inline: the copy step draws several per site.
    constexpr int next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>(state >> 49);
    }

    // The value the next call of next() will return, without drawing it
    // (for fetching ahead what a draw will index).
    int peek() const
    {
        return static_cast<int>((state * 6364136223846793005ULL + 1442695040888963407ULL) >> 49);
    }

    // The whole internal state, for saving a run and continuing it later:
    // a generator given back this value with setState draws exactly the
    // numbers this one would have drawn next.
    std::uint64_t stateValue() const { return state; }
    void setState(std::uint64_t value) { state = value; }

    // next() / 32767: uniform in [0, 1].
    float unit();

    // next() / 16383.5 - 1: uniform in [-1, 1].
    float signedUnit();

private:
    // Spread small seeds over the whole state before the first draw.
    constexpr void spreadSeed()
    {
        for (int i = 0; i < 4; ++i)
            next();
    }

    std::uint64_t state;
};

// The program-wide generator, seeded with RandomGenerator::defaultSeed.
inline RandomGenerator programRandomGenerator;

inline RandomGenerator& randomGenerator() { return programRandomGenerator; }

// Shorthand for randomGenerator().next().
inline int randomInteger() { return randomGenerator().next(); }
