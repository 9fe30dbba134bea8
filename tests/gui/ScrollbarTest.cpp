#include "gui/Scrollbar.h"

#include <gtest/gtest.h>

namespace {

// A vertical bar 200 long with arrows of 16, over 1000 pixels of content of
// which 100 show: 168 pixels of room for a thumb of 16.8.
gui::Scrollbar verticalBar(float value) {
    gui::Scrollbar bar(gui::Scrollbar::Orientation::Vertical, 16);
    bar.setTrack({0, 0, 16, 200});
    bar.setLengths(1000, 100, 900);
    bar.setStep(10);
    bar.setValue(value);
    return bar;
}

} // namespace

TEST(GuiScrollbar, VerticalThumbMovesBetweenTheArrows) {
    struct Case {
        float value;
        float top;
    };
    for (const Case& c : {Case{0, 16}, Case{450, 16 + 75.6f}, Case{900, 16 + 151.2f}, Case{5000, 16 + 151.2f}}) {
        SCOPED_TRACE(c.value);
        sf::FloatRect thumb = verticalBar(c.value).getThumb();
        EXPECT_FLOAT_EQ(thumb.top, c.top);
        EXPECT_FLOAT_EQ(thumb.height, 16.8f);
        EXPECT_FLOAT_EQ(thumb.left, 0);
        EXPECT_FLOAT_EQ(thumb.width, 16);
    }
    // Little content: the thumb fills the room but never more.
    gui::Scrollbar bar = verticalBar(0);
    bar.setLengths(50, 100, -50);
    EXPECT_FALSE(bar.canScroll());
    EXPECT_FLOAT_EQ(bar.getThumb().height, 168);
}

TEST(GuiScrollbar, VerticalPressesStepPageAndGrabTheThumb) {
    struct Case {
        float y;
        float value;  // after the press, from 450 (thumb from 91.6 to 108.4)
    };
    const Case cases[] = {{5, 440}, {195, 460}, {50, 350}, {150, 550}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        gui::Scrollbar bar = verticalBar(450);
        EXPECT_TRUE(bar.press({8, c.y}));
        EXPECT_FLOAT_EQ(bar.getValue(), c.value);
        EXPECT_FALSE(bar.isDragging());
    }

    gui::Scrollbar bar = verticalBar(0);
    EXPECT_FALSE(bar.press({8, 20})) << "a press on the thumb changes nothing yet";
    EXPECT_TRUE(bar.isDragging());
    // Grabbed 4 below the thumb's top; half the free room further down is half the scroll.
    EXPECT_FLOAT_EQ(bar.drag({8, 20 + 75.6f}), 450);
    EXPECT_FLOAT_EQ(bar.drag({8, 20}), 0);
    bar.release();
    EXPECT_FALSE(bar.isDragging());

    EXPECT_FLOAT_EQ(verticalBar(450).wheel(1), 420) << "a notch back is three steps";
    EXPECT_FLOAT_EQ(verticalBar(450).wheel(-2), 510);
}

TEST(GuiScrollbar, HorizontalBarHasNoArrowsAndJumpsToThePress) {
    gui::Scrollbar bar(gui::Scrollbar::Orientation::Horizontal, 16);
    bar.setTrack({0, 84, 184, 16});
    bar.setLengths(400, 180, 222);
    bar.setValue(111);
    sf::FloatRect thumb = bar.getThumb();
    EXPECT_FLOAT_EQ(thumb.width, 82.8f);
    EXPECT_FLOAT_EQ(thumb.left, (184 - 82.8f) / 2);
    EXPECT_FLOAT_EQ(thumb.top, 84);
    EXPECT_FLOAT_EQ(thumb.height, 16);

    EXPECT_TRUE(bar.press({46, 90}));
    EXPECT_FLOAT_EQ(bar.getValue(), 55) << "a quarter of the track is a quarter of the hidden width";
    EXPECT_FALSE(bar.isDragging());
}
