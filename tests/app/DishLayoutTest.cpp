#include "app/DishLayout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    const char* name;
    float windowWidth;
    float windowHeight;
    float stripHeight;
    DishLayout expected;
};

} // namespace

// The dish's place for the window sizes the program meets: the narrower
// side of the space right of the 300-pixel column decides the size, the
// other side centres it, and the plot's strip shrinks the space from below.
TEST(DishLayoutTest, TheDishIsCentredRightOfTheColumnWithFiftyPixelsOnItsTighterSide)
{
    const LayoutCase cases[] = {
        // 980 x 1024 free: the width decides.
        {"wide enough", 1280.0f, 1024.0f, 0.0f, {350.0f, 72.0f, 880.0f, 880.0f}},
        // 500 x 1200 free: the width decides, the dish sits mid-height.
        {"tall", 800.0f, 1200.0f, 0.0f, {350.0f, 400.0f, 400.0f, 400.0f}},
        // 1300 x 700 free: the height decides, the dish sits mid-width.
        {"wide", 1600.0f, 700.0f, 0.0f, {650.0f, 50.0f, 600.0f, 600.0f}},
        // The plot takes 286.72 of 1024: 980 x 737.28 free, the height decides.
        {"with the plot", 1280.0f, 1024.0f, DishLayout::plotStripHeight(1024.0f), {471.36f, 50.0f, 637.28f, 637.28f}},
    };
    for (const LayoutCase& c : cases) {
        const DishLayout layout = DishLayout::of(c.windowWidth, c.windowHeight, 300.0f, c.stripHeight, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(layout.left, c.expected.left) << c.name;
        EXPECT_FLOAT_EQ(layout.top, c.expected.top) << c.name;
        EXPECT_FLOAT_EQ(layout.width, c.expected.width) << c.name;
        EXPECT_FLOAT_EQ(layout.height, c.expected.height) << c.name;
    }
}

TEST(DishLayoutTest, ThePlotStripIsAboutAQuarterOfTheWindowWithinBounds)
{
    EXPECT_FLOAT_EQ(DishLayout::plotStripHeight(1000.0f), 280.0f);
    EXPECT_FLOAT_EQ(DishLayout::plotStripHeight(400.0f), 180.0f);
    EXPECT_FLOAT_EQ(DishLayout::plotStripHeight(2000.0f), 320.0f);
}
