#include "LabFixture.h"

#include "world/DishPalette.h"

#include <SFML/Graphics/Texture.hpp>

using namespace labEvents;

namespace {

const sf::Color background(DishPalette::background.r, DishPalette::background.g, DishPalette::background.b);
const sf::Color column(96, 96, 96);
const sf::Color columnEdge(128, 128, 128);
const sf::Color brushEdge(0, 0, 255);

bool anyPixelOf(const sf::Image& image, sf::Color colour, sf::IntRect area)
{
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            if (image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) == colour)
                return true;
    return false;
}

} // namespace

class LabDrawTest : public LabTest {
protected:
    // The composed frame as it would be displayed.
    sf::Image drawnFrame()
    {
        lab->draw();
        sf::Texture texture;
        const sf::Vector2u size = host->window().getSize();
        EXPECT_TRUE(texture.create(size.x, size.y));
        texture.update(host->window());
        return texture.copyToImage();
    }
};

TEST_F(LabDrawTest, TheColumnCoversTheZoomedDishAndTheBrushFollowsThePointerOverTheDishOnly)
{
    pointer = {650, 425};
    // Zoomed in to 0.6, the dish starts at pixel 250, under the control
    // column, with a grid line every 15.6 pixels (one at 296.9).
    for (int i = 0; i < 5; ++i)
        frame({wheel(1.0f, pointer)});
    sf::Image image = drawnFrame();
    EXPECT_EQ(image.getPixel(150, 840), column);
    // The column's inner outline (4 pixels) is drawn over the grid.
    for (unsigned x : {0u, 3u, 296u, 297u, 299u})
        EXPECT_EQ(image.getPixel(x, 400), columnEdge) << x;
    EXPECT_EQ(image.getPixel(305, 26), background); // between grid lines
    // Radius 10, origin (5, 5): the circle's centre is at (655, 430).
    EXPECT_TRUE(anyPixelOf(image, brushEdge, sf::IntRect(664, 428, 4, 4)));
    EXPECT_TRUE(anyPixelOf(image, brushEdge, sf::IntRect(642, 428, 4, 4)));

    pointer = {200, 425};
    frame();
    image = drawnFrame();
    EXPECT_FALSE(anyPixelOf(image, brushEdge, sf::IntRect(180, 400, 50, 50)));
}

TEST_F(LabDrawTest, TheFieldEditorsBrushCursorHasTheBrushSize)
{
    openTab("bottom_tab", 0);
    ASSERT_EQ(lab->mode(), LabMode::FieldEditor);
    pointer = {650, 425};
    frame();
    const sf::Image image = drawnFrame();
    const float radius = lab->controlValues()[BrushSizeValue];
    ASSERT_FLOAT_EQ(radius, 5.0f);
    // Centre (652.5, 427.5): the outline lies just beyond 5 pixels from it.
    EXPECT_TRUE(anyPixelOf(image, brushEdge, sf::IntRect(657, 425, 3, 5)));
    EXPECT_FALSE(anyPixelOf(image, brushEdge, sf::IntRect(663, 425, 6, 5)));
}

// The drawing learns the monitored cell from the frame description, which
// the controller fills from its own handle: a cell that has left the world
// is never handed to it.
TEST_F(LabDrawTest, TheDrawingIsHandedTheMonitoredCellOnlyWhileItLives)
{
    placeDemoGrid();
    Cell& watched = *lab->world().cells()[2];
    lab->monitor(watched);
    lab->draw();
    EXPECT_EQ(lab->dishFrame().monitored, &watched);

    lab->world().removeCell(watched);
    lab->draw();
    EXPECT_EQ(lab->dishFrame().monitored, nullptr);
    EXPECT_EQ(lab->monitoredCell(), nullptr);
}
