/*
 * Drives the lab window through the fixture's frame() using a scripted pointer position, a
 * rightDown flag and wheel or resize events. It then checks three things: the dish layout, which
 * lattice site lies under the pointer, and how wheel zoom and right-drag pan change the dish view.
 * Each test starts from the first window, whose full view is 1000 by 850 centred on (500, 425).
 * Pointer or rightDown is set before the frame() that should see it.
 */
#include "LabFixture.h"

#include "gui/TextBox.h"

using namespace labEvents;

namespace {
const sf::Vector2i overDish{650, 425};
const sf::Vector2i overColumn{200, 425};
} // namespace

TEST_F(LabTest, TheFirstWindowGivesASixHundredPixelDishAndMapsThePointerToSites)
{
    // The dish is 600 pixels wide for 320 sites, so each site spans 1.875 pixels. Pixel 650 is 300
    // past the left edge, giving column 300 / 1.875 = 160.
    const sf::FloatRect dish = lab->dishRect();
    EXPECT_FLOAT_EQ(dish.left, 350.0f);
    EXPECT_FLOAT_EQ(dish.top, 125.0f);
    EXPECT_FLOAT_EQ(dish.width, 600.0f);
    EXPECT_FLOAT_EQ(dish.height, 600.0f);

    struct Case {
        sf::Vector2i pixel;
        int col; // -1: no site
        int row;
    };
    // The dish is half-open. Pixel 949 gives 599 / 1.875 = 319.47, truncated to 319, while 950,
    // anything left of 350 and anything above 125 give no site.
    const Case cases[] = {
        {{650, 425}, 160, 160},
        {{350, 125}, 0, 0},
        {{949, 724}, 319, 319},
        {{950, 425}, -1, -1}, // right edge of the dish
        {{340, 425}, -1, -1}, // margin left of the dish
        {{650, 100}, -1, -1}, // margin above
        {{299, 425}, -1, -1}, // control column
    };
    for (const Case& c : cases) {
        pointer = c.pixel;
        const Site* site = lab->siteUnderMouse();
        if (c.col < 0) {
            EXPECT_EQ(site, nullptr) << c.pixel.x << "," << c.pixel.y;
            continue;
        }
        ASSERT_NE(site, nullptr) << c.pixel.x << "," << c.pixel.y;
        EXPECT_EQ(site->col, c.col);
        EXPECT_EQ(site->row, c.row);
    }
}

TEST_F(LabTest, NoSiteWhileATextPaneHasTheKeyboardFocus)
{
    pointer = overDish;
    ASSERT_NE(lab->siteUnderMouse(), nullptr);
    // A focused text pane hides the dish from the pointer even while the pointer is over it.
    formOf(ui).get<gui::TextBox>("_debug_textbox")->setFocused(true);
    EXPECT_EQ(lab->siteUnderMouse(), nullptr);
}

TEST_F(LabTest, WheelZoomStopsAtItsFloorAndAtTheWindowSize)
{
    pointer = overDish;
    // One notch shrinks the view by 80 pixels in width and 80 x 0.85 in height, keeping the 1000
    // by 850 aspect: 920 by 782.
    frame({wheel(1.0f, overDish)});
    EXPECT_FLOAT_EQ(host->dishView().getSize().x, 920.0f);
    EXPECT_FLOAT_EQ(host->dishView().getSize().y, 850.0f - 80.0f * 0.85f);
    // Zoomed, the pointer's pixel maps through the view: the centre stays at
    // (500, 425), so pixel 650 shows dish x 500 + 150 x 0.92 = 638.
    const Site* site = lab->hoverSite();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->col, static_cast<int>((638.0f - 350.0f) / 1.875f));
    EXPECT_EQ(site->row, 160);

    // Twenty notches of 3 ask for far more than the room above the floor, so the width stops at 50
    // and the height keeps the 0.85 ratio.
    for (int i = 0; i < 20; ++i)
        frame({wheel(3.0f, overDish)});
    EXPECT_FLOAT_EQ(host->dishView().getSize().x, 50.0f);
    EXPECT_FLOAT_EQ(host->dishView().getSize().y, 50.0f * 850.0f / 1000.0f);

    // Zooming out stops at the full window size and never grows past it.
    for (int i = 0; i < 20; ++i)
        frame({wheel(-1.0f, overDish)});
    EXPECT_FLOAT_EQ(host->dishView().getSize().x, 1000.0f);
    EXPECT_FLOAT_EQ(host->dishView().getSize().y, 850.0f);
}

