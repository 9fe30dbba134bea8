// The window's plain graphics and zvr's picture (`run --image`, the movies)
// are two drawings of the same dish: one by the renderer through OpenGL,
// one computed on the CPU. Both draw with the colours of DishPalette and the
// cells' own colours; this checks that they agree.
//
// What "agree" means here. Both are drawn at 4 pixels a site, the window's
// dish with its corner on pixel (0, 0) and its grid, as the window draws
// it. The two differ on purpose along the site borders: the window draws
// the grid and one line on a border between two owners, zvr no grid and a
// line inside each boundary site along its own side. So:
// - the inner 2 x 2 pixels of every site (away from any border) are the
//   same colour in both, exactly, translucent cell colours too: zvr blends
//   them over the background rounding to nearest as OpenGL's 8-bit blending
//   does (a zvr that truncated would be one step darker here);
// - on each border between two sites inside the picture, where one of them
//   is a cell and the other has another owner, both pictures have the side
//   line colour in one of the two pixels across the border's middle, and
//   where the owners are the same, neither has.

#include "app/DishFrame.h"
#include "app/DishRenderer.h"
#include "tools/zvr/DishPicture.h"
#include "world/CellSorterGrid.h"
#include "world/Dish.h"
#include "world/DishPalette.h"

#include "lattice/RandomGenerator.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr int scale = 4;

sf::Color colourOf(Rgba c) { return sf::Color(c.r, c.g, c.b, c.a); }

std::string text(sf::Color c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// The window's plain picture of the dish, drawn as Lab::draw draws it.
bool windowPicture(const Dish& dish, sf::Image& picture)
{
    const Petri& world = dish.world();
    sf::RenderTexture target;
    if (!target.create(static_cast<unsigned>(world.width() * scale), static_cast<unsigned>(world.height() * scale)))
        return false;
    target.clear(colourOf(DishPalette::background));
    DishRenderer renderer;
    DishFrame frame;
    frame.cellSize = static_cast<float>(scale);
    frame.fancyGraphics = false;
    renderer.drawGrid(target, world.width(), world.height(), frame);
    renderer.drawDish(target, world, dish.field(), frame);
    target.display();
    picture = target.getTexture().copyToImage();
    return true;
}

} // namespace

TEST(DishPicturesAgree, TheWindowsPlainGraphicsAndZvrsPictureShowADishAlike)
{
    Dish dish(60, 40, nullptr);
    Petri& world = dish.world();
    randomGenerator().seed(RandomGenerator::defaultSeed);
    dish.sliders().applyTo(world, dish.settings());
    placeNewGrid(world, 4, 6);
    std::ostringstream log;
    for (int i = 0; i < 30; ++i)
        dish.step(log);

    sf::Image window;
    ASSERT_TRUE(windowPicture(dish, window));
    const sf::Image zvr = dishPicture(world, scale);
    ASSERT_EQ(window.getSize(), zvr.getSize());

    int translucentSites = 0;
    int opaqueSites = 0;
    int mediumSites = 0;
    int wrongInside = 0;
    for (const Site* site : world.sites()) {
        const Cell* owner = site->owner;
        const bool medium = owner == &world.medium();
        const Rgba own = medium ? DishPalette::background
                                : (world.onBoundary(*site) ? owner->outlineColour() : owner->fillColour());
        (medium ? mediumSites : own.a == 255 ? opaqueSites : translucentSites)++;
        for (unsigned dy = 1; dy <= 2; ++dy)
            for (unsigned dx = 1; dx <= 2; ++dx) {
                const unsigned x = static_cast<unsigned>(site->col * scale) + dx;
                const unsigned y = static_cast<unsigned>(site->row * scale) + dy;
                if (window.getPixel(x, y) != zvr.getPixel(x, y) && ++wrongInside <= 5)
                    ADD_FAILURE() << "site " << site->col << "," << site->row << ": window "
                                  << text(window.getPixel(x, y)) << ", zvr " << text(zvr.getPixel(x, y));
            }
    }
    EXPECT_EQ(wrongInside, 0);
    // The dish shows every kind of site the check is about (the default
    // rules fill cells translucent and outline them opaque).
    EXPECT_GT(translucentSites, 0);
    EXPECT_GT(opaqueSites, 0);
    EXPECT_GT(mediumSites, 0);

    // Borders: the south and east side of every site that has a neighbour
    // there inside the picture.
    const sf::Color line = colourOf(DishPalette::sideLine);
    int lines = 0;
    int wrongBorders = 0;
    for (const Site* site : world.sites()) {
        const unsigned left = static_cast<unsigned>(site->col * scale);
        const unsigned top = static_cast<unsigned>(site->row * scale);
        const struct {
            bool inside;
            const Site* other;
            sf::Vector2u before; // the pixel of this site at the border's middle
            sf::Vector2u after;  // the neighbour's pixel across it
        } borders[] = {
            {site->row + 1 < world.height(), world.neighbours(*site)[2], {left + 1, top + scale - 1}, {left + 1, top + scale}},
            {site->col + 1 < world.width(), world.neighbours(*site)[1], {left + scale - 1, top + 1}, {left + scale, top + 1}},
        };
        for (const auto& border : borders) {
            if (!border.inside)
                continue;
            const bool differs = border.other->owner != site->owner;
            const bool drawn = differs && (site->owner != &world.medium() || border.other->owner != &world.medium());
            const auto hasLine = [&](const sf::Image& image) {
                return image.getPixel(border.before.x, border.before.y) == line ||
                       image.getPixel(border.after.x, border.after.y) == line;
            };
            lines += drawn;
            if ((hasLine(window) != drawn || hasLine(zvr) != drawn) && ++wrongBorders <= 5)
                ADD_FAILURE() << "border after site " << site->col << "," << site->row << ": line expected " << drawn
                              << ", window " << hasLine(window) << ", zvr " << hasLine(zvr);
        }
    }
    EXPECT_EQ(wrongBorders, 0);
    EXPECT_GT(lines, 0);
}
