/*
 * Checks RandomGenerator for range, reproducibility and state restore. Integer draws must stay in
 * 0..maxValue, reach both ends and fill eight equal buckets evenly. Equal seeds must give equal
 * sequences. unit() and signedUnit() must reach their exact interval ends. A state copied through
 * stateValue and setState must continue the same sequence.
 */
#include "lattice/RandomGenerator.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RandomGenerator, StaysInRangeAndCoversBothEnds)
{
    RandomGenerator generator(7);
    int lowest = RandomGenerator::maxValue;
    int highest = 0;
    std::vector<int> buckets(8, 0);
    const int draws = 400000;
    for (int i = 0; i < draws; ++i) {
        const int value = generator.next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandomGenerator::maxValue);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        // Each bucket spans 4096 consecutive values, so the eight buckets cover 0 through 32767.
        ++buckets[value / 4096];
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, RandomGenerator::maxValue);
    // With 400000 draws each bucket should hold 50000, and 5000 either way is allowed.
    for (int count : buckets)
        EXPECT_NEAR(count, draws / 8, draws / 80); // within 10 % of uniform
}

TEST(RandomGenerator, SameSeedSameSequence)
{
    RandomGenerator a(143223), b(143223), c(143224);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.next();
        EXPECT_EQ(x, b.next());
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomGenerator, RealsSpanTheirIntervals)
{
    RandomGenerator generator(1);
    // Each extreme starts at the far end of its interval, so the first draw already moves it.
    float lowUnit = 1, highUnit = 0, lowSigned = 1, highSigned = -1;
    for (int i = 0; i < 300000; ++i) {
        const float u = generator.unit();
        const float s = generator.signedUnit();
        lowUnit = std::min(lowUnit, u);
        highUnit = std::max(highUnit, u);
        lowSigned = std::min(lowSigned, s);
        highSigned = std::max(highSigned, s);
    }
    EXPECT_EQ(lowUnit, 0.0f);
    EXPECT_EQ(highUnit, 1.0f);
    EXPECT_EQ(lowSigned, -1.0f);
    EXPECT_EQ(highSigned, 1.0f);
}

TEST(RandomGenerator, RestoredStateContinuesTheSequence)
{
    RandomGenerator original(99);
    for (int i = 0; i < 17; ++i)
        original.next();
    // The copy gets a different seed, so matching output shows that setState replaced its seeded
    // state.
    RandomGenerator copy(5);
    copy.setState(original.stateValue());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(copy.next(), original.next());
}