TEST_F(LabTest, WheelAndRightButtonLeaveTheViewAloneOverTheColumnOrWhileAPaneHasTheFocus)
{
    pointer = overDish;
    for (int i = 0; i < 5; ++i)
        frame({wheel(1.0f, overDish)});
    const sf::Vector2f size = host->dishView().getSize();
    const sf::Vector2f centre = host->dishView().getCenter();

    // Over the control column (x below 300), neither the wheel nor a right-button drag may move or
    // resize the view.
    pointer = overColumn;
    frame({wheel(1.0f, overColumn)});
    rightDown = true;
    frame();
    pointer = {150, 400};
    frame();
    rightDown = false;
    frame();
    EXPECT_EQ(host->dishView().getSize(), size);
    EXPECT_EQ(host->dishView().getCenter(), centre);

    pointer = overDish;
    frame();
    // The same wheel and drag are repeated over the dish, now with the rule viewer focused.
    formOf(ui).get<gui::TextBox>("rule_viewer")->setFocused(true);
    frame({wheel(1.0f, overDish)});
    rightDown = true;
    frame();
    pointer = {700, 450};
    frame();
    rightDown = false;
    EXPECT_EQ(host->dishView().getSize(), size);
    EXPECT_EQ(host->dishView().getCenter(), centre);
}

TEST_F(LabTest, RightDragPansWholeStepsWithinTheBoundsOnly)
{
    pointer = overDish;
    for (int i = 0; i < 5; ++i)
        frame({wheel(1.0f, overDish)});
    // Five notches leave 1000 - 5 x 80 = 600 view units for 1000 pixels.
    const float z = host->dishView().getSize().x / 1000.0f; // 0.6
    ASSERT_FLOAT_EQ(z, 0.6f);
    const sf::Vector2f start = host->dishView().getCenter();

    rightDown = true;
    frame();
    pointer = {overDish.x - 10, overDish.y + 20};
    frame();
    // The dish follows the pointer: the view moves the other way, scaled.
    EXPECT_FLOAT_EQ(host->dishView().getCenter().x, start.x + 10.0f * z);
    EXPECT_FLOAT_EQ(host->dishView().getCenter().y, start.y - 20.0f * z);

    // A step that would pass the bound (centre x at most 1000 x 0.5 x 1.4)
    // is refused whole, also in the direction that would still fit.
    const sf::Vector2f before = host->dishView().getCenter();
    // Going from x 640 to 301 is 339 pixels left, which would move the centre from 506 to 506 +
    // 339 x 0.6 = 709.4. That is past 700, so the whole step, y included, is dropped.
    pointer = {301, overDish.y + 30};
    frame();
    EXPECT_EQ(host->dishView().getCenter(), before);
    rightDown = false;
    frame();
}

TEST_F(LabTest, AFullyZoomedOutViewNeverPans)
{
    pointer = overDish;
    rightDown = true;
    frame();
    pointer = {600, 400};
    frame();
    // Unzoomed, a 50 by 25 pixel drag leaves the centre at the window centre.
    EXPECT_EQ(host->dishView().getCenter(), sf::Vector2f(500.0f, 425.0f));
}

TEST_F(LabTest, AResizeResetsZoomAndPanAndLaysTheDishOutAgain)
{
    pointer = overDish;
    for (int i = 0; i < 5; ++i)
        frame({wheel(1.0f, overDish)});
    rightDown = true;
    frame();
    pointer = {640, 415};
    frame();
    rightDown = false;
    ASSERT_NE(host->dishView().getSize().x, 1000.0f);

    // The 1200 by 900 window resets the view to full size at its centre and grows the dish to 800
    // square. The dish stays centred vertically: (900 - 800) / 2 = 50, as (850 - 600) / 2 = 125
    // was before.
    host->window().setSize(sf::Vector2u(1200, 900));
    frame({resized(1200, 900)});
    EXPECT_TRUE(host->windowResized());
    EXPECT_EQ(host->dishView().getSize(), sf::Vector2f(1200.0f, 900.0f));
    EXPECT_EQ(host->dishView().getCenter(), sf::Vector2f(600.0f, 450.0f));
    const sf::FloatRect dish = lab->dishRect();
    EXPECT_FLOAT_EQ(dish.width, 800.0f);
    EXPECT_FLOAT_EQ(dish.height, 800.0f);
    EXPECT_FLOAT_EQ(dish.left, 350.0f);
    EXPECT_FLOAT_EQ(dish.top, 50.0f);

    // windowResized is true only for the frame that carried the resize event.
    frame();
    EXPECT_FALSE(host->windowResized());
}
