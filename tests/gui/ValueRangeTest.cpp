#include "gui/ValueRange.h"

#include <gtest/gtest.h>

namespace {

// The widgets signal "ValueChanged" exactly when a setter reports a move, so
// the reports matter as much as the values.
TEST(GuiValueRange, EndsDragEachOtherAndReportOnlyRealMoves) {
    gui::ValueRange range(0, 10, 0);
    EXPECT_FALSE(range.setValue(0));
    EXPECT_TRUE(range.setValue(7));
    EXPECT_FALSE(range.setValue(7));

    // A maximum below the value pulls the value down with it.
    EXPECT_TRUE(range.setMaximum(5));
    EXPECT_FLOAT_EQ(range.getValue(), 5);
    // A minimum above the maximum drags the maximum up, and the value too.
    EXPECT_TRUE(range.setMinimum(20));
    EXPECT_FLOAT_EQ(range.getMaximum(), 20);
    EXPECT_FLOAT_EQ(range.getValue(), 20);
    // A maximum below the minimum drags the minimum down.
    EXPECT_TRUE(range.setMaximum(-4));
    EXPECT_FLOAT_EQ(range.getMinimum(), -4);
    EXPECT_FLOAT_EQ(range.getValue(), -4);
    // Widening around the value leaves it where it is.
    EXPECT_FALSE(range.setMinimum(-10));
    EXPECT_FALSE(range.setMaximum(10));
}

TEST(GuiValueRange, StepGridCountsFromTheMinimum) {
    gui::ValueRange range(1, 35, 0.25f);
    EXPECT_TRUE(range.setValue(10.1f));
    EXPECT_FLOAT_EQ(range.getValue(), 10);
    // A coarser grid moves a value that is off it.
    range.setValue(10.25f);
    EXPECT_TRUE(range.setStep(2));
    EXPECT_FLOAT_EQ(range.getValue(), 11);
    // A negative step means no grid.
    EXPECT_FALSE(range.setStep(-1));
    EXPECT_FLOAT_EQ(range.getStep(), 0);
    EXPECT_TRUE(range.setValue(11.3f));
    EXPECT_FLOAT_EQ(range.getValue(), 11.3f);
}

TEST(GuiValueRange, FractionAndValueAtAreInverse) {
    gui::ValueRange range(-50, 50, 0);
    range.setValue(25);
    EXPECT_FLOAT_EQ(range.fraction(), 0.75f);
    EXPECT_FLOAT_EQ(range.valueAt(0.75f), 25);
    EXPECT_FLOAT_EQ(range.valueAt(0), -50);
    EXPECT_FLOAT_EQ(range.valueAt(1), 50);

    // An empty range stands at its start instead of dividing by zero.
    gui::ValueRange empty(3, 3, 0);
    EXPECT_FLOAT_EQ(empty.fraction(), 0);
    EXPECT_FLOAT_EQ(empty.valueAt(0.5f), 3);
}

} // namespace
